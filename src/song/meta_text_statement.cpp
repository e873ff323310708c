// The meta text statements I and X.
#include "song/meta_text_statement.h"

#include <array>
#include <string_view>

#include "core/diagnostics.h"
#include "core/midi_vocabulary.h"
#include "core/run_settings.h"
#include "output/midi_quantity.h"
#include "part/event_sink.h"
#include "part/song_context.h"
#include "song/conductor_events.h"
#include "song/statement_table.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

constexpr std::size_t KeywordSize = 512;  // 511 characters and the zero
constexpr int HighestPart = PartCount;

struct MetaKeyword {
    std::string_view name;
    bool inSong;  // accepted by I
    bool inPart;  // accepted by X
    std::uint8_t type;
};

// ORDER: first match wins, names compared ignoring case.
constexpr std::array<MetaKeyword, 10> MetaKeywords = {{
    {"Title", true, false, 0x03},
    {"Track", false, true, 0x03},
    {"Seq", false, true, 0x03},
    {"Copy", true, true, 0x02},
    {"Memo", true, true, 0x01},
    {"Text", false, true, 0x01},
    {"Inst", false, true, 0x04},
    {"Lyric", false, true, 0x05},
    {"Mark", false, true, 0x06},
    {"Que", false, true, 0x07},
}};

// The meta type of the keyword for the kind, or -1.
int metaType(std::string_view keyword, int kind) {
    for (const MetaKeyword& entry : MetaKeywords) {
        if (equalIgnoringAsciiCase(entry.name, keyword)) {
            const bool accepted = kind == 'I' ? entry.inSong : entry.inPart;
            return accepted ? entry.type : -1;
        }
    }
    return -1;
}

struct MetaEvent {
    // 0xFF, the type, a length of at most two bytes, the text.
    std::array<std::uint8_t, 2 + 2 + MaxMetaTextLength> bytes{};
    int length = 0;
};

// The text runs to the statement end, which it does not include; quotes
// protect a ';' and stay in the text. What lies beyond the longest text is
// read and dropped.
MetaEvent readMetaText(TempStream& in, int type) {
    std::array<std::uint8_t, MaxMetaTextLength> text{};
    int count = 0;
    bool quoted = false;
    for (;;) {
        const int ch = in.readNext();
        if (in.atEnd || ch == EndOfFileMark || (ch == ';' && !quoted)) {
            break;
        }
        if (ch == '"') {
            quoted = !quoted;
        }
        if (count < MaxMetaTextLength) {
            text[static_cast<std::size_t>(count++)] = static_cast<std::uint8_t>(ch);
        }
    }
    MetaEvent event;
    event.bytes[0] = midi::MetaEvent;
    event.bytes[1] = static_cast<std::uint8_t>(type);
    event.length = 2 + encodeQuantity(count, &event.bytes[2]);
    for (int i = 0; i < count; ++i) {
        event.bytes[static_cast<std::size_t>(event.length++)] = text[static_cast<std::size_t>(i)];
    }
    return event;
}

}  // namespace

std::int16_t handleMetaText(SongContext& song, TempStream& in, int kind) {
    int part = 0;
    if (kind == 'X') {
        part = readNumber(in);
        if (part == NoNumber) {
            reportError(ErrorCode::MissingNumber);
            skipStatement(in);
            return 0;
        }
        if (part < 0 || part > HighestPart) {
            reportError(ErrorCode::OutOfRange);
            skipStatement(in);
            return 0;
        }
        accept(in, ',');
    }
    std::array<char, KeywordSize> keyword{};
    readWord(in, keyword.data(), keyword.size());
    const int type = metaType(keyword.data(), kind);
    if (type < 0) {
        // Tev sources carry keywords of their own, which are not for us.
        if (settings().compatMode == 0) {
            reportWarning(WarningCode::UnknownItem, keyword.data());
        }
        skipStatement(in);
        return 0;
    }
    accept(in, ',');
    MetaEvent event = readMetaText(in, type);
    if (kind == 'I') {
        emitConductorEvent(song, 0, event.bytes.data(), event.length);
    } else if (part == 0) {
        emitConductorEvent(song, song.parts[0].time, event.bytes.data(), event.length);
    } else {
        emitEvent(partSink(song, song.parts[static_cast<std::size_t>(part - 1)]),
                  event.bytes.data(), event.length);
    }
    return 0;
}
