// *Message: any single MIDI message or Standard MIDI File event, given byte
// by byte.
#include "control/midi_message_command.h"

#include "control/byte_list.h"
#include "control/extended_syntax.h"
#include "core/diagnostics.h"
#include "core/midi_vocabulary.h"
#include "output/data_byte.h"
#include "output/midi_quantity.h"
#include "part/event_sink.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

constexpr int MaxMessageBytes = 256;
constexpr int MaxByteValue = 255;

bool carriesLength(std::uint8_t status) {
    return status == midi::SystemExclusive || status == midi::EndOfExclusive ||
           status == midi::MetaEvent;
}

// A track holds channel messages, system exclusive and meta events only. A
// system common or real-time status is no event there: a reader takes what
// follows it for a delta time, and the rest of the track goes out of step.
bool isFileEvent(std::uint8_t status) {
    return midi::isChannelStatus(status) || carriesLength(status);
}

// decodeQuantity ends a quantity at its fourth byte whatever that byte says;
// a fourth byte that still asks for another is no quantity.
bool quantityTooLong(const std::uint8_t* quantity, std::size_t available) {
    if (available < MaxQuantityBytes) {
        return false;
    }
    for (int i = 0; i < MaxQuantityBytes; ++i) {
        if ((quantity[i] & 0x80) == 0) {
            return false;
        }
    }
    return true;
}

bool isOneMessage(const ByteList& list) {
    const std::uint8_t* bytes = list.bytes.data();
    const auto count = static_cast<std::size_t>(list.count);
    if (!isFileEvent(bytes[0])) {
        return false;
    }
    // The writer ends every track itself; an end written here would hide the
    // rest of the track from a reader.
    if (bytes[0] == midi::MetaEvent && count > 1 && bytes[1] == midi::meta::EndOfTrack) {
        return false;
    }
    const std::size_t head = bytes[0] == midi::MetaEvent ? 2 : 1;
    if (carriesLength(bytes[0]) && count > head && quantityTooLong(bytes + head, count - head)) {
        return false;
    }
    return messageLength(bytes, count) == count;
}

// The bytes after a channel status are data bytes.
bool dataBytesFit(const ByteList& list) {
    if (!midi::isChannelStatus(list.bytes[0])) {
        return true;
    }
    for (int i = 1; i < list.count; ++i) {
        if (!isDataByte(list.bytes[static_cast<std::size_t>(i)])) {
            return false;
        }
    }
    return true;
}

}  // namespace

void midiMessageCommand(const EventSink& sink, FileStream& in) {
    if (!openByteList(in)) {
        return;
    }
    ByteList list(MaxMessageBytes);
    for (;;) {
        const int first = nextNonBlank(in);
        if (in.atEnd) {
            reportError(ErrorCode::BadExtendedCommand);
            break;
        }
        if (first == '"') {
            readQuotedText(in, list);
        } else {
            in.skip(-1);
            const std::int16_t n = readNumberOrHex(in);
            if (n == NoNumber) {
                reportError(ErrorCode::BadExtendedCommand);
                skipRestOfItem(in);
            } else if (n < 0 || n > MaxByteValue) {
                reportError(ErrorCode::OutOfRange);
                skipPastClosingParen(in);
                return;
            } else {
                list.append(n);
            }
        }
        if (readItemEnd(in) != ListEnd::More) {
            break;
        }
    }
    if (list.overflowed()) {
        reportError(ErrorCode::MessageTooLong);
        return;
    }
    // Nothing was given but items already reported.
    if (list.count == 0) {
        return;
    }
    if (!isOneMessage(list)) {
        reportError(ErrorCode::NotAMidiMessage);
        return;
    }
    if (!dataBytesFit(list)) {
        reportError(ErrorCode::OutOfRange);
        return;
    }
    emitEvent(sink, list.bytes.data(), list.count);
}
