// The part translator and its table of command rules.
#include "converter/part_translator.h"

#include <array>
#include <string_view>

#include "converter/at_commands.h"
#include "converter/converter_messages.h"
#include "converter/converter_reports.h"
#include "converter/macro_call.h"
#include "converter/tev_voice_tables.h"
#include "converter/translation_reader.h"

namespace converter {

namespace {

// Rewrites a part statement by handing each non-blank character to a rule. translatePartBody reads
// the character, findPartRule looks up its upper-case form in PartRules, and the chosen rule reads
// its own arguments from the input and writes the converted text. The rules share the reading
// position, the current part and that part's octave and drum state through TranslationState, so
// they have to run in source order. A rule ends the loop by giving End.
enum class RuleResult { Continue, End };

// c is the character as read, so that letters keep their case.
using PartRule = RuleResult (*)(TranslationState& s, int c);

RuleResult endStatement(TranslationState& s, int c) {
    writeChar(s, c);
    return RuleResult::End;
}

// The part number stops at ExtraPart, so all further commas stay on that one state instead of
// indexing beyond it.
RuleResult nextPart(TranslationState& s, int c) {
    writeChar(s, c);
    if (s.currentPart < ExtraPart) {
        ++s.currentPart;
    }
    return RuleResult::Continue;
}

RuleResult note(TranslationState& s, int c) {
    const PartTranslationState& part = currentPartState(s);
    // A drum state of 0 or more replaces the note letter with a fixed text: state 3 writes "O2F#"
    // whatever the letter was. The source accidental is dropped because the text brings its own,
    // while the length is still copied.
    if (part.drumState >= 0) {
        writeText(s, DrumNoteTable[static_cast<std::size_t>(part.drumState)]);
        dropAccidental(s);
    } else {
        copyNote(s, c);
    }
    copyLength(s);
    return RuleResult::Continue;
}

RuleResult withLength(TranslationState& s, int c) {
    writeChar(s, c);
    copyLength(s);
    return RuleResult::Continue;
}

RuleResult withNumber(TranslationState& s, int c) {
    writeChar(s, c);
    copyNumber(s);
    return RuleResult::Continue;
}

RuleResult alone(TranslationState& s, int c) {
    writeChar(s, c);
    return RuleResult::Continue;
}

RuleResult tieNote(TranslationState& s, int c) {
    writeChar(s, c);
    const ReadMark start = markReading(s);
    const int letter = readNonBlank(s);
    // The statement end is never taken for the note, or the translation
    // would run on into the following statements.
    if (letter == EndOfInput || letter == ';') {
        returnTo(s, start);
    } else {
        copyNote(s, letter);
    }
    return RuleResult::Continue;
}

// Copies through the next ',' but not past the end of the statement, so a
// missing comma costs this statement only.
void copyThroughCommaInStatement(TranslationState& s) {
    bool quoted = false;
    for (;;) {
        const ReadMark start = markReading(s);
        const int ch = readRaw(s);
        if (ch == EndOfInput) {
            return;
        }
        // The ';' is put back so that translatePartBody reads it next and endStatement ends the
        // statement. Inside quotes it is ordinary text.
        if (ch == ';' && !quoted) {
            returnTo(s, start);
            return;
        }
        writeChar(s, ch);
        // The second byte of a two-byte character is copied with the first and never tested as a
        // quote, comma or semicolon.
        if (isShiftJisLeadByte(ch)) {
            const int trail = readRaw(s);
            if (trail == EndOfInput) {
                return;
            }
            writeChar(s, trail);
        } else if (ch == '"') {
            quoted = !quoted;
        } else if (ch == ',' && !quoted) {
            return;
        }
    }
}

RuleResult underscore(TranslationState& s, int c) {
    writeChar(s, c);
    copyThroughCommaInStatement(s);
    copyNumber(s);
    return RuleResult::Continue;
}

// Writes the shifted octave but stores the source one: with an offset of 1, O4 is written as O5
// and 4 is kept. Without a number, only the letter is written and the state stays as it was.
RuleResult octave(TranslationState& s, int c) {
    writeChar(s, c);
    const int n = readNumber(s);
    if (n != NoNumber) {
        PartTranslationState& part = currentPartState(s);
        writeNumber(s, n + part.octaveOffset);
        part.octave = static_cast<std::int8_t>(n);
    }
    return RuleResult::Continue;
}

RuleResult volume(TranslationState& s, int c) {
    writeChar(s, c);
    const int n = readNumber(s);
    if (n != NoNumber) {
        writeNumber(s, convertVolume(s, n));
    }
    return RuleResult::Continue;
}

RuleResult macro(TranslationState& s, int c) {
    translateMacroCall(s, c);
    return RuleResult::Continue;
}

RuleResult atCommand(TranslationState& s, int) {
    translateAtCommand(s);
    return RuleResult::Continue;
}

// The numbers are read only to move past them; left in the input, their digits would come up as
// unknown commands.
RuleResult dropCoordinates(TranslationState& s, int) {
    readNumber(s);
    acceptChar(s, ',');
    readNumber(s);
    return RuleResult::Continue;
}

RuleResult dropNumber(TranslationState& s, int) {
    readNumber(s);
    return RuleResult::Continue;
}

RuleResult drop(TranslationState&, int) {
    return RuleResult::Continue;
}

// The character is reported but not written, and translation goes on after it. The report does not
// depend on outputOn, so dry runs report too, with the line of the macro body.
RuleResult unknownCommand(TranslationState& s, int c) {
    if (!beginReport(s)) {
        return RuleResult::Continue;
    }
    s.console.write(UnknownCommandLine);
    s.console.writeNumber(s.line);
    s.console.write(UnknownCommandOpen);
    s.console.writeChar(c);
    s.console.write(UnknownCommandClose);
    return RuleResult::Continue;
}

struct PartRuleEntry {
    std::string_view characters;  // upper-case forms
    PartRule rule;
};

// No character stands in two rows, so the order of the rows does not affect the lookup. A new
// command needs its upper-case form here, as the lookup never sees a lower-case letter.
constexpr std::array<PartRuleEntry, 15> PartRules = {{
    {";", endStatement},
    {",", nextPart},
    {"ABCDEFG", note},
    {"LPR^}", withLength},
    {"QT|", withNumber},
    {"$%&<>{", alone},
    {"~", tieNote},
    {"_", underscore},
    {"O", octave},
    {"V", volume},
    {"M", macro},
    {"@", atCommand},
    {"Y", dropCoordinates},
    {"!", dropNumber},
    {"\"", drop},
}};

PartRule findPartRule(int upper) {
    for (const PartRuleEntry& entry : PartRules) {
        if (entry.characters.find(static_cast<char>(upper)) != std::string_view::npos) {
            return entry.rule;
        }
    }
    return unknownCommand;
}

}  // namespace

// The scale depends on the kind of part: 15 becomes 30 on the rhythm part and 120 on an SSG part.
// On the others, values up to 64 give 0 and 100 gives 72. Results have no upper limit here.
int convertVolume(const TranslationState& s, int n) {
    const int part = statePart(s);
    if (part == RhythmPart) {
        return 2 * n;
    }
    if (isSsgPart(part)) {
        return 8 * n;
    }
    return n < 64 ? 0 : 2 * (n - 64);
}

// Also runs for macro bodies: the macro rule can start a dry run, which calls this function again
// with the position moved to the body. Each such call returns at the first ';' its own loop reads.
void translatePartBody(TranslationState& s) {
    for (;;) {
        const int c = readNonBlank(s);
        if (c == EndOfInput) {
            if (beginReport(s)) {
                s.console.write(UnexpectedEndText);
            }
            return;
        }
        const int upper = upperAscii(c);
        // The upper-case form only selects the rule; the rule gets c, so a lower-case command is
        // written in lower case.
        if (findPartRule(upper)(s, c) == RuleResult::End) {
            return;
        }
    }
}

}  // namespace converter
