// libFuzzer target: the converter's two translation steps on one Tev text.
// Besides what the sanitizers catch, the converted text must stay within a
// fixed multiple of the source, as the converter's memory bound relies on,
// and the console within its reports' cap and a letter or two per byte.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "converter/converter_reports.h"
#include "converter/translation_state.h"
#include "converter/translation_steps.h"

namespace {

// No Tev command grows by more than this when converted.
constexpr std::size_t MaxGrowth = 16;
constexpr std::size_t GrowthAllowance = 1024;
// A report line is a line number, a character and a short text; the
// statement letters and "#x" of both steps add at most four bytes per byte.
constexpr std::size_t ReportBytes = 64;
constexpr std::size_t ConsolePerSourceByte = 4;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    std::string console;
    converter::TranslationState state;
    state.console.capture = &console;
    const std::string temporary = converter::runStep1(state, source);
    const std::string converted = converter::runStep2(state, temporary);
    converter::reportOmitted(state);
    const std::size_t consoleBound =
        converter::MaxShownReports * ReportBytes + ConsolePerSourceByte * size + GrowthAllowance;
    if (console.size() > consoleBound) {
        std::fprintf(stderr, "a source of %zu bytes printed %zu bytes\n", size, console.size());
        std::abort();
    }
    const std::size_t bound = MaxGrowth * size + GrowthAllowance;
    if (temporary.size() > bound || converted.size() > bound) {
        std::fprintf(stderr, "a source of %zu bytes grew to %zu and %zu\n", size, temporary.size(),
                     converted.size());
        std::abort();
    }
    return 0;
}
