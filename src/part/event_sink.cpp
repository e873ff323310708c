// Where an event of pass 2 goes: the stream that takes it, the channel it is
// sent on and the track of the MIDI file it belongs to.
#include "part/event_sink.h"

#include <array>

#include "core/diagnostics.h"
#include "core/midi_vocabulary.h"
#include "part/song_context.h"

namespace {

EventSink makeSink(SongContext& song, PartState& part, std::uint8_t outputTrack) {
    EventSink sink;
    sink.song = &song;
    sink.part = &part;
    // The sections of a split overlap in time, so none of them can be written
    // in order into the part's own stream.
    sink.ownStream = song.split.depth > 0 ? nullptr : &part;
    sink.channel = part.channel;
    sink.outputTrack = outputTrack;
    return sink;
}

}  // namespace

EventSink partSink(SongContext& song, PartState& part) {
    return makeSink(song, part, static_cast<std::uint8_t>(part.partIndex + 1));
}

EventSink conductorSink(SongContext& song, PartState& part) {
    return makeSink(song, part, ConductorTrack);
}

int emitEvent(const EventSink& sink, std::uint8_t* bytes, int length) {
    PartState& part = *sink.part;
    if (sink.ownStream == nullptr) {
        return emitEventAt(sink, part.time, bytes, length);
    }
    sink.ownStream->writeEvent(part.pendingDelta, bytes, length);
    part.pendingDelta = 0;
    return sink.ownStream->streamNumber;
}

int emitEventAt(const EventSink& sink, std::int32_t time, std::uint8_t* bytes, int length) {
    if (time < 0) {
        time = 0;
    }
    SongContext& song = *sink.song;
    const int t = findFreeInternalTrack(song, time);
    if (t < 0) {
        reportError(ErrorCode::NoFreeInternalTrack);
        return -1;
    }
    InternalTrack& track = song.internalTracks[static_cast<std::size_t>(t)];
    track.channel = sink.channel;
    track.outputTrack = sink.outputTrack;
    track.writeEvent(time - track.time, bytes, length);
    track.time = time;
    // Deleted events and placeholders carry only time; the conductor's events
    // belong to no part.
    if (length > 0 && midi::isStatus(bytes[0]) && sink.outputTrack != ConductorTrack &&
        sink.outputTrack <= PartCount) {
        song.placedEvents[static_cast<std::size_t>(sink.outputTrack - 1)] = true;
    }
    return t;
}

int findFreeInternalTrack(const SongContext& song, std::int32_t time) {
    for (int t = 0; t < InternalTrackCount; ++t) {
        if (song.internalTracks[static_cast<std::size_t>(t)].time <= time) {
            return t;
        }
    }
    return -1;
}

int emitNullEvent(const EventSink& sink) {
    std::uint8_t bytes[3] = {0x00, 0x00, 0x00};
    return emitEvent(sink, bytes, 3);
}

int emitNoteOff(const EventSink& sink, int note) {
    std::array<std::uint8_t, 3> bytes = midi::noteOffMessage(static_cast<std::uint8_t>(note));
    return emitEvent(sink, bytes.data(), 3);
}

int emitNoteOffAt(const EventSink& sink, std::int32_t time, int note) {
    std::array<std::uint8_t, 3> bytes = midi::noteOffMessage(static_cast<std::uint8_t>(note));
    return emitEventAt(sink, time, bytes.data(), 3);
}
