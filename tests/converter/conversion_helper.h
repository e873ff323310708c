// Runs both translation steps on a text in memory, as the program does.
#pragma once

#include <string>
#include <string_view>

#include "converter/translation_state.h"
#include "converter/translation_steps.h"

struct Conversion {
    std::string temporary;    // the text after step 1
    std::string destination;  // the text after step 2
    std::string console;      // what both steps printed
};

inline Conversion convertText(std::string_view source) {
    Conversion result;
    converter::TranslationState state;
    state.console.capture = &result.console;
    result.temporary = converter::runStep1(state, source);
    result.console += "|";
    result.destination = converter::runStep2(state, result.temporary);
    return result;
}
