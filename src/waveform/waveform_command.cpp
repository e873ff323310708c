// The waveform commands of a part: \W runs a definition once, \WR registers
// it to run at every note, \WR# frees the part's registrations.
#include "waveform/waveform_command.h"

#include <algorithm>
#include <array>

#include "core/diagnostics.h"
#include "core/midi_vocabulary.h"
#include "output/midi_quantity.h"
#include "part/length_reader.h"
#include "part/song_context.h"
#include "source/file_stream.h"
#include "source/lexical.h"
#include "waveform/change_generator.h"

namespace {

// Parses a command into a WaveformUse, checks it, and then either runs it at once or copies it
// into a free slot, from which SongWaveforms::runRegistered plays it for later notes. A bad start
// or definition number only clears usable, so that reading goes on to the end of the list. Nothing
// is run or registered until the list, the numbers and the MIDI message have all passed.
constexpr std::int16_t MarkedPlace = -1;
constexpr int FirstStatusByte = midi::StatusBit;
constexpr int FirstSystemByte = midi::SystemExclusive;
constexpr int MaxWordByte = 0xFF;
constexpr int MaxDataWord = 0x7F;

// One command as read. The length stays NoLength, a run to the end of the code, unless an E item
// sets it; words keeps marked places as negative numbers, the form makeChangeMessage expects.
struct WaveformUse {
    std::int16_t start = 0;
    std::int16_t definition = 0;
    std::array<std::int16_t, WaveformTemplateSize> words{};
    int count = 0;
    std::int32_t length = NoLength;
    bool usable = true;
};

bool isNumberStart(int ch) {
    return isAsciiDigit(ch) || ch == '-' || ch == 'x' || ch == 'X';
}

// The template items after the definition number. False when the list was
// faulty (reported, passed over to its ')').
bool readTemplate(SongContext& song, PartState& part, TempStream& in, WaveformUse& use) {
    // Each round takes a comma and one item, so a ')' straight after a comma also closes the list.
    // An item is peeked at first, which leaves a number whole for readNumberOrHex. E with its
    // length must come last: (0,3,xB0,7,?,E,4) gives the words 176, 7, -1 and then the length 4.
    while (acceptAfterBlanks(in, ',')) {
        skipBlanks(in);
        const int ch = in.peek();
        if (ch == ')') {
            in.readNext();
            return true;
        }
        if (upperAscii(ch) == 'E') {
            in.readNext();
            if (!acceptAfterBlanks(in, ',')) {
                reportError(ErrorCode::Syntax);
                skipPastClosingParen(in);
                return false;
            }
            // A tie that subtracts more than it adds is no length at all,
            // not a run without an end.
            use.length = std::max<std::int32_t>(0, readTiedLength(song, part, in));
            break;
        }
        // '?' keeps this -1. Since makeChangeMessage takes every negative word for a place, a
        // negative number written in the list marks one too.
        std::int16_t word = MarkedPlace;
        if (ch == '?') {
            in.readNext();
        } else if (isNumberStart(ch)) {
            word = readNumberOrHex(in);
            if (word == NoNumber) {
                reportError(ErrorCode::MissingNumber);
                skipPastClosingParen(in);
                return false;
            }
        } else {
            reportError(ErrorCode::Syntax);
            skipPastClosingParen(in);
            return false;
        }
        // Tested before the store, so count never runs past the end of words.
        if (use.count == WaveformTemplateSize) {
            reportError(ErrorCode::MessageTooLong);
            skipPastClosingParen(in);
            return false;
        }
        use.words[static_cast<std::size_t>(use.count++)] = word;
    }
    if (!acceptAfterBlanks(in, ')')) {
        reportError(ErrorCode::Syntax);
        skipPastClosingParen(in);
        return false;
    }
    return true;
}

// The template must be one whole MIDI message with a constant status byte,
// or the store would read every later event of the track out of step; the
// value goes into data bytes only.
bool isOneMessage(const WaveformUse& use) {
    // A marked place is negative and so fails as a first word, which keeps the status byte
    // constant.
    if (use.count == 0 || use.words[0] < FirstStatusByte || use.words[0] > MaxWordByte) {
        return false;
    }
    std::array<std::uint8_t, WaveformTemplateSize> bytes{};
    for (int i = 0; i < use.count; ++i) {
        const std::int16_t word = use.words[static_cast<std::size_t>(i)];
        // Data words of a channel message must fit in 7 bits. System messages are exempt because a
        // system exclusive one ends with the byte F7.
        if (i > 0 && use.words[0] < FirstSystemByte && word > MaxDataWord) {
            return false;
        }
        // A marked place is measured as 0, which stands for the data byte put there later.
        bytes[static_cast<std::size_t>(i)] =
            word < 0 ? 0 : static_cast<std::uint8_t>(word & MaxWordByte);
    }
    const auto count = static_cast<std::size_t>(use.count);
    // The length must match exactly: xB0,7,? is a three-byte control change and passes, while a
    // fourth word would make it fail.
    return messageLength(bytes.data(), count) == count;
}

// Only slots of this part are released, and the flag is cleared with them, since none of its
// registrations remain.
void freeRegistrations(SongContext& song, PartState& part) {
    for (WaveformInstance& slot : song.waveforms->instances) {
        if (slot.owner == part.partIndex) {
            slot.owner = WaveformSlotFree;
        }
    }
    part.registeredWaveformActive = false;
}

// Takes the first free slot without looking for an equal one, so registering the same waveform
// twice plays it twice. The length of an E item is not kept: a registered run takes its length
// from each note.
void registerWaveform(SongContext& song, PartState& part, const WaveformUse& use) {
    for (WaveformInstance& slot : song.waveforms->instances) {
        if (slot.owner >= 0) {
            continue;
        }
        slot.owner = static_cast<std::int8_t>(part.partIndex);
        slot.definition = static_cast<std::uint8_t>(use.definition);
        slot.count = static_cast<std::uint16_t>(use.count);
        slot.start = static_cast<std::uint16_t>(use.start);
        slot.messageTemplate = use.words;
        part.registeredWaveformActive = true;
        return;
    }
    reportError(ErrorCode::TooMany);
}

// The tied-note flag is off during the run, so the waveform starts from its beginning, and is then
// restored. The 0 stands in the end argument, which waveforms do not use.
void runOnce(SongContext& song, PartState& part, const WaveformUse& use) {
    const bool continued = part.continueFromNoteStart;
    part.continueFromNoteStart = false;
    generateChange(partSink(song, part), use.count, use.words.data(), ChangeKind::Value, use.start,
                   0, use.length, WaveformSelector + use.definition);
    part.continueFromNoteStart = continued;
}

}  // namespace

void waveformCommand(SongContext& song, PartState& part, TempStream& in, int) {
    bool registering = false;
    // nextNonBlank has already consumed the character, so anything but R is stepped back over to
    // be read again as the '('. At the end of the input there is nothing to give back.
    if (upperAscii(nextNonBlank(in)) == 'R') {
        registering = true;
        if (accept(in, '#') != 0) {
            freeRegistrations(song, part);
            return;
        }
    } else if (!in.atEnd) {
        in.skip(-1);
    }
    if (!acceptAfterBlanks(in, '(')) {
        reportError(ErrorCode::Syntax);
        return;
    }
    WaveformUse use;
    use.start = readNumberOrHex(in);
    if (use.start == NoNumber) {
        reportError(ErrorCode::MissingNumber);
        use.usable = false;
    }
    acceptAfterBlanks(in, ',');
    use.definition = readNumberOrHex(in);
    // The range test has to come first, because the next branch uses the number as an index.
    if (use.definition < 0 || use.definition >= WaveformCount) {
        reportError(ErrorCode::OutOfRange);
        use.usable = false;
    } else if (song.waveforms->definitions[static_cast<std::size_t>(use.definition)].header != 0) {
        reportError(ErrorCode::WaveformUndefined);
        use.usable = false;
    }
    // readTemplate stands on the left so that it runs even when use is already unusable; otherwise
    // the rest of the list would remain in the stream to be read as commands.
    if (!readTemplate(song, part, in, use) || !use.usable) {
        return;
    }
    if (!isOneMessage(use)) {
        reportError(ErrorCode::NotAMidiMessage);
        return;
    }
    if (registering) {
        registerWaveform(song, part, use);
    } else {
        runOnce(song, part, use);
    }
}
