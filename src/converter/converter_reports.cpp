// The converter's reports and the bound on dry runs.
#include "converter/converter_reports.h"

#include <algorithm>

#include "converter/converter_messages.h"

namespace converter {

// Two limits on a translation are kept in the shared state: reports are counted past
// MaxShownReports though no longer shown, and dry runs draw on a budget of characters until it is
// exceeded once.
std::size_t dryRunBudgetFor(std::size_t sourceLength) {
    return std::max(MinDryRunBudget, DryRunBudgetPerSourceByte * sourceLength);
}

bool beginReport(TranslationState& s) {
    // With 1000 shown, report 1001 gives false, yet it is counted for reportOmitted.
    ++s.reports;
    return s.reports <= MaxShownReports;
}

void reportOmitted(const TranslationState& s) {
    if (s.reports <= MaxShownReports) {
        return;
    }
    s.console.write(OmittedPrefix);
    s.console.writeNumber(s.reports - MaxShownReports);
    s.console.write(OmittedSuffix);
}

void chargeDryRun(TranslationState& s, std::size_t characters) {
    if (s.expansionTooLarge) {
        return;
    }
    if (characters > s.dryRunBudget) {
        // Subtracting the larger size_t would wrap round to a huge budget.
        s.dryRunBudget = 0;
        s.expansionTooLarge = true;
        s.console.write(ExpansionTooLargeText);
        return;
    }
    s.dryRunBudget -= characters;
}

}  // namespace converter
