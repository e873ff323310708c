// The J statement: repeat jumps to labels.
#include "song/jump_statement.h"

#include <array>

#include "core/diagnostics.h"
#include "core/run_settings.h"
#include "core/run_state.h"
#include "preprocess/label_table.h"
#include "song/statement_table.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

// The counter of the jump statement at position, taken from the free ones
// with count when the statement is met for the first time; null when all
// are in use (error 32).
JumpCounter* counterFor(LabelTable& table, std::int32_t position, std::int16_t count) {
    for (std::size_t i = 0; i < table.jumpCount; ++i) {
        JumpCounter& counter = table.jumpCounters[i];
        if (counter.position == position) {
            // Once run out a counter stays so; stopping at 0 keeps one that is
            // passed again and again (inside an outer repeat) from wrapping
            // round to a count that jumps.
            if (counter.remaining > 0) {
                --counter.remaining;
            }
            return &counter;
        }
    }
    if (table.jumpCount >= MaxJumpCounters) {
        reportError(ErrorCode::TooMany);
        return nullptr;
    }
    JumpCounter& counter = table.jumpCounters[table.jumpCount++];
    counter.position = position;
    counter.remaining = count == 0 ? std::int16_t{1} : count;
    return &counter;
}

const LabelEntry* findLabel(const LabelTable& table, const char* name) {
    for (std::size_t i = 0; i < table.labelCount && i < table.labels.size(); ++i) {
        if (equalIgnoringAsciiCase(table.labels[i].name.data(), name)) {
            return &table.labels[i];
        }
    }
    return nullptr;
}

}  // namespace

std::int16_t handleJump(SongContext&, TempStream& in) {
    const std::int16_t count = readNumber(in);
    if (count == NoNumber) {
        reportError(ErrorCode::MissingNumber);
        skipStatement(in);
        return 0;
    }
    accept(in, ',');
    LabelTable* table = runState.labelTable;
    if (table == nullptr) {
        skipStatement(in);
        return 0;
    }
    // The place just after the count tells this jump statement from every
    // other, also when the reading comes back to it.
    JumpCounter* counter = counterFor(*table, in.tell(), count);
    std::array<char, LabelNameSize> name{};
    readWord(in, name.data(), name.size());
    if (counter != nullptr && counter->remaining > 0) {
        if (const LabelEntry* label = findLabel(*table, name.data())) {
            in.readAgainFrom(label->position);
            return 0;
        }
        reportError(ErrorCode::LabelNotFound, name.data());
    }
    skipStatement(in);
    return 0;
}
