// libFuzzer target: the converter's two translation steps on one Tev text.
// Besides what the sanitizers catch, the converted text must stay within a
// fixed multiple of the source, as the converter's memory bound relies on.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "converter/translation_state.h"
#include "converter/translation_steps.h"

namespace {

// No Tev command grows by more than this when converted.
constexpr std::size_t MaxGrowth = 16;
constexpr std::size_t GrowthAllowance = 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    std::string console;
    converter::TranslationState state;
    state.console.capture = &console;
    const std::string temporary = converter::runStep1(state, source);
    const std::string converted = converter::runStep2(state, temporary);
    const std::size_t bound = MaxGrowth * size + GrowthAllowance;
    if (temporary.size() > bound || converted.size() > bound) {
        std::fprintf(stderr, "a source of %zu bytes grew to %zu and %zu\n", size, temporary.size(),
                     converted.size());
        std::abort();
    }
    return 0;
}
