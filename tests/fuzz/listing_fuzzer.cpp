// libFuzzer target: a MIDI file read for the event listing and the piano
// roll. Whatever the file holds, the reader reads nothing outside it and puts
// any damage at a byte within it; the listings and the picture of what was
// read come out without a fault, the raw listing with one line per event.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "listing/event_listing.h"
#include "listing/piano_roll.h"
#include "listing/smf_reader.h"

namespace {

constexpr std::size_t HeadingLines = 2;

[[noreturn]] void broken(const char* promise) {
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SmfSong song;
    const SmfProblem problem = readSmf(data, size, song);
    if (problem.code != ErrorCode::None && problem.offset > size) {
        broken("the damage lies within the file");
    }
    std::size_t events = 0;
    for (const SmfTrack& track : song.tracks) {
        events += track.events.size();
    }
    const std::string raw = listEvents(song, ListingForm::Raw, nullptr);
    if (static_cast<std::size_t>(std::count(raw.begin(), raw.end(), '\n')) !=
        HeadingLines + events) {
        broken("one raw line per event");
    }
    listEvents(song, ListingForm::Text, nullptr);
    listEvents(song, ListingForm::Json, nullptr);
    if (rollBars(song) <= piano_roll::MaxBars) {
        drawPianoRoll(song, "fuzz", nullptr);
    }
    return 0;
}
