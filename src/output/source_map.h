// Where in the source each event of the written file came from: gathered
// only when a run asks for it (the event listing, the piano roll), so that a
// plain run pays nothing but a test of a null pointer per event.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "output/track_store.h"
#include "source/file_stream.h"
#include "source/included_text.h"

// A line and a column as pass 2 reads them in the work file, both from 1 (0
// when the event has no command of its own: the end of a track), and the
// command's byte in the work file, which tells whether it came from an
// included file.
struct SourceSpot {
    std::int32_t line = 0;
    std::int32_t column = 0;
    std::int32_t workPosition = -1;
};

struct SourceMap {
    // Where the command or statement being read in pass 2 starts: every
    // record written meanwhile carries it.
    SourceSpot command;
    // Per stream of the store, per record in the order written.
    std::array<std::vector<SourceSpot>, StreamCount> records;
    // Per chunk of the written file, per event in the order written (the
    // end of the track included).
    std::vector<std::vector<SourceSpot>> chunks;
    // Where pass 1 copied the text of included files.
    IncludedText included;
};

// Notes the command's place for the record that stream is about to take.
inline void noteRecord(SourceMap& map, int stream) {
    map.records[static_cast<std::size_t>(stream)].push_back(map.command);
}

// The place of the stream's record of that number, unknown beyond its end.
inline SourceSpot recordSpot(const SourceMap& map, int stream, std::size_t record) {
    const std::vector<SourceSpot>& spots = map.records[static_cast<std::size_t>(stream)];
    return record < spots.size() ? spots[record] : SourceSpot{};
}

// The place of the byte the work file has just given.
inline SourceSpot lastByteSpot(TempStream& in) {
    return {in.lineNumber, in.sourceColumn(), in.tell() - 1};
}

// Marks that the command whose first byte the work file has just given
// starts here (nothing without a map).
inline void noteCommandStart(SourceMap* map, TempStream& in) {
    if (map != nullptr) {
        map->command = lastByteSpot(in);
    }
}
