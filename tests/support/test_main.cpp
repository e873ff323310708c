// The main of the compiler's test programs: the stages are connected as the
// program connects them before any test runs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "driver/pipeline.h"

int main(int argc, char** argv) {
    // The cases expect the colour sequences, whatever the caller's shell holds.
    ::unsetenv("NO_COLOR");
    // And the original texts, whatever language it asks for.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        ::unsetenv(name);
    }
    installStageHooks();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
