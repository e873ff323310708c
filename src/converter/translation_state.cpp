// Initial values of the conversion state.
#include "converter/translation_state.h"

namespace converter {

TranslationState::TranslationState() {
    for (int i = FirstSsgPart; i <= LastSsgPart; ++i) {
        parts[static_cast<std::size_t>(i)].octaveOffset = 0;
    }
    parts[RhythmPart].octaveOffset = -2;
}

}  // namespace converter
