// Cancellation of events already in the track store.
#pragma once

#include <cstdint>

#include "part/part_records.h"

class SongContext;
struct EventSink;

// The track of a reference whose event could not be stored (no free internal
// track): cancelling it does nothing.
constexpr std::uint8_t NoStoredStream = 0xFF;

// Where the event just written through sink lies, from the stream number
// that the emission gave (-1 when it failed) and that stream's writer.
StoredEventRef storedEventAt(const EventSink& sink, int stream);

// Turns the referenced event into a deleted one by patching its status byte
// to 0; the MIDI writer drops it and carries its delta to the next event.
// A reference to no stream is ignored.
void cancelStoredEvent(SongContext& song, const StoredEventRef& ref);

// Puts a cancelled event back by writing its status byte (channel included)
// again; on an event that was never cancelled this changes nothing.
void restoreStoredEvent(SongContext& song, const StoredEventRef& ref, std::uint8_t status);
