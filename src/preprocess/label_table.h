// The labels of the source with their work-file positions (filled by pass 1)
// and the jump counters of pass 2.
#pragma once

#include <array>
#include <cstdint>

constexpr int MaxLabels = 32;
constexpr std::size_t LabelNameSize = 40;  // 39 characters and the zero
constexpr int MaxJumpCounters = 32;

struct LabelEntry {
    std::array<char, LabelNameSize> name{};
    std::int32_t position = 0;  // work-file offset of the statement after the label
};

struct JumpCounter {
    std::int16_t remaining = 0;
    std::int32_t position = 0;  // work-file offset of the jump statement
};

struct LabelTable {
    std::array<LabelEntry, MaxLabels> labels{};
    std::uint16_t labelCount = 0;
    std::array<JumpCounter, MaxJumpCounters> jumpCounters{};
    std::uint16_t jumpCount = 0;
};
