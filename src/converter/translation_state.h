// The state of a Tev conversion: what the part translator knows about each
// part, what it recorded about macros, and the text it reads and writes.
#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "converter/converter_console.h"
#include "converter/text_input.h"
#include "converter/text_output.h"

namespace converter {

// The result of the number reader when no digit or '-' follows. It lies
// outside every value that seven characters can spell.
constexpr int NoNumber = INT_MIN;

constexpr int EndOfInput = -1;

constexpr int PartCount = 10;  // parts of one part statement, indices 0 to 9
constexpr int ExtraPart = 10;  // the part index once a statement has more parts
constexpr int RhythmPart = 9;
constexpr int FirstSsgPart = 3;
constexpr int LastSsgPart = 5;

constexpr int MacroNumberCount = 20;
constexpr std::size_t MaxMacroStatements = 1000;
// Bounds the nesting of dry runs through chains of different macros; a macro
// is never run again inside its own dry run.
constexpr int MaxDryRunDepth = 16;
// What dry runs may read in all for a source of any size (see
// converter_reports.h).
constexpr std::size_t MinDryRunBudget = std::size_t{64} << 20;

constexpr std::int16_t DrumMelodic = -1;
constexpr std::int16_t DrumUnknown = -2;  // after a macro that changed the channel

struct PartTranslationState {
    std::int8_t octave = 4;
    std::int8_t octaveOffset = -1;
    std::int16_t drumState = DrumMelodic;
};

// What the first caller of a macro statement left for its body.
struct MacroRecord {
    std::uint8_t part = ExtraPart;  // ExtraPart: not called yet
    std::int8_t octaveOffset = -1;
    std::int8_t drumState = DrumMelodic;
    std::int8_t octave = 4;
};

struct MacroDirectoryEntry {
    std::size_t bodyPosition = 0;  // in the text of the step that recorded it
    long bodyLine = 1;
    int ordinal = -1;  // -1: not defined
    int recordedInStep = 0;
};

struct TranslationState {
    std::array<PartTranslationState, PartCount> parts{};
    std::array<MacroRecord, MaxMacroStatements> macroRecords{};
    std::array<MacroDirectoryEntry, MacroNumberCount> macroDirectory{};

    int currentPart = 0;  // 0 to ExtraPart
    bool outputOn = true;
    bool channelChanged = false;
    int dryRunDepth = 0;
    // By macro number: a dry run of its body is under way.
    std::array<bool, MacroNumberCount> inDryRun{};
    int step = 0;  // 1 or 2 while a step runs
    int macroOrdinal = 0;

    // The text being read, the reading position in it and the line counter.
    TextInput input;
    std::size_t position = 0;
    long line = 1;

    TextOutput output;
    Console console;
    long reports = 0;  // shown or not (see converter_reports.h)
    // What dry runs may still read; once spent, no further dry run is made.
    std::size_t dryRunBudget = MinDryRunBudget;
    bool expansionTooLarge = false;

    TranslationState();
};

// The part whose state the translator uses: parts beyond the tenth share
// the state of the last one.
inline int statePart(const TranslationState& s) {
    return s.currentPart < PartCount ? s.currentPart : PartCount - 1;
}
inline PartTranslationState& currentPartState(TranslationState& s) {
    return s.parts[static_cast<std::size_t>(statePart(s))];
}
inline bool isSsgPart(int part) {
    return part >= FirstSsgPart && part <= LastSsgPart;
}

}  // namespace converter
