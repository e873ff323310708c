// Macro calls in part statements: the call is written as it stands, the
// first caller's state is recorded for the macro's body, and a dry run over
// the body brings the part state to where the macro leaves it.
#pragma once

#include "converter/translation_state.h"

namespace converter {

// Translates the call whose letter c has just been read.
void translateMacroCall(TranslationState& s, int c);

// The directory entry of macro number n when it was defined earlier in the
// text being read, else nullptr.
const MacroDirectoryEntry* definedMacro(const TranslationState& s, int n);

}  // namespace converter
