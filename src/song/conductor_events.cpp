// Events of the song-wide statements on the conductor track.
#include "song/conductor_events.h"

#include "part/event_emission.h"
#include "part/song_context.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

constexpr std::int16_t ConductorIndex = -1;

}  // namespace

int emitConductorEvent(SongContext& song, std::int32_t time, std::uint8_t* bytes, int length) {
    PartState& first = song.parts[0];
    song.currentPart = &first;
    const std::int16_t own = first.partIndex;
    first.partIndex = ConductorIndex;
    const int track = emitEventAt(song, time, bytes, length);
    first.partIndex = own;
    return track;
}

bool giveBackStatementEnd(TempStream& in, int ch) {
    if (in.atEnd) {
        return true;  // nothing was read, so nothing is given back
    }
    if (ch == ';' || ch == EndOfFileMark) {
        in.skip(-1);
        return true;
    }
    return false;
}
