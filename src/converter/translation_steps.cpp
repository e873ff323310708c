// The two translation steps and their table of statement kinds.
#include "converter/translation_steps.h"

#include <array>

#include "converter/part_translator.h"
#include "converter/translation_reader.h"

namespace converter {

namespace {

// Runs one pass over a text, statement by statement: runStep reads the kind letter, skips its
// header and hands the body to the rule that the table gives for this step. Step 1 translates
// parts and copies macro bodies; step 2 translates the bodies for which a record exists and copies
// the parts. The two are linked by the macro ordinal, the count of macro statements so far, so
// step 2 needs the state that step 1 left and its output as input.
constexpr int EndOfFileMark = 0x1A;

// kind is the statement's letter as read; its header is already skipped.
using StatementRule = void (*)(TranslationState& s, int kind);

void writeHeader(TranslationState& s, int kind) {
    writeChar(s, kind);
    writeChar(s, ':');
}

void copyStatement(TranslationState& s, int kind) {
    writeHeader(s, kind);
    copyThrough(s, ';');
}

void commentStatement(TranslationState& s, int kind) {
    // "F:abc;" becomes "C:F:abc;".
    writeText(s, "C:");
    copyStatement(s, kind);
}

// Reads and writes "n," of a macro statement and gives the macro number.
int macroHeader(TranslationState& s, int kind) {
    writeHeader(s, kind);
    const int n = readNumber(s);
    writeNumber(s, n);
    // The comma may be missing in the source but is written in either case, so the body starts at
    // the same place for both steps.
    acceptChar(s, ',');
    writeChar(s, ',');
    return n;
}

// Enters the body that starts here into the directory under the ordinal of
// this statement. A statement beyond the records leaves its number without a
// definition, so that no call is converted with the state of an older body.
void recordMacroBody(TranslationState& s, int n, int ordinal) {
    // This also turns away a missing number, since NoNumber is negative.
    if (n < 0 || n >= MacroNumberCount) {
        return;
    }
    MacroDirectoryEntry& entry = s.macroDirectory[static_cast<std::size_t>(n)];
    if (static_cast<std::size_t>(ordinal) >= MaxMacroStatements) {
        entry.ordinal = -1;
        return;
    }
    // A number defined again overwrites its entry, so the directory holds the latest body read so
    // far.
    entry.bodyPosition = s.position;
    entry.bodyLine = s.line;
    entry.ordinal = ordinal;
    entry.recordedInStep = s.step;
}

int nextMacroOrdinal(TranslationState& s) {
    const int ordinal = s.macroOrdinal;
    // The counter stops at 1001, which is already beyond the records, so it cannot overflow
    // however many macros follow.
    if (static_cast<std::size_t>(ordinal) <= MaxMacroStatements) {
        ++s.macroOrdinal;
    }
    return ordinal;
}

void macroStatementStep1(TranslationState& s, int kind) {
    const int n = macroHeader(s, kind);
    // The entry has to be made before the copy, which moves the position past the body.
    recordMacroBody(s, n, nextMacroOrdinal(s));
    copyThrough(s, ';');
}

void macroStatementStep2(TranslationState& s, int kind) {
    const int n = macroHeader(s, kind);
    const int ordinal = nextMacroOrdinal(s);
    recordMacroBody(s, n, ordinal);
    if (static_cast<std::size_t>(ordinal) < MaxMacroStatements) {
        const MacroRecord& record = s.macroRecords[static_cast<std::size_t>(ordinal)];
        // ExtraPart, the initial value, fails this test: a macro without a recorded caller has its
        // body copied as it stands.
        if (record.part < PartCount) {
            s.currentPart = record.part;
            PartTranslationState& part = s.parts[record.part];
            part.octaveOffset = record.octaveOffset;
            part.drumState = record.drumState;
            part.octave = record.octave;
            translatePartBody(s);
            return;
        }
    }
    copyThrough(s, ';');
}

void partStatementStep1(TranslationState& s, int kind) {
    writeHeader(s, kind);
    s.currentPart = 0;
    translatePartBody(s);
}

void unknownStatementStep1(TranslationState& s, int kind) {
    s.console.writeChar('#');
    s.console.writeChar(kind);
    skipThrough(s, ';');
}

void unknownStatementStep2(TranslationState& s, int) {
    skipThrough(s, ';');
}

struct StatementKind {
    std::string_view kinds;  // upper-case letters
    StatementRule step1;
    StatementRule step2;
};

constexpr std::array<StatementKind, 4> StatementKinds = {{
    {"ACJ", copyStatement, copyStatement},
    {"FGIKLSTV", copyStatement, commentStatement},
    {"M", macroStatementStep1, macroStatementStep2},
    {"P", partStatementStep1, copyStatement},
}};

StatementRule findStatementRule(int upper, int step) {
    for (const StatementKind& kind : StatementKinds) {
        if (kind.kinds.find(static_cast<char>(upper)) != std::string_view::npos) {
            return step == 1 ? kind.step1 : kind.step2;
        }
    }
    return step == 1 ? unknownStatementStep1 : unknownStatementStep2;
}

}  // namespace

void runStep(TranslationState& s, int step) {
    s.step = step;
    s.position = 0;
    // Both steps count from 0, so that the nth macro statement of step 2 finds the record of the
    // nth one in step 1.
    s.macroOrdinal = 0;
    s.outputOn = true;
    for (;;) {
        const int kind = readNonBlank(s);
        if (kind == EndOfInput || kind == EndOfFileMark) {
            break;
        }
        const int upper = upperAscii(kind);
        s.console.writeChar(upper);
        // What stands between the letter and the colon is dropped: "Part:" is written as "P:".
        // Without a colon the rest of the input is skipped.
        skipThrough(s, ':');
        // The rule is looked up by the upper-case letter but gets the letter as read, so "p:"
        // stays "p:".
        findStatementRule(upper, step)(s, kind);
    }
    // runStep does not set the line at its start, so the next step relies on this.
    s.line = 1;
}

namespace {

std::string runStepInMemory(TranslationState& s, std::string_view text, int step) {
    s.input.readMemory(text);
    if (!s.output.writeMemory()) {
        return {};
    }
    runStep(s, step);
    // The last block reaches the string only here, so takeText has to come after it.
    s.output.finish();
    return s.output.takeText();
}

}  // namespace

std::string runStep1(TranslationState& s, std::string_view source) {
    return runStepInMemory(s, source, 1);
}

std::string runStep2(TranslationState& s, std::string_view temporary) {
    return runStepInMemory(s, temporary, 2);
}

}  // namespace converter
