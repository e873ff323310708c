// The set of the shown reports' keys: found again after probing past taken
// slots, around the end of the table too, emptied between runs, and never
// stuck when it is full.
#include "core/report_key_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace {

constexpr std::uint64_t LastSlot = ReportKeySet::Slots - 1;

TEST(ReportKeySet, KeysOfOneSlotAreFoundPastEachOtherAndAroundTheEnd) {
    auto set = std::make_unique<ReportKeySet>();
    // Three keys that all start at the last slot, and one at the first that
    // the third has taken.
    const std::uint64_t keys[] = {LastSlot, LastSlot + ReportKeySet::Slots,
                                  LastSlot + 2 * ReportKeySet::Slots, ReportKeySet::Slots};
    for (const std::uint64_t key : keys) {
        EXPECT_FALSE(set->contains(key)) << key;
        EXPECT_TRUE(set->insert(key)) << key;
    }
    for (const std::uint64_t key : keys) {
        EXPECT_TRUE(set->contains(key)) << key;
        EXPECT_FALSE(set->insert(key)) << key;
    }
    EXPECT_FALSE(set->contains(LastSlot + 3 * ReportKeySet::Slots));
    set->clear();
    for (const std::uint64_t key : keys) {
        EXPECT_FALSE(set->contains(key)) << key;
    }
}

TEST(ReportKeySet, TheKeyZeroIsAKeyLikeAnyOther) {
    auto set = std::make_unique<ReportKeySet>();
    EXPECT_FALSE(set->contains(0));
    EXPECT_TRUE(set->insert(0));
    EXPECT_TRUE(set->contains(0));
    EXPECT_FALSE(set->insert(0));
}

TEST(ReportKeySet, AFullTableTakesNewKeysForUnseenAndEndsEveryLookUp) {
    auto set = std::make_unique<ReportKeySet>();
    for (std::uint64_t key = 1; key <= ReportKeySet::Slots + 10; ++key) {
        EXPECT_TRUE(set->insert(key * 7919)) << key;
    }
    EXPECT_TRUE(set->contains(7919));
    EXPECT_FALSE(set->contains(3));
    EXPECT_TRUE(set->insert(3));
}

}  // namespace
