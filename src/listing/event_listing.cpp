// The events of a song as text.
#include "listing/event_listing.h"

#include <cstdio>

#include "core/midi_vocabulary.h"
#include "listing/bar_grid.h"
#include "listing/midi_names.h"
#include "listing/note_pairing.h"
#include "listing/text_forms.h"

namespace {

// Builds the listing by walking the tracks in order and turning each event into one line. A bar
// grid is made once for the song and note pairs once per track; what they and the optional sources
// say about an event is collected in a Line, which textLine or jsonLine then formats. In the text
// and JSON forms a note-off that ends a paired note has no line of its own, as its note-on carries
// the length. The readable and JSON wordings are two separate switches over the same kinds of
// event, so a change to one usually needs its match in the other.
constexpr int TextTypeLast = 0x0F;
constexpr double MicrosecondsPerMinute = 60000000.0;
// A bend is a 14-bit value from 0 to 16383; taking this middle away makes the unbent position 0
// and the range -8192 to 8191.
constexpr int BendCentre = 8192;
// Both the column heading and the event lines pad to this width, so the source positions line up
// under their heading.
constexpr std::size_t SourceColumn = 72;

// Two upper-case digits per byte with single spaces between, such as "F0 7E"; a count of 0 gives
// an empty string and reads no byte. The buffer just holds a space, two digits and the terminator.
std::string hexBytes(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    char digits[4];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(digits, sizeof digits, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += digits;
    }
    return text;
}

std::string metaTextName(int type, bool firstTrack) {
    switch (type) {
        case 0x01:
            return "Text";
        case 0x02:
            return "Copyright";
        case midi::meta::SequenceName:
            // The same meta type names the whole song in the first track and only the track itself
            // in later ones.
            return firstTrack ? "Title" : "TrackName";
        case 0x04:
            return "Instrument";
        case 0x05:
            return "Lyric";
        case 0x06:
            return "Marker";
        case 0x07:
            return "CuePoint";
        default: {
            // Types without a name of their own keep their number, so 0x0A becomes "Text0A".
            // Callers pass only 0x01 to 0x0F, which fits the buffer.
            char name[8];
            std::snprintf(name, sizeof name, "Text%02X", type);
            return name;
        }
    }
}

// Song texts are bytes in whatever encoding the source had; they pass as
// they are, only what would break the line is escaped.
std::string quoted(const std::uint8_t* bytes, std::size_t count) {
    std::string text = "\"";
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t b = bytes[i];
        // Escaping the backslash as well as the quote keeps a literal backslash in the text
        // distinct from the start of an escape.
        if (b == '"' || b == '\\') {
            text += '\\';
            text += static_cast<char>(b);
        } else if (b < 0x20 || b == 0x7F) {
            char escape[8];
            // A line feed comes out as \x0A, so an event with a multi-line text still takes one
            // line. Bytes from 0x80 up are not touched here.
            std::snprintf(escape, sizeof escape, "\\x%02X", b);
            text += escape;
        } else {
            text += static_cast<char>(b);
        }
    }
    return text + "\"";
}

// Reads the three bytes with the highest first: 07 A1 20 gives 500000. Shorter data gives 0, which
// tempoText takes as no usable tempo.
long tempoMicroseconds(const SmfEvent& e) {
    if (e.dataSize() < 3) {
        return 0;
    }
    const std::uint8_t* d = e.data();
    return long{d[0]} << 16 | long{d[1]} << 8 | long{d[2]};
}

// 500000 microseconds per quarter note give "120.00". Zero is tested before dividing and prints
// "0.00", so the result is a plain number that jsonEvent can also write without quotes.
std::string tempoText(long microseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f",
                  microseconds > 0 ? MicrosecondsPerMinute / static_cast<double>(microseconds) : 0);
    return text;
}

// Reads the key from the byte after the status, so it is meant for note messages only. The drum
// name is added just on the drum channel, and keys the kit has no name for show the note alone.
std::string noteWithDrum(const SmfEvent& e) {
    std::string text = noteName(e.bytes[1]);
    if (e.channel() == DrumChannel && drumName(e.bytes[1]) != nullptr) {
        text += std::string(" (") + drumName(e.bytes[1]) + ")";
    }
    return text;
}

// Named types are worded; whatever is left, including a time or key signature with fewer than two
// data bytes, breaks out of the switch to the hex form at the end, so no event vanishes from the
// listing.
std::string describeMeta(const SmfEvent& e, bool firstTrack) {
    const int type = e.metaType();
    const std::uint8_t* d = e.data();
    const std::size_t n = e.dataSize();
    if (type >= 0x01 && type <= TextTypeLast) {
        return "Meta " + metaTextName(type, firstTrack) + " " + quoted(d, n);
    }
    switch (type) {
        case midi::meta::Tempo:
            return "Tempo " + tempoText(tempoMicroseconds(e));
        case midi::meta::TimeSignature:
            if (n >= 2) {
                return "TimeSignature " + std::to_string(d[0]) + "/" +
                       std::to_string(1L << (d[1] & 0x1F));
            }
            break;
        case midi::meta::KeySignature:
            if (n >= 2) {
                // The number of sharps is a signed byte: FD is -3, three flats, and gives "Eb
                // major". Without the cast it would arrive as 253.
                return "KeySignature " + keyName(static_cast<std::int8_t>(d[0]), d[1]);
            }
            break;
        case midi::meta::EndOfTrack:
            return "EndOfTrack";
        default:
            break;
    }
    char head[16];
    std::snprintf(head, sizeof head, "Meta %02X", type);
    return n == 0 ? std::string(head) : std::string(head) + " " + hexBytes(d, n);
}

// What a formatter needs to know about one event. The pointers borrow from the song and the
// sources given to listEvents, and a Line lives for a single pass of its loop. The length has a
// meaning only when paired is set.
struct Line {
    std::size_t track = 0;
    const SmfEvent* event = nullptr;
    std::int64_t length = -1;  // of a paired note
    bool paired = false;
    const SourcePosition* source = nullptr;
};

std::string sourceText(const SourcePosition* source) {
    if (source == nullptr) {
        return "";
    }
    return source->file + ":" + std::to_string(source->line) + ":" + std::to_string(source->column);
}

std::string textLine(const Line& line, const BarGrid& grid, ListingForm form) {
    const SmfEvent& e = *line.event;
    const BarPosition at = grid.at(e.tick);
    std::string event;
    // Raw is tested first, so its lines show the stored bytes and no wording.
    if (form == ListingForm::Raw) {
        event = hexBytes(e.bytes.data(), e.bytes.size());
    } else if (line.paired) {
        event = "NoteOn " + noteWithDrum(e) + " vel " + std::to_string(e.bytes[2]) + " len " +
                std::to_string(line.length);
    } else {
        event = describeEvent(e, line.track == 0);
    }
    const std::string channel = e.isChannelMessage() ? std::to_string(e.channel() + 1) : "-";
    const std::string position =
        std::to_string(at.bar) + ":" + std::to_string(at.beat) + ":" + std::to_string(at.tick);
    char head[64];
    // The widths repeat those of the heading in listEvents and must change together with them.
    // Track and channel are shown counted from 1, and an event without a channel shows "-".
    std::snprintf(head, sizeof head, "%5zu %9lld  %-13s %2s  ", line.track + 1,
                  static_cast<long long>(e.tick), position.c_str(), channel.c_str());
    std::string text = head + event;
    if (line.source != nullptr) {
        // An event text that already reaches the source column gets two spaces instead of padding;
        // this also keeps the unsigned subtraction from wrapping.
        if (text.size() < SourceColumn) {
            text.append(SourceColumn - text.size(), ' ');
        } else {
            text += "  ";
        }
        text += sourceText(line.source);
    }
    return text + "\n";
}

// Puts the comma in front, so it can only follow a first member, which jsonLine writes as "track".
// The value goes in as it is: strings must have passed through jsonText, while numbers, true and
// false go in bare.
std::string field(const char* name, const std::string& value) {
    return std::string(",\"") + name + "\":" + value;
}
std::string field(const char* name, long long value) {
    return field(name, std::to_string(value));
}

// The type and the fields that follow it, for one event.
std::string jsonEvent(const Line& line) {
    const SmfEvent& e = *line.event;
    const int kind = midi::kindOf(e.status());
    const std::uint8_t* d = e.data();
    // A paired note has a type of its own, "note", with a length; "noteOn" and "noteOff" further
    // down are left for notes without a partner.
    if (line.paired) {
        std::string fields = field("type", jsonText(std::string("note"))) + field("note", d[0]) +
                             field("name", jsonText(noteName(d[0])));
        if (e.channel() == DrumChannel && drumName(d[0]) != nullptr) {
            fields += field("drum", jsonText(std::string(drumName(d[0]))));
        }
        return fields + field("velocity", d[1]) + field("length", line.length);
    }
    auto type = [](const char* name) { return field("type", jsonText(std::string(name))); };
    // Channel messages are matched by kind, since their status byte also holds the channel; all
    // others are matched by the full status byte.
    switch (e.isChannelMessage() ? kind : e.status()) {
        case midi::NoteOff:
        case midi::NoteOn:
            return type(e.isNoteOn() ? "noteOn" : "noteOff") + field("note", d[0]) +
                   field("name", jsonText(noteName(d[0]))) + field("velocity", d[1]);
        case midi::PolyPressure:
            return type("keyPressure") + field("note", d[0]) + field("value", d[1]);
        case midi::ControlChange: {
            std::string fields = type("control") + field("controller", d[0]);
            if (controllerName(d[0]) != nullptr) {
                fields += field("name", jsonText(std::string(controllerName(d[0]))));
            }
            return fields + field("value", d[1]);
        }
        case midi::ProgramChange:
            // Programs are shown counted from 1, but the name is looked up with the stored number,
            // which counts from 0.
            return type("program") + field("program", d[0] + 1) +
                   field("name", jsonText(std::string(programName(d[0]))));
        case midi::ChannelPressure:
            return type("channelPressure") + field("value", d[0]);
        case midi::PitchBend:
            // The low seven bits come first: data 00 and 50 hex make 10240, which is reported as
            // 2048.
            return type("pitchBend") + field("value", (d[0] | d[1] << 7) - BendCentre);
        case midi::SystemExclusive:
        case midi::EndOfExclusive:
            return type("sysex") + field("data", jsonText(hexBytes(d, e.dataSize())));
        default:
            break;
    }
    const int meta = e.metaType();
    if (meta >= 0x01 && meta <= TextTypeLast) {
        return type("text") + field("meta", jsonText(metaTextName(meta, line.track == 0))) +
               field("text", jsonText(d, e.dataSize()));
    }
    if (meta == midi::meta::Tempo) {
        // tempoText returns text, but it goes in without jsonText, so that bpm is a JSON number.
        return type("tempo") + field("bpm", tempoText(tempoMicroseconds(e))) +
               field("microseconds", tempoMicroseconds(e));
    }
    if (meta == midi::meta::TimeSignature && e.dataSize() >= 2) {
        return type("timeSignature") + field("numerator", d[0]) +
               field("denominator", 1LL << (d[1] & 0x1F));
    }
    if (meta == midi::meta::KeySignature && e.dataSize() >= 2) {
        return type("keySignature") + field("sharps", static_cast<std::int8_t>(d[0])) +
               field("minor", d[1] != 0 ? std::string("true") : std::string("false"));
    }
    if (meta == midi::meta::EndOfTrack) {
        return type("endOfTrack");
    }
    // Takes meta events not handled above, along with time and key signatures too short to read,
    // and keeps their data as hex.
    return type("meta") + field("meta", meta) + field("data", jsonText(hexBytes(d, e.dataSize())));
}

// Writes the position first, then the fields of the event, then channel and source where there are
// any. The raw bytes are included for each event, so a tool can get at data the named fields leave
// out.
std::string jsonLine(const Line& line, const BarGrid& grid) {
    const SmfEvent& e = *line.event;
    const BarPosition at = grid.at(e.tick);
    std::string text = "{\"track\":" + std::to_string(line.track + 1) + field("tick", e.tick) +
                       field("bar", at.bar) + field("beat", at.beat) + field("beatTick", at.tick) +
                       jsonEvent(line);
    if (e.isChannelMessage()) {
        text += field("channel", e.channel() + 1);
    }
    text += field("bytes", jsonText(hexBytes(e.bytes.data(), e.bytes.size())));
    if (line.source != nullptr) {
        text += field("file", jsonText(line.source->file)) + field("line", line.source->line) +
                field("column", line.source->column);
    }
    return text + "}\n";
}

}  // namespace

// Works from the event alone and knows nothing of pairing. It therefore marks a note-on as never
// ending; textLine words paired notes itself and calls this only for the rest.
std::string describeEvent(const SmfEvent& e, bool firstTrack) {
    const std::uint8_t* d = e.data();
    switch (e.isChannelMessage() ? midi::kindOf(e.status()) : e.status()) {
        case midi::NoteOff:
        case midi::NoteOn:
            return std::string(e.isNoteOn() ? "NoteOn " : "NoteOff ") + noteWithDrum(e) + " vel " +
                   std::to_string(d[1]) + (e.isNoteOn() ? " (never ends)" : "");
        case midi::PolyPressure:
            return "KeyPressure " + noteName(d[0]) + " " + std::to_string(d[1]);
        case midi::ControlChange: {
            const char* name = controllerName(d[0]);
            return "Control " + std::to_string(d[0]) + (name ? std::string(" ") + name : "") + " " +
                   std::to_string(d[1]);
        }
        case midi::ProgramChange:
            // On the drum channel a program selects a kit, so the name of the melodic instrument
            // with that number would mislead.
            return "Program " + std::to_string(d[0] + 1) + " (" +
                   (e.channel() == DrumChannel ? "drum kit" : programName(d[0])) + ")";
        case midi::ChannelPressure:
            return "ChannelPressure " + std::to_string(d[0]);
        case midi::PitchBend: {
            const int bend = (d[0] | d[1] << 7) - BendCentre;
            return "PitchBend " + std::string(bend > 0 ? "+" : "") + std::to_string(bend);
        }
        case midi::SystemExclusive:
        case midi::EndOfExclusive:
            // The status byte is printed first, because it alone tells the two exclusive forms, F0
            // and F7, apart.
            return "SysEx " + hexBytes(e.bytes.data(), 1) +
                   (e.dataSize() > 0 ? " " + hexBytes(d, e.dataSize()) : "");
        default:
            return describeMeta(e, firstTrack);
    }
}

std::string listEvents(const SmfSong& song, ListingForm form, const EventSources* sources) {
    const BarGrid grid(song);
    std::string text;
    if (form != ListingForm::Json) {
        text += "# format " + std::to_string(song.format) + ", " +
                std::to_string(song.tracks.size()) + " tracks, " + std::to_string(song.division) +
                " ticks per quarter note\n";
        char head[80];
        std::snprintf(head, sizeof head, "%5s %9s  %-13s %2s  %s", "track", "tick", "bar:beat:tick",
                      "ch", "event");
        text += head;
        if (sources != nullptr) {
            // The last line feed marks where the heading line starts, so this pads that line alone
            // and not the whole text. The heading is 40 characters long, which gives 32 spaces.
            text.append(SourceColumn - text.size() + text.rfind('\n') + 1, ' ');
            text += "source";
        }
        text += "\n";
    }
    for (std::size_t t = 0; t < song.tracks.size(); ++t) {
        const SmfTrack& track = song.tracks[t];
        // Pairs are sought within one track; the results are indexed by the event's place in that
        // track, the same index the sources use.
        const TrackNotes notes = pairNotes(track);
        for (std::size_t i = 0; i < track.events.size(); ++i) {
            Line line;
            line.track = t;
            line.event = &track.events[i];
            line.source = sources != nullptr ? sources->find(t, i) : nullptr;
            // Raw skips the pairing, so there both note-on and note-off appear as separate lines.
            if (form != ListingForm::Raw) {
                if (notes.endsNote[i]) {
                    continue;  // shown with its note-on
                }
                // A negative end tick means that no end was found. A note-on at tick 480 that ends
                // at 600 gets the length 120.
                if (notes.endTick[i] >= 0) {
                    line.paired = true;
                    line.length = notes.endTick[i] - line.event->tick;
                }
            }
            text += form == ListingForm::Json ? jsonLine(line, grid) : textLine(line, grid, form);
        }
    }
    return text;
}
