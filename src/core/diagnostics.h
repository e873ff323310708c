// Numbered errors and warnings: the two message tables and their reports.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/message_language.h"
#include "core/report.h"
#include "core/run_settings.h"
#include "core/run_state.h"

// The codes by name; the number is what the message tables and the reports
// show, so the values never change.
enum class ErrorCode : std::int16_t {
    None = 0,
    CannotOpenFile = 2,
    InvalidFileName = 3,
    NoFileName = 4,
    CannotCreateWorkFile = 5,
    OutOfMemory = 6,
    MissingNumber = 7,
    MacroNumberOutOfRange = 8,
    MissingMacroNumber = 9,
    MacroMemoryFull = 10,
    MacroUndefined = 11,
    ExtensionInCompatMode = 12,
    MissingNote = 13,
    TooMuchData = 14,
    NoFreeInternalTrack = 15,
    CannotWriteWorkFile = 16,
    TooManyTracks = 17,
    UndefinedCommandInTie = 18,
    NoNoteBeforeTie = 19,
    OutOfRange = 20,
    UndefinedCharacterShown = 21,
    UndefinedCharacter = 22,
    UnexpectedEndOfFile = 23,
    NotInTuplet = 24,
    TupletUnfinished = 25,
    BadTuplet = 26,
    RepeatUnfinished = 27,
    WaveformUndefined = 28,
    NoMoreWaveforms = 29,
    CompatModeOnly = 30,
    NotInCompatMode = 31,
    TooMany = 32,
    Syntax = 33,
    TooManyMacros = 34,
    MacroParameterOutOfRange = 35,
    TooManyOf = 36,
    NestingTooDeep = 37,
    LabelNotFound = 38,
    BadMidiFile = 39,
    UnsupportedMidiFormat = 40,
    NotDuringSplit = 41,
    CannotSynchronise = 42,
    SplitUnfinished = 43,
    SplitStepsMisaligned = 44,
    MessageTooLong = 45,
    BadExtendedCommand = 46,
    MissingExtendedArguments = 47,
    TooManyExtendedArguments = 48,
    TooFewExtendedArguments = 49,
    SeveralChannelsPerTrack = 50,
    NotAMidiMessage = 51,
    UnknownExtendedCommand = 52,
    SplitTooDeep = 53,
    ExpansionTooLarge = 54,
    CannotWriteMidiFile = 55,
};

enum class WarningCode : std::int16_t {
    None = 0,
    StepsMisaligned = 1,
    InvalidOption = 2,
    StepLevelTooLong = 3,
    SsgMessageTooLong = 4,
    BendRangeTooWide = 5,
    UnknownItem = 6,
    TooManyNotes = 7,
    StrangeCharacter = 8,
    RepeatUnfinished = 9,
};

// The warnings of --lint, which look for what compiles without a word but
// is seldom meant. Their numbers lie far above the compiler's own, so that a
// warning the compiler gains later never takes one of theirs.
enum class LintCode : std::int16_t {
    MissingStatementEnd = 101,
    MetaTextRunsOn = 102,
    CommaForColon = 103,
    ChordWithoutBackslash = 104,
    LengthInsideChord = 105,
    BarLineAsRepeat = 106,
    NestedRepeat = 107,
};
constexpr int FirstLintCode = 101;
constexpr int LintCount = 7;

// One past the highest code: the size of each message table.
constexpr int ErrorCount = static_cast<int>(ErrorCode::CannotWriteMidiFile) + 1;
constexpr int WarningCount = static_cast<int>(WarningCode::RepeatUnfinished) + 1;

// Shows the source location, then "[Error %.3d] %s\n" with the code's text
// filled from the arguments (a const char* for "%s", an int for "%c"); in the
// other message formats one line per report instead (core/report.h).
// Beyond the run's shownReportCap reports (core/run_settings.h) only the
// count goes on.
void reportError(ErrorCode code, ...);
void reportWarning(WarningCode code, ...);
// For a report that lists figures of its own (the lengths that do not line
// up): the console shows them on the line after the message, before the key
// wait of /EP; the one-line formats put them at the end of the text.
void reportErrorWithDetails(ErrorCode code, const std::string& details);
void reportWarningWithDetails(WarningCode code, const std::string& details);

// A lint warning at a place the linter finds itself (no stage is reading
// there), asked for only when the report is shown: beyond the run's cap it
// is only counted. Its text takes no arguments.
void reportLint(LintCode code, const std::function<ReportPlace()>& locate);

// Prints how many reports were left out, if any, and starts counting afresh.
// Runs at every end of a run.
void closeReports();
