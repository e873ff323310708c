// The events of a song as text: one line per event, per track in the order of
// the file, for musicians (text, raw bytes) and for tools (JSON lines).
#pragma once

#include <string>

#include "listing/event_sources.h"
#include "listing/smf_reader.h"

enum class ListingForm {
    Text,  // notes paired, events named
    Raw,   // every event with its bytes as the file holds them
    Json,  // one JSON object per line, notes paired
};

// The whole listing; sources, when given, adds the source position of each
// event that has one.
std::string listEvents(const SmfSong& song, ListingForm form, const EventSources* sources);

// The readable form of one event ("Control 7 Volume 100"); firstTrack names a
// sequence name meta event the song's title.
std::string describeEvent(const SmfEvent& e, bool firstTrack);
