// Macro calls and their dry runs.
#include "converter/macro_call.h"

#include "converter/converter_reports.h"
#include "converter/part_translator.h"
#include "converter/translation_reader.h"

namespace converter {

namespace {

void recordFirstCaller(TranslationState& s, MacroRecord& record) {
    if (record.part != ExtraPart) {
        return;
    }
    const PartTranslationState& part = currentPartState(s);
    record.part = static_cast<std::uint8_t>(s.currentPart);
    record.octaveOffset = part.octaveOffset;
    record.drumState = static_cast<std::int8_t>(part.drumState);
    record.octave = part.octave;
}

// Translates the body without writing, so that the part state afterwards is
// the one the macro leaves behind. Gives whether the body changed the channel.
bool dryRun(TranslationState& s, int n, const MacroDirectoryEntry& entry) {
    const std::size_t savedPosition = s.position;
    const long savedLine = s.line;
    const bool savedOutputOn = s.outputOn;
    const bool savedChannelChanged = s.channelChanged;
    s.outputOn = false;
    s.position = entry.bodyPosition;
    s.line = entry.bodyLine;
    s.channelChanged = false;
    ++s.dryRunDepth;
    s.inDryRun[static_cast<std::size_t>(n)] = true;
    translatePartBody(s);
    chargeDryRun(s, s.position - entry.bodyPosition);
    s.inDryRun[static_cast<std::size_t>(n)] = false;
    --s.dryRunDepth;
    const bool changed = s.channelChanged;
    s.position = savedPosition;
    s.line = savedLine;
    s.outputOn = savedOutputOn;
    // A dry run inside another one must not hide a channel change that the
    // outer body made before the call.
    s.channelChanged = savedChannelChanged || changed;
    return changed;
}

}  // namespace

const MacroDirectoryEntry* definedMacro(const TranslationState& s, int n) {
    if (n < 0 || n >= MacroNumberCount) {
        return nullptr;
    }
    const MacroDirectoryEntry& entry = s.macroDirectory[static_cast<std::size_t>(n)];
    // A position recorded by the other step points into another text.
    if (entry.ordinal < 0 || entry.recordedInStep != s.step) {
        return nullptr;
    }
    return &entry;
}

void translateMacroCall(TranslationState& s, int c) {
    writeChar(s, c);
    const int n = readNumber(s);
    writeNumber(s, n);
    const MacroDirectoryEntry* entry = definedMacro(s, n);
    // A call of the macro from within its own body would repeat the run
    // without end; a recursive body calling itself several times would make
    // every level of nesting multiply the work. Chains of different macros
    // multiply it too, up to the depth and the budget of the dry runs.
    if (entry == nullptr || s.expansionTooLarge || s.dryRunDepth >= MaxDryRunDepth ||
        s.inDryRun[static_cast<std::size_t>(n)]) {
        return;
    }
    MacroRecord& record = s.macroRecords[static_cast<std::size_t>(entry->ordinal)];
    // A call from beyond the tenth part has no part number to record.
    const bool recorded = s.currentPart < PartCount;
    if (recorded) {
        recordFirstCaller(s, record);
    }
    if (dryRun(s, n, *entry) && recorded) {
        record.drumState = static_cast<std::int8_t>(DrumUnknown);
    }
}

}  // namespace converter
