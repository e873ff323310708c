// The two translation steps, each a pass over a whole text statement by
// statement. Step 1 translates the part statements and records what macros
// need; step 2 translates the macro bodies and settles the statement kinds.
#pragma once

#include <string>
#include <string_view>

#include "converter/translation_state.h"

namespace converter {

// Runs step 1 or 2 from s.input into s.output, which the caller has set up
// (and finishes). The state carries over from step 1 to step 2 and must not
// be touched in between.
void runStep(TranslationState& s, int step);

// The same for texts in memory: both give the translated text.
std::string runStep1(TranslationState& s, std::string_view source);
std::string runStep2(TranslationState& s, std::string_view temporary);

}  // namespace converter
