// The commands that join notes: & (extend the sounding notes), % (bend
// slur) and $ (portamento slur).
#include "control/note_connections.h"

#include <cstdint>

#include "control/control_emission.h"
#include "core/midi_vocabulary.h"
#include "core/run_settings.h"
#include "part/event_sink.h"
#include "part/song_context.h"
#include "part/stored_event.h"

namespace {

using midi::controller::PortamentoControl;
using midi::controller::PortamentoTime;

// The sounding note's stored note-off is replaced by one written now.
void endSoundingNoteNow(SongContext& song, PartState& part, SoundingNote& sounding) {
    cancelStoredEvent(song, StoredEventRef{sounding.track, sounding.eventPos});
    const EventSink sink = partSink(song, part);
    const StoredEventRef now = storedEventAt(sink, emitNoteOff(sink, sounding.note));
    sounding.track = now.track;
    sounding.eventPos = now.eventPos;
}

// The first sounding note is carried on by the next note, so its note-off
// goes. A chord's other notes cannot be carried on: they end now, where the
// next note starts, as '&' would end them, so that none is left sounding.
bool takeOverSoundingNotes(SongContext& song, PartState& part) {
    if (part.portamentoNoteOffPending || part.soundingCount == 0) {
        return false;
    }
    const SoundingNote& first = part.soundingNotes[0];
    cancelStoredEvent(song, StoredEventRef{first.track, first.eventPos});
    for (int i = 1; i < part.soundingCount; ++i) {
        endSoundingNoteNow(song, part, part.soundingNotes[static_cast<std::size_t>(i)]);
    }
    part.soundingCount = 1;
    return true;
}

void startPortamento(SongContext& song, PartState& part) {
    if (!part.portamentoTimeSent) {
        emitControl(partSink(song, part), PortamentoTime, part.portamentoTime);
        part.portamentoTimeSent = true;
    }
    emitControl(partSink(song, part), PortamentoControl, part.soundingNotes[0].note);
    part.portamentoNoteOffPending = true;
}

}  // namespace

void extendNotesCommand(SongContext& song, PartState& part, TempStream&, int) {
    for (int i = 0; i < part.soundingCount; ++i) {
        endSoundingNoteNow(song, part, part.soundingNotes[static_cast<std::size_t>(i)]);
    }
}

void bendSlurCommand(SongContext& song, PartState& part, TempStream&, int) {
    if (!takeOverSoundingNotes(song, part)) {
        return;
    }
    if (!settings().hasFlag(run_flags::percentPortamento)) {
        part.bendSlur = BendSlur::Pending;
        return;
    }
    // A portamento of time 0 for this one slur; the next '$' sends the
    // part's own portamento time again.
    emitControl(partSink(song, part), PortamentoTime, 0);
    part.portamentoTimeSent = true;
    startPortamento(song, part);
    part.portamentoTimeSent = false;
}

void portamentoSlurCommand(SongContext& song, PartState& part, TempStream&, int) {
    if (takeOverSoundingNotes(song, part)) {
        startPortamento(song, part);
    }
}
