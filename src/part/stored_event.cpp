// Cancellation of events already in the track store.
#include "part/stored_event.h"

#include "part/event_sink.h"
#include "part/song_context.h"

namespace {

// The writer of a stream. A part's own stream is written only by the part in
// the song's table: a track split's working copy sends its events to the
// internal tracks, so the table's writer knows the stream's current page.
TrackWriter* writerOf(SongContext& song, int stream) {
    if (stream >= 0 && stream < InternalTrackCount) {
        return &song.internalTracks[static_cast<std::size_t>(stream)];
    }
    if (stream >= PartStreamBase && stream < StreamCount) {
        return &song.parts[static_cast<std::size_t>(stream - PartStreamBase)];
    }
    return nullptr;
}

}  // namespace

StoredEventRef storedEventAt(const EventSink& sink, int stream) {
    if (writerOf(*sink.song, stream) == nullptr) {
        return StoredEventRef{NoStoredStream, 0};
    }
    // A part's own stream takes events only from the sink's own stream.
    const TrackWriter& source = stream >= PartStreamBase && sink.ownStream != nullptr
                                    ? *sink.ownStream
                                    : *writerOf(*sink.song, stream);
    return StoredEventRef{static_cast<std::uint8_t>(stream), source.lastEventPos};
}

void cancelStoredEvent(SongContext& song, const StoredEventRef& ref) {
    if (TrackWriter* writer = writerOf(song, ref.track)) {
        writer->patchByte(0, ref.eventPos);
    }
}

void restoreStoredEvent(SongContext& song, const StoredEventRef& ref, std::uint8_t status) {
    if (TrackWriter* writer = writerOf(song, ref.track)) {
        writer->patchByte(status, ref.eventPos);
    }
}
