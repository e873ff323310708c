// The song drawn as a piano roll in SVG: time across in bars, pitch up, one
// colour per track, the drums in a lane of their own.
#pragma once

#include <cstdint>
#include <string>

#include "listing/event_sources.h"
#include "listing/smf_reader.h"

// The layout's measures, in SVG user units (pixels at 100 %).
namespace piano_roll {
constexpr double QuarterWidth = 16;  // a 4/4 bar is 64 wide
constexpr double KeyHeight = 6;      // one semitone
constexpr double DrumRowHeight = 12;
constexpr double LeftMargin = 150;  // room for the drum names
// Far beyond any song (an hour of 4/4 at 240 is 3,600 bars), and still a
// picture a browser opens; a file whose times run further is not drawn.
constexpr std::int64_t MaxBars = 20000;
}  // namespace piano_roll

// The number of bars the picture of the song spans.
std::int64_t rollBars(const SmfSong& song);

// The whole SVG document. title heads the picture (the song's title when it
// has one, else this); sources, when given, adds the source position to the
// tooltip of each note.
std::string drawPianoRoll(const SmfSong& song, const std::string& title,
                          const EventSources* sources);
