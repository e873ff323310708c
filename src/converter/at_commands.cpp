// The '@' commands of the part translator and their dispatch table.
#include "converter/at_commands.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include "converter/part_translator.h"
#include "converter/tev_voice_tables.h"
#include "converter/translation_reader.h"

namespace converter {

namespace {

// c is the character after '@' as read.
using AtRule = void (*)(TranslationState& s, int c);

// Puts '@' and the command letter back as read; the rules write the operand themselves, since most
// of them change it.
void writeAtCommand(TranslationState& s, int c) {
    writeChar(s, '@');
    writeChar(s, c);
}

// The '@' and its letter are already consumed, so writing nothing removes the command.
void dropCommand(TranslationState&, int) {}

// An omitted number counts as 1 and is replaced before scaling, so NoNumber is never multiplied. A
// step of 3 becomes 24 on an SSG part and 6 on any other.
void velocityStep(TranslationState& s, int c) {
    const int n = readNumber(s);
    const int amount = n == NoNumber ? 1 : n;
    writeAtCommand(s, c);
    writeNumber(s, amount * (isSsgPart(statePart(s)) ? 8 : 2));
}

// The drum notes of bits 0 to 5 of n, in the order of the bits.
void writeRhythmChord(TranslationState& s, int n) {
    writeText(s, "\\(");
    constexpr int RhythmBits = 6;
    for (int bit = 0; bit < RhythmBits; ++bit) {
        // With n = 5, bits 0 and 2 select table entries 0 and 2. Bits above 5 are ignored, and n =
        // 0 leaves an empty chord.
        if ((static_cast<unsigned>(n) >> bit) & 1U) {
            writeText(s, DrumNoteTable[static_cast<std::size_t>(bit)]);
        }
    }
    writeChar(s, ')');
}

void rhythmStrike(TranslationState& s, int c) {
    const int n = readNumber(s);
    // The number is already consumed here, so outside the rhythm part it has to be written again
    // unchanged.
    if (statePart(s) != RhythmPart || n == NoNumber) {
        writeAtCommand(s, c);
        writeNumber(s, n);
        return;
    }
    if (acceptChar(s, 'R')) {
        writeRhythmChord(s, n);
        copyLength(s);
    } else {
        // A strike without R takes no time: the chord gets the zero length,
        // which \Z(Z) makes 0 ticks, instead of the part's default length.
        writeText(s, "\\Z(Z)");
        writeRhythmChord(s, n);
        writeChar(s, '0');
    }
}

// Commas are optional, and one after the tenth number is left for the caller to read.
void dropTenNumbers(TranslationState& s, int) {
    constexpr int NumberCount = 10;
    for (int i = 0; i < NumberCount; ++i) {
        readNumber(s);
        if (i + 1 < NumberCount) {
            acceptChar(s, ',');
        }
    }
}

void pan(TranslationState& s, int c) {
    const int n = readNumber(s);
    writeAtCommand(s, c);
    if (n != NoNumber) {
        // Integer division drops the remainder, so 5 becomes 2. Without a number the command goes
        // out bare.
        writeNumber(s, n / 2);
    }
}

void dropOneNumber(TranslationState& s, int) {
    readNumber(s);
}

void atVolume(TranslationState& s, int c) {
    const int n = readNumber(s);
    writeAtCommand(s, c);
    if (n != NoNumber) {
        writeNumber(s, convertVolume(s, n));
    }
}

struct AtRuleEntry {
    std::string_view characters;  // both cases where a letter is meant
    AtRule rule;
};

constexpr std::array<AtRuleEntry, 7> AtRules = {{
    {"!*", dropCommand},
    {"<>", velocityStep},
    {"Dd", rhythmStrike},
    {"Ll", dropTenNumbers},
    {"Pp", pan},
    {"Rr~", dropOneNumber},
    {"Vv", atVolume},
}};

AtRule findAtRule(int c) {
    // Tested before the cast to char, which could turn the end marker into an ordinary character.
    if (c == EndOfInput) {
        return nullptr;
    }
    for (const AtRuleEntry& entry : AtRules) {
        if (entry.characters.find(static_cast<char>(c)) != std::string_view::npos) {
            return entry.rule;
        }
    }
    return nullptr;
}

void writeChannel(TranslationState& s, int channel) {
    writeText(s, "*Ch(");
    writeNumber(s, channel);
    writeChar(s, ')');
    // With output off, this flag is how the dry run of a macro body learns that the body switches
    // channel.
    if (!s.outputOn) {
        s.channelChanged = true;
    }
}

}  // namespace

void translateAtCommand(TranslationState& s) {
    const ReadMark afterAt = markReading(s);
    const int c = readNonBlank(s);
    if (const AtRule rule = findAtRule(c)) {
        rule(s, c);
        return;
    }
    // The character just read may be the first digit of a voice number: for "@12" the reader goes
    // back before the '1', so that readNumber gets 12.
    returnTo(s, afterAt);
    translateVoiceChange(s, readNumber(s));
}

void translateVoiceChange(TranslationState& s, int n) {
    const int partIndex = statePart(s);
    if (partIndex == RhythmPart) {
        return;
    }
    if (isSsgPart(partIndex)) {
        writeText(s, "@1");
        return;
    }
    // A voice the tables do not know is left for the compiler to judge.
    if (n == NoNumber || n < 0 || n >= static_cast<int>(TevVoiceCount)) {
        writeChar(s, '@');
        writeNumber(s, n);
        return;
    }
    PartTranslationState& part = currentPartState(s);
    const auto voice = static_cast<std::size_t>(n);
    const int program = TevProgramMap[voice];
    // Zero or a negative entry selects drums, and its negated value becomes drumState: -3 gives 3.
    // Channel 10 is written only when drumState was negative, so going from one drum voice to
    // another changes the state alone. octaveOffset stays untouched.
    if (program <= 0) {
        if (part.drumState < 0) {
            writeChannel(s, 10);
        }
        part.drumState = static_cast<std::int16_t>(-program);
        return;
    }
    bool fullOctave = false;
    // In these states the channel may not be the part's own, so it is written again (part 0 uses
    // channel 1), with an absolute octave instead of relative steps.
    if (part.drumState >= 0 || part.drumState < DrumMelodic) {
        writeChannel(s, partIndex + 1);
        fullOctave = true;
    }
    part.drumState = DrumMelodic;
    writeChar(s, '@');
    writeNumber(s, program);
    const int newOffset = TevOctaveShiftTable[voice];
    // The steps cancel the old voice's shift and apply the new one: from offset 0 to 1 the
    // difference is -1 and gives one '>', from 2 to 0 it gives "<<".
    const int difference = part.octaveOffset - newOffset;
    if (fullOctave) {
        writeChar(s, 'O');
        writeNumber(s, part.octave + newOffset);
    } else {
        for (int i = 0; i < std::abs(difference); ++i) {
            writeChar(s, difference < 0 ? '>' : '<');
        }
    }
    // Stored last, because the difference above needs the previous voice's offset.
    part.octaveOffset = static_cast<std::int8_t>(newOffset);
}

}  // namespace converter
