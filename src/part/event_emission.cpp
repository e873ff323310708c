// Where every MIDI message of pass 2 goes: the part's own stream at its
// current time, or a free internal track at an absolute time.
#include "part/event_emission.h"

#include "core/diagnostics.h"
#include "part/song_context.h"

int emitEvent(SongContext& song, std::uint8_t* bytes, int length) {
    PartState& part = *song.currentPart;
    // The sections of a split overlap in time, so none of them can be written
    // in order into the part's own stream.
    if (song.splitDepth > 0) {
        return emitEventAt(song, part.time, bytes, length);
    }
    part.writeEvent(part.pendingDelta, bytes, length);
    part.pendingDelta = 0;
    return part.streamNumber;
}

int emitEventAt(SongContext& song, std::int32_t time, std::uint8_t* bytes, int length) {
    if (time < 0) {
        time = 0;
    }
    const int t = findFreeInternalTrack(song, time);
    if (t < 0) {
        reportError(ErrorCode::NoFreeInternalTrack);
        return -1;
    }
    InternalTrack& track = song.internalTracks[static_cast<std::size_t>(t)];
    track.channel = song.currentPart->channel;
    track.partIndex = song.currentPart->partIndex;
    track.writeEvent(time - track.time, bytes, length);
    track.time = time;
    // Deleted events and placeholders carry only time; the conductor's events
    // (output track -1) belong to no part.
    if (length > 0 && bytes[0] >= 0x80 && track.partIndex >= 0 && track.partIndex < PartCount) {
        song.placedEvents[static_cast<std::size_t>(track.partIndex)] = true;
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

int emitNullEvent(SongContext& song) {
    std::uint8_t bytes[3] = {0x00, 0x00, 0x00};
    return emitEvent(song, bytes, 3);
}

int emitNoteOff(SongContext& song, int note) {
    std::uint8_t bytes[3] = {0x90, static_cast<std::uint8_t>(note), 0x00};
    return emitEvent(song, bytes, 3);
}
