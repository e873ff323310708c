// The part of a report's line that the tools' formats carry.
#include "core/source_excerpt.h"

#include <algorithm>

namespace {

// The bytes after the first of a UTF-8 sequence; more than three of them in
// a row belong to no character and may then be cut anywhere.
constexpr int MaxContinuationBytes = 3;

bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

ExcerptSpan excerptAround(std::string_view line, std::int32_t column) {
    const std::size_t size = line.size();
    if (size <= MaxSourceExcerpt) {
        return {0, size};
    }
    const std::size_t at = column > 0 ? std::min(static_cast<std::size_t>(column - 1), size) : 0;
    std::size_t start = at > ExcerptBytesBefore ? at - ExcerptBytesBefore : 0;
    std::size_t end = std::min(size, start + MaxSourceExcerpt);
    // Near the line's end the room left is filled from before the place.
    start = end - MaxSourceExcerpt;
    for (int step = 0; step < MaxContinuationBytes && start < at && isContinuation(line[start]);
         ++step) {
        ++start;
    }
    for (int step = 0;
         step < MaxContinuationBytes && end > start && end < size && isContinuation(line[end]);
         ++step) {
        --end;
    }
    return {start, end - start};
}

void setPlaceSource(ReportPlace& place, std::string_view line) {
    const ExcerptSpan span = excerptAround(line, place.column);
    place.source.assign(line.substr(span.offset, span.length));
    place.sourceOffset = static_cast<std::int32_t>(span.offset);
    place.lineLength = static_cast<std::int32_t>(line.size());
}
