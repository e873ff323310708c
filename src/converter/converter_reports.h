// The converter's reports (an unknown command, a part statement cut off by
// the end of the file) and the bound on the work of macro dry runs. A few
// hundred bytes of macros calling each other can ask for millions of dry
// runs: the console shows the first reports and the number of the rest, and
// the dry runs stop once they have read far more than any real source needs.
#pragma once

#include <cstddef>
#include <string_view>

#include "converter/translation_state.h"

namespace converter {

constexpr long MaxShownReports = 1000;

// Dry runs may read max(MinDryRunBudget, DryRunBudgetPerSourceByte * source
// length) characters in all, over both steps.
constexpr std::size_t DryRunBudgetPerSourceByte = 16;
std::size_t dryRunBudgetFor(std::size_t sourceLength);

// Counts a report and gives whether it is still shown.
bool beginReport(TranslationState& s);

// The line that gives the number of reports not shown, when there were any.
void reportOmitted(const TranslationState& s);

// Counts what a dry run has read; past the budget, the expansion is reported
// once and no further dry run is made.
void chargeDryRun(TranslationState& s, std::size_t characters);

}  // namespace converter
