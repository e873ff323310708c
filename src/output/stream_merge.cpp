// The merge of the store's streams into one track chunk.
#include "output/stream_merge.h"

#include <algorithm>
#include <bit>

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

// A note-off (either form) of the key and channel of a strike.
bool endsStrike(const StreamEvent& e, std::uint8_t status, std::uint8_t key) {
    if (!e.complete || e.size() != 2 ||
        (e.status & midi::ChannelMask) != (status & midi::ChannelMask) || e.data()[0] != key) {
        return false;
    }
    return midi::kindOf(e.status) == midi::NoteOff ||
           (midi::kindOf(e.status) == midi::NoteOn && e.data()[1] == 0);
}

}  // namespace

// The streams are merged by the absolute times of their events (see
// chooseNextStream for the order at equal times).
void StreamMerge::writeEvents(int outputTrack) {
    track = static_cast<std::int16_t>(outputTrack);
    if (sourceMap != nullptr) {
        sourceMap->chunks.emplace_back();
    }
    if (eventsKept && track != EveryTrack) {
        replayKeptEvents();
    } else {
        start();
        mergeStreams();
    }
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
std::size_t StreamMerge::chooseNextStream(bool& struckFirst) const {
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
        struckFirst = false;
        return slot;
    }
    for (std::size_t a = slot + 1; a < activeCount; ++a) {
        const auto k = static_cast<std::size_t>(active[a]);
        if (nextTime[k] == due && endsNote(nextEvent[k], first)) {
            struckFirst = false;
            return a;
        }
    }
    struckFirst = true;
    return slot;
}

void StreamMerge::mergeStreams() {
    const int ownStream = track > 0 ? PartStreamBase - 1 + track : -1;
    while (activeCount > 0) {
        bool struckFirst = false;
        const std::size_t slot = activeCount > 1 ? chooseNextStream(struckFirst) : 0;
        const int chosen = active[slot];
        if (takeNext(chosen, activeCount == 1 ? NoLaterEvent : 0)) {
            continue;
        }
        std::copy(active.begin() + static_cast<std::ptrdiff_t>(slot + 1),
                  active.begin() + static_cast<std::ptrdiff_t>(activeCount),
                  active.begin() + static_cast<std::ptrdiff_t>(slot));
        --activeCount;
        const auto c = static_cast<std::size_t>(chosen);
        latestEnd = std::max(latestEnd, nextTime[c]);
        if (chosen == ownStream) {
            partEnd = nextTime[c];
        }
    }
}

[[gnu::always_inline]] inline bool StreamMerge::takeNext(int stream, std::int64_t copyBefore) {
    const auto c = static_cast<std::size_t>(stream);
    StreamEvent& e = nextEvent[c];
    const bool selected = track == EveryTrack || tags[c] == track;
    if (e.complete && selected && isWrittenKind(e.status)) {
        chunks.writeEvent(gap(lastWritten, nextTime[c]), e.status, e.data(), e.size());
        lastWritten = nextTime[c];
        if (sourceMap != nullptr) {
            sourceMap->chunks.back().push_back(recordSpot(*sourceMap, stream, nextRecord[c]));
        }
    }
    if (!e.complete) {
        return false;
    }
    // The records copied at once would pass their places by.
    if (sourceMap == nullptr && copyBefore > nextTime[c]) {
        if (copyBefore == NoLaterEvent) {
            copyRecordsInPage(stream);
        } else if (lastWritten == nextTime[c] && copyChannelMessageRun(stream, copyBefore) > 0) {
            lastWritten = nextTime[c];
        }
    }
    return advance(stream);
}

[[gnu::always_inline]] inline bool StreamMerge::advance(int stream) {
    const auto c = static_cast<std::size_t>(stream);
    const std::int32_t delta = cursors[c].readRecord(tags[c], nextEvent[c]);
    ++nextRecord[c];
    if (delta < 0) {
        return false;
    }
    nextTime[c] += delta;
    return true;
}

// The merge of the conductor's chunk, which takes the internal tracks alone,
// without writing. Every format 1 chunk merges the same internal tracks and
// its part's own stream besides, the highest, so the internal tracks' events
// come in this order for every chunk.
bool StreamMerge::keepInternalEvents(
    const std::array<std::uint16_t, StreamCount>& channelsWritten) {
    eventsKept = false;
    kept = {};
    keptBytes = 0;
    if (sourceMap != nullptr) {
        return false;
    }
    partsOnChannel.fill(0);
    for (int t = 1; t <= PartTrackCount; ++t) {
        const std::uint16_t channels =
            channelsWritten[static_cast<std::size_t>(PartStreamBase - 1 + t)];
        for (std::size_t channel = 0; channel < partsOnChannel.size(); ++channel) {
            if ((channels >> channel & 1u) != 0) {
                partsOnChannel[channel] |= 1u << (t - 1);
            }
        }
    }
    track = ConductorTrack;
    start();
    // The active streams stay ordered by the time of their next event and
    // then by number, so that the first is the one chooseNextStream finds
    // first, and the others due at its time follow it in the order it
    // searches them.
    const auto before = [&](std::int16_t a, std::int16_t b) {
        const std::int64_t ta = nextTime[static_cast<std::size_t>(a)];
        const std::int64_t tb = nextTime[static_cast<std::size_t>(b)];
        return ta < tb || (ta == tb && a < b);
    };
    std::sort(active.begin(), active.begin() + static_cast<std::ptrdiff_t>(activeCount), before);
    while (activeCount > 0) {
        const std::int64_t due = nextTime[static_cast<std::size_t>(active[0])];
        const StreamEvent& first = nextEvent[static_cast<std::size_t>(active[0])];
        std::size_t slot = 0;
        bool struckFirst = isNoteOn(first);
        if (struckFirst) {
            for (std::size_t a = 1;
                 a < activeCount && nextTime[static_cast<std::size_t>(active[a])] == due; ++a) {
                if (endsNote(nextEvent[static_cast<std::size_t>(active[a])], first)) {
                    slot = a;
                    struckFirst = false;
                    break;
                }
            }
        }
        const std::int16_t chosen = active[slot];
        if (!keep(chosen, struckFirst)) {
            kept = {};
            return false;
        }
        if (nextEvent[static_cast<std::size_t>(chosen)].complete && advance(chosen)) {
            // Later than before or as late: it moves back to its place.
            std::size_t a = slot;
            for (; a + 1 < activeCount && before(active[a + 1], chosen); ++a) {
                active[a] = active[a + 1];
            }
            active[a] = chosen;
            continue;
        }
        std::copy(active.begin() + static_cast<std::ptrdiff_t>(slot + 1),
                  active.begin() + static_cast<std::ptrdiff_t>(activeCount),
                  active.begin() + static_cast<std::ptrdiff_t>(slot));
        --activeCount;
    }
    eventsKept = true;
    return true;
}

// Events that are never written (incomplete, deleted, time-only) are left
// out: they cannot change where a part's own events go among the others. A
// strike that comes first at its tick is also kept, as OnlyStrike, for every
// other part whose own stream has channel messages on its channel.
bool StreamMerge::keep(int stream, bool struckFirst) {
    const auto c = static_cast<std::size_t>(stream);
    const StreamEvent& e = nextEvent[c];
    if (!e.complete || !isWrittenKind(e.status)) {
        return true;
    }
    if (tags[c] < 0 || tags[c] > PartTrackCount) {
        return false;
    }
    const std::size_t size = e.size();
    KeptEvent event;
    event.status = e.status;
    const bool inlineData = midi::isChannelStatus(e.status) &&
                            size == ((e.status & 0xE0) == midi::ProgramChange ? 1u : 2u);
    if (inlineData) {
        event.data[0] = e.data()[0];
        event.data[1] = size > 1 ? e.data()[1] : 0;
    } else {
        event.flags = KeptEvent::LongData;
    }
    event.flags |= struckFirst ? KeptEvent::StruckFirst : 0;
    const std::int64_t time = nextTime[c];
    if (!keepFor(tags[c], event, time, inlineData ? nullptr : &e)) {
        return false;
    }
    kept[static_cast<std::size_t>(tags[c])].holdsEvents = true;
    if (!struckFirst) {
        return true;
    }
    event.flags = KeptEvent::StruckFirst | KeptEvent::OnlyStrike;
    std::uint32_t others = partsOnChannel[e.status & midi::ChannelMask];
    if (tags[c] > 0) {
        others &= ~(1u << (tags[c] - 1));
    }
    for (; others != 0; others &= others - 1) {
        if (!keepFor(std::countr_zero(others) + 1, event, time, nullptr)) {
            return false;
        }
    }
    return true;
}

bool StreamMerge::keepFor(int outputTrack, const KeptEvent& event, std::int64_t time,
                          const StreamEvent* data) {
    KeptTrack& k = kept[static_cast<std::size_t>(outputTrack)];
    const std::int64_t delta = time - k.lastTime;
    const std::size_t bytes = sizeof(KeptEvent) + (data != nullptr ? 4 + data->size() : 0);
    if (delta > 0xFFFFFFFF || keptBytes + bytes > MaxKeptBytes) {
        return false;
    }
    keptBytes += bytes;
    k.events.push_back(event);
    k.events.back().delta = static_cast<std::uint32_t>(delta);
    k.lastTime = time;
    if (data != nullptr) {
        const auto length = static_cast<std::uint32_t>(data->size());
        for (int shift = 0; shift < 32; shift += 8) {
            k.longData.push_back(static_cast<std::uint8_t>(length >> shift));
        }
        k.longData.insert(k.longData.end(), data->data(), data->data() + data->size());
    }
    return true;
}

// Among the kept events the part's own stream, the highest, comes after them
// at equal times and before them when it is due earlier, as the merge would
// put it, except that its note-off of the key and channel of a strike that
// came first goes before that strike (see chooseNextStream).
void StreamMerge::replayKeptEvents() {
    lastWritten = 0;
    latestEnd = 0;
    partEnd = 0;
    activeCount = 0;
    const int own = PartStreamBase - 1 + track;
    const auto o = static_cast<std::size_t>(own);
    bool ownLeft = false;
    if (track > 0 && cursors[o].holdsRecords()) {
        cursors[o].rewind();
        nextRecord[o] = 0;
        const std::int32_t delta = cursors[o].readRecord(tags[o], nextEvent[o]);
        nextTime[o] = delta;
        ownLeft = delta >= 0;
    }
    std::int64_t time = 0;
    // Its records due before the next kept event are written as they stand.
    const auto takeOwn = [&] {
        if (!takeNext(own, time)) {
            ownLeft = false;
            partEnd = nextTime[o];
        }
    };
    const KeptTrack& k = kept[static_cast<std::size_t>(track)];
    const std::uint8_t* longBytes = k.longData.data();
    for (const KeptEvent& event : k.events) {
        time += event.delta;
        while (ownLeft && nextTime[o] < time) {
            takeOwn();
        }
        if ((event.flags & KeptEvent::StruckFirst) != 0) {
            while (ownLeft && nextTime[o] == time &&
                   endsStrike(nextEvent[o], event.status, event.data[0])) {
                takeOwn();
            }
        }
        if ((event.flags & KeptEvent::OnlyStrike) != 0) {
            continue;
        }
        if ((event.flags & KeptEvent::LongData) == 0) {
            chunks.writeEvent(gap(lastWritten, time), event.status, event.data.data(),
                              (event.status & 0xE0) == midi::ProgramChange ? 1 : 2);
            lastWritten = time;
            continue;
        }
        const std::uint32_t size = std::uint32_t{longBytes[0]} | std::uint32_t{longBytes[1]} << 8 |
                                   std::uint32_t{longBytes[2]} << 16 |
                                   std::uint32_t{longBytes[3]} << 24;
        chunks.writeEvent(gap(lastWritten, time), event.status, longBytes + 4, size);
        lastWritten = time;
        longBytes += 4 + size;
    }
    if (ownLeft) {
        active[activeCount++] = static_cast<std::int16_t>(own);
        mergeStreams();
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
            if (copyChannelMessageRun(stream, NoLaterEvent) > 0) {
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

std::int32_t StreamMerge::copyChannelMessageRun(int stream, std::int64_t before) {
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
        if (used + size > available || nextTime[k] + ticks + delta >= before) {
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
