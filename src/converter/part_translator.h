// The part translator: rewrites the commands of a Tev part statement,
// character by character, into the target dialect.
#pragma once

#include "converter/translation_state.h"

namespace converter {

// Translates from the current input position up to and including the next
// ';' (or to the end of the input, which is reported on the console).
void translatePartBody(TranslationState& s);

// The Tev volume n as the target dialect's volume for the current part.
int convertVolume(const TranslationState& s, int n);

}  // namespace converter
