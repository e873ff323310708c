// --lint: the mistakes that compile without a word, or with a message that
// does not say what was meant, found in the source as written.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/diagnostics.h"

// One finding: the bytes it points at and their line (from 1).
struct LintFinding {
    LintCode code;
    std::int32_t start = 0;
    std::int32_t length = 1;
    std::int32_t line = 1;
};

// The findings in a source text, in the order of their places. The text is
// read statement by statement as pass 1 reads it; only the main file is
// looked at, as written (macros and included files stay unexpanded).
std::vector<LintFinding> lintSource(std::string_view text);

// Reports the findings in the main file of the run (through its source
// reader, before pass 1 reads it).
void reportLintOfSource();
