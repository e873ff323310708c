// The part of a report's line that the tools' formats carry: the whole line
// when it is short, else a stretch around the place, so that a report on a
// line of megabytes stays a few hundred bytes long.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/report.h"

// A line longer than this is carried as an excerpt of at most this many bytes.
constexpr std::size_t MaxSourceExcerpt = 256;
// How much of the line before the place an excerpt keeps, where there is that
// much: as far back as the console's own excerpt reaches.
constexpr std::size_t ExcerptBytesBefore = 80;

struct ExcerptSpan {
    std::size_t offset = 0;  // bytes of the line before the excerpt
    std::size_t length = 0;  // bytes of the line in the excerpt
};

// The stretch of line that holds the byte at column (from 1; 0 for none),
// with what comes after it up to the excerpt's size (a highlight longer than
// that is cut there). A UTF-8 sequence is kept whole or left out, never split.
ExcerptSpan excerptAround(std::string_view line, std::int32_t column);

// Fills the place's source, sourceOffset and lineLength from its line, for
// the column the place already holds.
void setPlaceSource(ReportPlace& place, std::string_view line);
