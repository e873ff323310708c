// The colour escape sequences of the console texts.
#include "core/console_colour.h"

#include <optional>
#include <string>

#include "platform/system.h"

const char* colourSequence(const char* sequence) {
    // Asked every time: a test, or a program embedding the compiler, may
    // change the environment between runs.
    const std::optional<std::string> noColour = platform::environmentVariable("NO_COLOR");
    return noColour && !noColour->empty() ? "" : sequence;
}
