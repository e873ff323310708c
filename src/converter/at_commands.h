// The '@' commands of the part translator, voice changes among them.
#pragma once

#include "converter/translation_state.h"

namespace converter {

// Translates the command whose '@' has just been read.
void translateAtCommand(TranslationState& s);

// A voice change to Tev voice n (NoNumber when none was given).
void translateVoiceChange(TranslationState& s, int n);

}  // namespace converter
