// *F0 and *F7: a system exclusive message assembled item by item, with
// checksums.
#include "control/system_exclusive.h"

#include <algorithm>
#include <array>

#include "control/byte_list.h"
#include "control/extended_syntax.h"
#include "core/diagnostics.h"
#include "core/midi_vocabulary.h"
#include "output/midi_quantity.h"
#include "part/event_sink.h"
#include "part/song_context.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

using midi::EndOfExclusive;
// Where the checksum of SR starts: behind the maker, device, model and
// command bytes of a Roland-style message.
constexpr int AddressStart = 4;
constexpr int MaxByteValue = 255;

struct Assembly {
    explicit Assembly(std::uint8_t s) : status(s) {}

    std::uint8_t status;
    ByteList data{MaxSystemExclusiveBytes};
    bool appendF7 = true;
    std::int32_t checksumStart = 0;
};

// The bytes from `from` on are added to the accumulator; the checksum is
// what brings its low 7 bits to 0, and it becomes the accumulator.
void appendChecksum(Assembly& message, std::int16_t& accumulator, std::int32_t from) {
    const int end = message.data.kept();
    for (std::int32_t i = std::max(from, 0); i < end; ++i) {
        accumulator = static_cast<std::int16_t>(accumulator +
                                                message.data.bytes[static_cast<std::size_t>(i)]);
    }
    const int checksum = (-(accumulator % 128)) & 0x7F;
    accumulator = static_cast<std::int16_t>(checksum);
    message.data.append(checksum);
}

// Reads the letters after the first of a word; false, with the character that
// broke it left unread, when they are not these.
bool acceptLetters(FileStream& in, const char* letters) {
    for (const char* l = letters; *l != '\0'; ++l) {
        const int ch = in.readNext();
        if (in.atEnd || upperAscii(ch) != *l) {
            giveBack(in);
            return false;
        }
    }
    return true;
}

void badItem(FileStream& in) {
    reportError(ErrorCode::BadExtendedCommand);
    skipRestOfItem(in);
}

// One item, its first non-blank character already read.
void readItem(SongContext& song, FileStream& in, Assembly& message, int first) {
    switch (upperAscii(first)) {
        case '"':
            readQuotedText(in, message.data);
            return;
        case 'C':
            if (!acceptLetters(in, "S")) {
                badItem(in);
                return;
            }
            message.checksumStart = message.data.count;
            song.checksumAccumulator = 0;
            return;
        case 'S': {
            const int second = upperAscii(in.readNext());
            if (!in.atEnd && second == 'S') {
                appendChecksum(message, song.checksumAccumulator, message.checksumStart);
                return;
            }
            if (!in.atEnd && second == 'R') {
                if (message.status == midi::SystemExclusive) {
                    song.checksumAccumulator = 0;
                }
                appendChecksum(message, song.checksumAccumulator, AddressStart);
                return;
            }
            giveBack(in);
            badItem(in);
            return;
        }
        case 'N':
            if (!acceptLetters(in, "OF7")) {
                badItem(in);
                return;
            }
            message.appendF7 = false;
            return;
        default:
            break;
    }
    in.skip(-1);
    const std::int16_t n = readNumberOrHex(in);
    if (n == NoNumber) {
        badItem(in);
        return;
    }
    if (n < 0 || n > MaxByteValue) {
        reportError(ErrorCode::OutOfRange);
    }
    message.data.append(n & 0xFF);
}

}  // namespace

void systemExclusiveCommand(SongContext& song, const EventSink& sink, FileStream& in,
                            std::uint8_t status) {
    if (!openByteList(in)) {
        return;
    }
    Assembly message(status);
    for (;;) {
        const int first = nextNonBlank(in);
        if (in.atEnd) {
            reportError(ErrorCode::BadExtendedCommand);
            break;
        }
        readItem(song, in, message, first);
        if (readItemEnd(in) != ListEnd::More) {
            break;
        }
    }
    if (message.appendF7) {
        message.data.append(EndOfExclusive);
    }
    if (message.data.overflowed()) {
        reportError(ErrorCode::MessageTooLong);
        return;
    }
    std::array<std::uint8_t, 1 + MaxQuantityBytes + MaxSystemExclusiveBytes> event{};
    event[0] = status;
    const int head = 1 + encodeQuantity(message.data.count, event.data() + 1);
    std::copy_n(message.data.bytes.begin(), message.data.count, event.begin() + head);
    emitEvent(sink, event.data(), head + message.data.count);
}
