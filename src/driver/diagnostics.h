// Numbered errors and warnings: the two message tables and their reports.
#pragma once

#include <cstdint>

constexpr int ErrorCount = 54;
constexpr int WarningCount = 10;

// The codes by name; the number is what the message tables and the reports
// show, so the values never change.
namespace ErrorCode {
constexpr int CannotOpenFile = 2;
constexpr int InvalidFileName = 3;
constexpr int NoFileName = 4;
constexpr int CannotCreateWorkFile = 5;
constexpr int OutOfMemory = 6;
constexpr int MissingNumber = 7;
constexpr int MacroNumberOutOfRange = 8;
constexpr int MissingMacroNumber = 9;
constexpr int MacroMemoryFull = 10;
constexpr int MacroUndefined = 11;
constexpr int ExtensionInCompatMode = 12;
constexpr int MissingNote = 13;
constexpr int TooMuchData = 14;
constexpr int NoFreeInternalTrack = 15;
constexpr int CannotWriteWorkFile = 16;
constexpr int TooManyTracks = 17;
constexpr int UndefinedCommandInTie = 18;
constexpr int NoNoteBeforeTie = 19;
constexpr int OutOfRange = 20;
constexpr int UndefinedCharacterShown = 21;
constexpr int UndefinedCharacter = 22;
constexpr int UnexpectedEndOfFile = 23;
constexpr int NotInTuplet = 24;
constexpr int TupletUnfinished = 25;
constexpr int BadTuplet = 26;
constexpr int RepeatUnfinished = 27;
constexpr int WaveformUndefined = 28;
constexpr int NoMoreWaveforms = 29;
constexpr int CompatModeOnly = 30;
constexpr int NotInCompatMode = 31;
constexpr int TooMany = 32;
constexpr int Syntax = 33;
constexpr int TooManyMacros = 34;
constexpr int MacroParameterOutOfRange = 35;
constexpr int TooManyOf = 36;
constexpr int NestingTooDeep = 37;
constexpr int LabelNotFound = 38;
constexpr int BadMidiFile = 39;
constexpr int UnsupportedMidiFormat = 40;
constexpr int NotDuringSplit = 41;
constexpr int CannotSynchronise = 42;
constexpr int SplitUnfinished = 43;
constexpr int SplitStepsMisaligned = 44;
constexpr int MessageTooLong = 45;
constexpr int BadExtendedCommand = 46;
constexpr int MissingExtendedArguments = 47;
constexpr int TooManyExtendedArguments = 48;
constexpr int TooFewExtendedArguments = 49;
constexpr int SeveralChannelsPerTrack = 50;
constexpr int NotAMidiMessage = 51;
constexpr int UnknownExtendedCommand = 52;
constexpr int SplitTooDeep = 53;
}  // namespace ErrorCode

namespace WarningCode {
constexpr int StepsMisaligned = 1;
constexpr int InvalidOption = 2;
constexpr int StepLevelTooLong = 3;
constexpr int SsgMessageTooLong = 4;
constexpr int BendRangeTooWide = 5;
constexpr int UnknownItem = 6;
constexpr int TooManyNotes = 7;
constexpr int StrangeCharacter = 8;
constexpr int RepeatUnfinished = 9;
}  // namespace WarningCode

// 0 while no error has been reported, else the code of the last one.
extern std::int16_t lastErrorCode;

// Shows the source location, then "[Error %.3d] %s\n" with the code's text
// filled from the arguments (a const char* for "%s", an int for "%c").
void reportError(int code, ...);
void reportWarning(int code, ...);

const char* errorText(int code);
const char* warningText(int code);
