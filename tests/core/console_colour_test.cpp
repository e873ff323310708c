// The colour sequences of the console texts and NO_COLOR.
#include "core/console_colour.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

namespace {

TEST(ConsoleColourTest, NoColorLeavesOutEverySequence) {
    struct Case {
        const char* value;  // nullptr: unset
        bool coloured;
    } cases[] = {
        {nullptr, true},
        {"", true},  // set but empty: the convention asks for colour
        {"1", false},
        {"0", false},  // any value at all, even one that reads as "no"
    };
    for (const Case& c : cases) {
        c.value ? ::setenv("NO_COLOR", c.value, 1) : ::unsetenv("NO_COLOR");
        for (const char* sequence :
             {colour::Reset, colour::Highlight, colour::Include, colour::Name, colour::Figure}) {
            EXPECT_EQ(std::string(colourSequence(sequence)), c.coloured ? sequence : "")
                << (c.value ? c.value : "unset");
        }
    }
    ::unsetenv("NO_COLOR");
}

}  // namespace
