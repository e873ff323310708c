// Where in the MML source each event of a compiled song came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SourcePosition {
    std::string file;
    std::int32_t line = 0;    // counted from 1; 0 when unknown
    std::int32_t column = 0;  // counted from 1

    bool known() const { return line > 0; }
};

// Per track of the written file, per event in the order of the track: the
// position of the command that made it.
struct EventSources {
    std::vector<std::vector<SourcePosition>> tracks;

    const SourcePosition* find(std::size_t track, std::size_t event) const {
        if (track >= tracks.size() || event >= tracks[track].size() ||
            !tracks[track][event].known()) {
            return nullptr;
        }
        return &tracks[track][event];
    }
};
