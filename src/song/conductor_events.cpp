// Events of the song-wide statements on the conductor track.
#include "song/conductor_events.h"

#include "part/event_sink.h"
#include "part/song_context.h"
#include "source/file_stream.h"
#include "source/lexical.h"

int emitConductorEvent(SongContext& song, std::int32_t time, std::uint8_t* bytes, int length) {
    return emitEventAt(conductorSink(song, song.parts[0]), time, bytes, length);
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
