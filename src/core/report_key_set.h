// The keys of the reports a run has shown: a hash of what each said and where.
// Every report made again at a shown place is looked up here (tens of
// millions in a run whose repeats read a faulty bar again and again), so the
// set is a table of fixed size with open addressing, not a node per key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class ReportKeySet {
  public:
    // A power of two, at least twice the most keys a run keeps (one per
    // shown report, MaxShownReports), so that probes stay short.
    static constexpr std::size_t Slots = 2048;

    bool contains(std::uint64_t key) const {
        const std::uint64_t stored = storedForm(key);
        for (std::size_t i = key & Mask;; i = (i + 1) & Mask) {
            if (slots_[i] == stored) {
                return true;
            }
            if (slots_[i] == Empty) {
                return false;
            }
        }
    }

    // False when the key was there already. A full table keeps no more
    // keys and takes every new one for unseen.
    bool insert(std::uint64_t key) {
        const std::uint64_t stored = storedForm(key);
        std::size_t i = key & Mask;
        for (; slots_[i] != Empty; i = (i + 1) & Mask) {
            if (slots_[i] == stored) {
                return false;
            }
        }
        if (count_ + 1 < Slots) {
            slots_[i] = stored;
            ++count_;
        }
        return true;
    }

    void clear() {
        if (count_ != 0) {
            slots_.fill(Empty);
            count_ = 0;
        }
    }

  private:
    static constexpr std::size_t Mask = Slots - 1;
    static constexpr std::uint64_t Empty = 0;
    static_assert((Slots & Mask) == 0);

    // 0 marks a free slot: the key 0 is kept as 1, a collision of two keys
    // out of 2^64.
    static std::uint64_t storedForm(std::uint64_t key) { return key == Empty ? 1 : key; }

    std::array<std::uint64_t, Slots> slots_{};
    std::size_t count_ = 0;
};
