// The merge of the store's streams into one track chunk.
#include "output/stream_merge.h"

#include <algorithm>

#include "core/midi_vocabulary.h"
#include "output/source_map.h"

namespace {

bool isNoteOn(const StreamEvent& e) {
    return e.complete && midi::kindOf(e.status) == midi::NoteOn && e.size() == 2 &&
           e.data()[1] != 0;
}

// A note-off (either form) of the key and channel that the note-on strikes.
bool endsNote(const StreamEvent& e, const StreamEvent& noteOn) {
    if (!e.complete || e.size() != 2 ||
        (e.status & midi::ChannelMask) != (noteOn.status & midi::ChannelMask) ||
        e.data()[0] != noteOn.data()[0]) {
        return false;
    }
    return midi::kindOf(e.status) == midi::NoteOff ||
           (midi::kindOf(e.status) == midi::NoteOn && e.data()[1] == 0);
}

// The delta from the last written event; a gap too long for the file is
// cut to one more than the longest, which the chunk writer reports.
std::int32_t gap(std::int64_t from, std::int64_t to) {
    return static_cast<std::int32_t>(
        std::min<std::int64_t>(to - from, std::int64_t{MaxQuantity} + 1));
}

}  // namespace

// The streams are merged by the absolute times of their events (see
// chooseNextStream for the order at equal times).
void StreamMerge::writeEvents(int outputTrack) {
    track = static_cast<std::int16_t>(outputTrack);
    if (sourceMap != nullptr) {
        sourceMap->chunks.emplace_back();
    }
    start();
    mergeStreams();
    writeEndOfTrack();
}

bool StreamMerge::mayHoldEventsOfChunk(int stream) const {
    return track == EveryTrack || stream < InternalTrackCount ||
           stream == PartStreamBase - 1 + track;
}

// Only the streams that still hold events are compared, in increasing stream
// order, so that the lower stream wins at equal times. A part's chunk leaves
// out the other parts' own streams: none of their events can be written
// there, and they cannot change the order of those that are (one of them is
// first among equal times only when no internal track is due then, and the
// part's own event due with it then comes first or next anyway).
void StreamMerge::start() {
    activeCount = 0;
    nextTime.fill(0);
    tags.fill(0);
    lastWritten = 0;
    latestEnd = 0;
    partEnd = 0;
    for (int k = 0; k < StreamCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        StreamCursor& cursor = cursors[i];
        cursor.rewind();
        if (cursor.holdsRecords() && mayHoldEventsOfChunk(k)) {
            nextRecord[i] = 0;
            const std::int32_t delta = cursor.readRecord(tags[i], nextEvent[i]);
            if (delta >= 0) {
                active[activeCount++] = static_cast<std::int16_t>(k);
            }
            nextTime[i] = delta;
        }
    }
}

// Of the events due first the one in the lowest-numbered stream comes first,
// except that a note-off goes before a strike of its own key and channel at
// the same tick: a chord or split strikes from an internal track, which
// would otherwise come before the part's own note-off of the key and have
// that note-off end the new note at once.
std::size_t StreamMerge::chooseNextStream() const {
    std::size_t slot = 0;
    std::int64_t due = nextTime[static_cast<std::size_t>(active[0])];
    for (std::size_t a = 1; a < activeCount; ++a) {
        const std::int64_t t = nextTime[static_cast<std::size_t>(active[a])];
        if (t < due) {
            due = t;
            slot = a;
        }
    }
    const StreamEvent& first = nextEvent[static_cast<std::size_t>(active[slot])];
    if (!isNoteOn(first)) {
        return slot;
    }
    for (std::size_t a = slot + 1; a < activeCount; ++a) {
        const auto k = static_cast<std::size_t>(active[a]);
        if (nextTime[k] == due && endsNote(nextEvent[k], first)) {
            return a;
        }
    }
    return slot;
}

void StreamMerge::mergeStreams() {
    const int ownStream = track > 0 ? PartStreamBase - 1 + track : -1;
    while (activeCount > 0) {
        const std::size_t slot = activeCount == 1 ? 0 : chooseNextStream();
        const int chosen = active[slot];
        const auto c = static_cast<std::size_t>(chosen);
        StreamEvent& e = nextEvent[c];
        const bool selected = track == EveryTrack || tags[c] == track;
        if (e.complete && selected && isWrittenKind(e.status)) {
            chunks.writeEvent(gap(lastWritten, nextTime[c]), e.status, e.data(), e.size());
            lastWritten = nextTime[c];
            if (sourceMap != nullptr) {
                sourceMap->chunks.back().push_back(recordSpot(*sourceMap, chosen, nextRecord[c]));
            }
        }
        std::int32_t delta = -1;
        if (e.complete) {
            // The records copied at once would pass their places by.
            if (activeCount == 1 && sourceMap == nullptr) {
                copyRecordsInPage(chosen);
            }
            delta = cursors[c].readRecord(tags[c], e);
            ++nextRecord[c];
        }
        if (delta >= 0) {
            nextTime[c] += delta;
            continue;
        }
        std::copy(active.begin() + static_cast<std::ptrdiff_t>(slot + 1),
                  active.begin() + static_cast<std::ptrdiff_t>(activeCount),
                  active.begin() + static_cast<std::ptrdiff_t>(slot));
        --activeCount;
        latestEnd = std::max(latestEnd, nextTime[c]);
        if (chosen == ownStream) {
            partEnd = nextTime[c];
        }
    }
}

// What the merge would do with each record that follows in the page when the
// stream is the only one left: take it next, and write it if it is the
// chunk's. Done here at once, record by record, without holding it back.
void StreamMerge::copyRecordsInPage(int stream) {
    const auto k = static_cast<std::size_t>(stream);
    StreamCursor& cursor = cursors[k];
    std::int64_t& time = nextTime[k];
    // A part's record that is written right after the one before it is, byte
    // for byte, what goes to the file: its delta, its status and its data.
    // Runs of such records with a one-byte delta and a channel message are
    // copied as they stand.
    const bool copiedAsTheyStand =
        stream >= PartStreamBase && (track == EveryTrack || partTrackOf(stream) == track);
    PageRecord r;
    for (;;) {
        if (copiedAsTheyStand && time == lastWritten) {
            if (copyChannelMessageRun(stream) > 0) {
                tags[k] = partTrackOf(stream);
                lastWritten = time;
            }
        }
        if (!cursor.findRecordInPage(r)) {
            return;
        }
        cursor.skipInPage(r.used);
        tags[k] = r.tag;
        time += r.delta;
        if ((track == EveryTrack || r.tag == track) && isWrittenKind(r.status)) {
            chunks.writeEvent(gap(lastWritten, time), r.status, r.data,
                              static_cast<std::size_t>(r.size));
            lastWritten = time;
        }
    }
}

std::int32_t StreamMerge::copyChannelMessageRun(int stream) {
    const auto k = static_cast<std::size_t>(stream);
    StreamCursor& cursor = cursors[k];
    const std::int32_t available = cursor.bytesLeftInPage();
    const std::uint8_t* bytes = cursor.bytesInPage();
    std::int32_t used = 0;
    // Summed apart from the stream's time, which the loop would otherwise
    // store at every record.
    std::int64_t ticks = 0;
    while (used + 2 < available) {
        const std::uint8_t delta = bytes[used];
        const std::uint8_t status = bytes[used + 1];
        if (midi::isStatus(delta) || !midi::isChannelStatus(status)) {
            break;
        }
        // Program change and channel pressure carry one data byte.
        const std::int32_t size = (status & 0xE0) == midi::ProgramChange ? 3 : 4;
        if (used + size > available) {
            break;
        }
        ticks += delta;
        used += size;
    }
    nextTime[k] += ticks;
    if (used > 0) {
        chunks.writeAsTheyStand(bytes, used);
        cursor.skipInPage(used);
    }
    return used;
}

// Format 0 ends with the last stream to end; a part's chunk at the part's end
// (its trailing rests included) or after its last event, whichever is later;
// the conductor's right after its last event.
void StreamMerge::writeEndOfTrack() {
    std::int64_t endTime = lastWritten;
    if (track == EveryTrack) {
        endTime = std::max(lastWritten, latestEnd);
    } else if (track > 0) {
        endTime = std::max(lastWritten, partEnd);
    }
    chunks.writeEndOfTrack(gap(lastWritten, endTime));
    if (sourceMap != nullptr) {
        sourceMap->chunks.back().emplace_back();
    }
}
