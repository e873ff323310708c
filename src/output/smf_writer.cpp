// The Standard MIDI File writer: the store's streams merged by time into the
// track chunks of the output file.
#include "output/smf_writer.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "core/diagnostics.h"
#include "core/exit_status.h"
#include "core/fatal_stop.h"
#include "core/midi_vocabulary.h"
#include "core/run_settings.h"
#include "output/midi_quantity.h"
#include "output/source_map.h"
#include "source/file_stream.h"

namespace {

constexpr int PartTrackCount = 32;
constexpr int ConductorTrack = 0;
constexpr int EveryTrack = -1;

// Number of data bytes that follow a status of fixed size; -1 for the kinds
// whose data carry their own length.
int fixedDataBytes(std::uint8_t status) {
    if (status < 0x10) {
        return 2;  // deleted event or placeholder
    }
    if (!midi::isStatus(status)) {
        return 0;  // time-only event
    }
    if (status < midi::ProgramChange ||
        (midi::isChannelStatus(status) && status >= midi::PitchBend)) {
        return 2;
    }
    if (status < midi::PitchBend) {
        return 1;
    }
    switch (status) {
        case midi::SystemExclusive:
        case midi::EndOfExclusive:
        case midi::MetaEvent:
            return -1;
        case midi::TimeCodeQuarter:
        case midi::SongSelect:
            return 1;
        case midi::SongPosition:
            return 2;
        default:
            return 0;
    }
}

}  // namespace

SmfWriter::SmfWriter() : store(runSettings.trackStore), output(new (std::nothrow) FileStream) {}

SmfWriter::~SmfWriter() {
    delete runSettings.trackStore;
    runSettings.trackStore = nullptr;
    output.reset();
}

void SmfWriter::run() {
    const bool progress = runSettings.showsProgress();
    if (progress) {
        std::printf("\n%sを書き込んでいます...\n", runSettings.outputName.c_str());
    }
    if (!output || store == nullptr) {
        reportError(ErrorCode::OutOfMemory);
        return;
    }
    // Written beside the destination and put in its place only when whole:
    // a run that fails or is stopped leaves no cut file, and an older file of
    // that name stays as it was.
    if (output->createReplacing(runSettings.outputName) != 0) {
        return;
    }
    trackCount = 1;
    for (int k = 0; k < StreamCount; ++k) {
        bufferStart[static_cast<std::size_t>(k)] = store->buffer(k).data();
        readPointer[static_cast<std::size_t>(k)] = bufferStart[static_cast<std::size_t>(k)];
        startPosition[static_cast<std::size_t>(k)] =
            store->usedFlags[static_cast<std::size_t>(k)] != 0 ? store->findOwnedPage(k, 0) : -1;
    }
    if (runSettings.smfFormat != 0) {
        findTracks();
        writeHeader(1);
        int number = 1;
        outputTrack = ConductorTrack;
        writeTrack(number++);
        for (int t = 1; t <= PartTrackCount; ++t) {
            if (hasTrack[static_cast<std::size_t>(t)]) {
                outputTrack = static_cast<std::int16_t>(t);
                writeTrack(number++);
            }
        }
    } else {
        writeHeader(0);
        outputTrack = EveryTrack;
        writeTrack(1);
    }
    // A file with a fault reported while it was written (a gap too long for
    // it) is not put in place. One that could not be written out completely
    // ends the run like any other page that cannot be written. Neither is
    // announced as finished.
    if (lastErrorCode != 0) {
        return;
    }
    if (!output->commitReplacement()) {
        reportError(ErrorCode::CannotWriteWorkFile);
        stopProgram(exit_status::Fatal);
    }
    if (progress) {
        std::printf("MIDIデータ完成！\n");
    }
}

// A part gets a chunk when its own stream holds anything, or when an internal
// track holds an event for it (a part made only of chords, splits or events at
// absolute times has nothing in its own stream).
void SmfWriter::findTracks() {
    hasTrack.fill(false);
    for (int t = 1; t <= PartTrackCount; ++t) {
        hasTrack[static_cast<std::size_t>(t)] =
            startPosition[static_cast<std::size_t>(PartStreamBase - 1 + t)] >= 0;
    }
    for (int k = 0; k < InternalTrackCount; ++k) {
        readPosition[static_cast<std::size_t>(k)] = startPosition[static_cast<std::size_t>(k)];
        if (readPosition[static_cast<std::size_t>(k)] < 0) {
            continue;
        }
        std::int16_t tag = 0;
        Event e;
        while (readRecord(k, tag, e) >= 0) {
            if (!e.complete) {
                break;
            }
            if (isWrittenKind(e.status) && tag >= 1 && tag <= PartTrackCount) {
                hasTrack[static_cast<std::size_t>(tag)] = true;
            }
        }
    }
    trackCount = static_cast<std::int16_t>(1 + std::count(hasTrack.begin(), hasTrack.end(), true));
}

bool SmfWriter::mayHoldEventsOfChunk(int stream) const {
    return outputTrack == EveryTrack || stream < InternalTrackCount ||
           stream == PartStreamBase - 1 + outputTrack;
}

int SmfWriter::readByteFromNextPage(int stream) {
    const auto k = static_cast<std::size_t>(stream);
    if (readPosition[k] % StorePageSize == 0) {
        readPosition[k] = store->findOwnedPage(stream, readPosition[k]);
        if (readPosition[k] < 0) {
            return -1;
        }
        readPointer[k] = bufferStart[k];
        store->readPage(stream, readPosition[k]);
    }
    ++readPosition[k];
    if (store->endPositions[k] < readPosition[k]) {
        return -1;
    }
    return *readPointer[k]++;
}

std::int32_t SmfWriter::readQuantity(int stream) {
    std::int32_t value = 0;
    for (quantityBytes = 0; quantityBytes < MaxQuantityBytes;) {
        const int b = readByte(stream);
        if (b < 0) {
            return -1;
        }
        ++quantityBytes;
        value = value * 128 + (b & 0x7F);
        if ((b & 0x80) == 0) {
            break;
        }
    }
    return value;
}

std::int32_t SmfWriter::readEventHeader(int stream, std::int16_t& tag) {
    std::int16_t t = 0;
    if (stream >= PartStreamBase) {
        t = static_cast<std::int16_t>(stream - (PartStreamBase - 1));
    } else {
        const int b = readByte(stream);
        if (b < 0) {
            return -1;
        }
        t = static_cast<std::int16_t>(b);
    }
    const std::int32_t delta = readQuantity(stream);
    if (delta >= 0) {
        tag = t;
    }
    return delta;
}

void SmfWriter::readEventBody(int stream, Event& e) {
    e.status = 0;
    e.isLong = true;
    e.longData.clear();
    e.complete = false;
    const int status = readByte(stream);
    if (status < 0) {
        return;
    }
    e.status = static_cast<std::uint8_t>(status);
    const int fixed = fixedDataBytes(e.status);
    int count = fixed;
    if (fixed < 0) {
        if (e.status == midi::MetaEvent) {
            const int type = readByte(stream);
            if (type < 0) {
                return;
            }
            e.longData.push_back(static_cast<std::uint8_t>(type));
        }
        const std::int32_t length = readQuantity(stream);
        if (length < 0) {
            return;
        }
        std::uint8_t quantity[MaxQuantityBytes];
        const int n = encodeQuantity(length, quantity);
        e.longData.insert(e.longData.end(), quantity, quantity + n);
        count = length;
    }
    for (int i = 0; i < count; ++i) {
        const int b = readByte(stream);
        if (b < 0) {
            return;  // the stream ended inside the event: it is not written
        }
        e.longData.push_back(static_cast<std::uint8_t>(b));
    }
    e.complete = true;
}

[[gnu::always_inline]] inline std::int32_t SmfWriter::readRecord(int stream, std::int16_t& tag,
                                                                 Event& e) {
    std::int32_t delta = 0;
    if (readRecordInPage(stream, delta, tag, e)) {
        return delta;
    }
    delta = readEventHeader(stream, tag);
    if (delta >= 0) {
        readEventBody(stream, e);
    }
    return delta;
}

std::int32_t SmfWriter::bytesLeftInPage(int stream) const {
    const auto k = static_cast<std::size_t>(stream);
    const std::int32_t position = readPosition[k];
    if (position % StorePageSize == 0) {
        return 0;  // the page is not loaded yet
    }
    return std::min(StorePageSize - position % StorePageSize, store->endPositions[k] - position);
}

bool SmfWriter::findRecordInPage(int stream, PageRecord& r) const {
    const std::int32_t available = bytesLeftInPage(stream);
    if (available <= 0) {
        return false;
    }
    const std::uint8_t* bytes = readPointer[static_cast<std::size_t>(stream)];
    r.tag = static_cast<std::int16_t>(stream - (PartStreamBase - 1));
    // A part's usual record: a one-byte delta and a three-byte channel message.
    if (stream >= PartStreamBase && available >= 4 && !midi::isStatus(bytes[0]) &&
        midi::isStatus(bytes[1]) &&
        (bytes[1] < midi::ProgramChange ||
         (bytes[1] >= midi::PitchBend && bytes[1] < midi::SystemExclusive))) {
        r.quantityBytes = 1;
        r.delta = bytes[0];
        r.status = bytes[1];
        r.size = 2;
        r.data = bytes + 2;
        r.used = 4;
        return true;
    }
    std::int32_t used = 0;
    if (stream < PartStreamBase) {
        if (used >= available) {
            return false;
        }
        r.tag = bytes[used++];
    }
    std::int32_t value = 0;
    int count = 0;
    while (count < MaxQuantityBytes) {
        if (used >= available) {
            return false;
        }
        const int b = bytes[used++];
        ++count;
        value = value * 128 + (b & 0x7F);
        if ((b & 0x80) == 0) {
            break;
        }
    }
    if (used >= available) {
        return false;
    }
    r.status = bytes[used++];
    r.size = fixedDataBytes(r.status);
    if (r.size < 0 || used + r.size > available) {
        return false;
    }
    r.quantityBytes = count;
    r.delta = value;
    r.data = bytes + used;
    r.used = used + r.size;
    return true;
}

[[gnu::always_inline]] inline bool SmfWriter::readRecordInPage(int stream, std::int32_t& delta,
                                                               std::int16_t& tag, Event& e) {
    PageRecord r;
    if (!findRecordInPage(stream, r)) {
        return false;
    }
    quantityBytes = static_cast<std::int16_t>(r.quantityBytes);
    tag = r.tag;
    delta = r.delta;
    e.status = r.status;
    e.isLong = false;
    e.shortCount = static_cast<std::uint8_t>(r.size);
    for (int i = 0; i < r.size; ++i) {
        e.shortData[static_cast<std::size_t>(i)] = r.data[i];
    }
    e.complete = true;
    const auto k = static_cast<std::size_t>(stream);
    readPosition[k] += r.used;
    readPointer[k] += r.used;
    return true;
}

// What the merge would do with each record that follows in the page when the
// stream is the only one left: take it next, and write it if it is the
// chunk's. Done here at once, record by record, without holding it back.
void SmfWriter::copyRecordsInPage(int stream, std::int16_t& tag, std::int64_t& time,
                                  std::int64_t& lastWritten) {
    const auto k = static_cast<std::size_t>(stream);
    // A part's record that is written right after the one before it is, byte
    // for byte, what goes to the file: its delta, its status and its data.
    // Runs of such records with a one-byte delta and a channel message are
    // copied as they stand.
    const bool copiedAsTheyStand =
        stream >= PartStreamBase &&
        (outputTrack == EveryTrack || stream - (PartStreamBase - 1) == outputTrack);
    PageRecord r;
    for (;;) {
        if (copiedAsTheyStand && time == lastWritten) {
            const std::int32_t used = copyChannelMessageRun(stream, time);
            if (used > 0) {
                quantityBytes = 1;
                tag = eventTag = static_cast<std::int16_t>(stream - (PartStreamBase - 1));
                lastWritten = time;
            }
        }
        if (!findRecordInPage(stream, r)) {
            return;
        }
        quantityBytes = static_cast<std::int16_t>(r.quantityBytes);
        readPosition[k] += r.used;
        readPointer[k] += r.used;
        tag = r.tag;
        eventTag = r.tag;
        time += r.delta;
        if ((outputTrack == EveryTrack || r.tag == outputTrack) && isWrittenKind(r.status)) {
            writeEventBytes(static_cast<std::int32_t>(std::min<std::int64_t>(
                                time - lastWritten, std::int64_t{MaxQuantity} + 1)),
                            r.status, r.data, static_cast<std::size_t>(r.size));
            lastWritten = time;
        }
    }
}

std::int32_t SmfWriter::copyChannelMessageRun(int stream, std::int64_t& time) {
    const auto k = static_cast<std::size_t>(stream);
    const std::int32_t available = bytesLeftInPage(stream);
    const std::uint8_t* bytes = readPointer[k];
    std::int32_t used = 0;
    // Summed apart from time: time may be one of this object's members.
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
    time += ticks;
    if (used > 0) {
        output->writeBytes(bytes, used);
        readPosition[k] += used;
        readPointer[k] += used;
    }
    return used;
}

// Deleted and time-only events only carry time. A lone data byte (0x20-0x7F)
// in status position is never stored; written to the file it would be read as
// running status, so it is carried like them.
bool SmfWriter::isWrittenKind(std::uint8_t status) const {
    return midi::isStatus(status);
}

void SmfWriter::writeHeader(int format) {
    const int tracks = format == 0 ? 1 : trackCount;
    if (runSettings.showsProgress()) {
        std::printf("Writing... ﾍｯﾀﾞ(ﾌｫｰﾏｯﾄ%d / %dﾄﾗｯｸ)\n", format, tracks);
    }
    const std::uint16_t division = static_cast<std::uint16_t>(runSettings.resolution);
    const std::uint8_t header[14] = {'M',
                                     'T',
                                     'h',
                                     'd',
                                     0,
                                     0,
                                     0,
                                     6,
                                     0,
                                     static_cast<std::uint8_t>(format),
                                     0,
                                     static_cast<std::uint8_t>(tracks),
                                     static_cast<std::uint8_t>(division >> 8),
                                     static_cast<std::uint8_t>(division & 0xFF)};
    for (std::uint8_t b : header) {
        writeByte(b);
    }
}

// Of the events due first the one in the lowest-numbered stream comes first,
// except that a note-off goes before a strike of its own key and channel at
// the same tick: a chord or split strikes from an internal track, which
// would otherwise come before the part's own note-off of the key and have
// that note-off end the new note at once.
std::size_t SmfWriter::chooseNextStream(
    const std::array<std::int16_t, StreamCount>& active, std::size_t activeCount,
    const std::array<std::int64_t, StreamCount>& nextTime) const {
    std::size_t slot = 0;
    std::int64_t due = nextTime[static_cast<std::size_t>(active[0])];
    for (std::size_t a = 1; a < activeCount; ++a) {
        const std::int64_t t = nextTime[static_cast<std::size_t>(active[a])];
        if (t < due) {
            due = t;
            slot = a;
        }
    }
    const Event& first = nextEvent[static_cast<std::size_t>(active[slot])];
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

bool SmfWriter::isNoteOn(const Event& e) {
    return e.complete && midi::kindOf(e.status) == midi::NoteOn && e.size() == 2 &&
           e.data()[1] != 0;
}

// A note-off (either form) of the key and channel that the note-on strikes.
bool SmfWriter::endsNote(const Event& e, const Event& noteOn) {
    if (!e.complete || e.size() != 2 ||
        (e.status & midi::ChannelMask) != (noteOn.status & midi::ChannelMask) ||
        e.data()[0] != noteOn.data()[0]) {
        return false;
    }
    return midi::kindOf(e.status) == midi::NoteOff ||
           (midi::kindOf(e.status) == midi::NoteOn && e.data()[1] == 0);
}

// The streams are merged by the absolute times of their events (see
// chooseNextStream for the order at equal times).
void SmfWriter::writeTrack(int number) {
    const bool progress = runSettings.showsProgress();
    if (progress) {
        std::printf("Writing... ﾄﾗｯｸ %d", number);
    }
    const std::int32_t lengthField = beginChunk();
    if (store->sourceMap != nullptr) {
        store->sourceMap->chunks.emplace_back();
    }
    Merge merge;
    startMerge(merge);
    mergeStreams(merge);
    writeEndOfTrack(merge);
    const std::int32_t length = finishChunk(lengthField);
    if (progress) {
        std::printf("(%ld bytes)\n", static_cast<long>(length));
    }
}

std::int32_t SmfWriter::beginChunk() {
    for (int k = 0; k < StreamCount; ++k) {
        readPointer[static_cast<std::size_t>(k)] = bufferStart[static_cast<std::size_t>(k)];
    }
    for (char c : {'M', 'T', 'r', 'k'}) {
        writeByte(c);
    }
    const std::int32_t lengthField = output->tell();
    for (int i = 0; i < 4; ++i) {
        writeByte(0);
    }
    return lengthField;
}

// Only the streams that still hold events are compared, in increasing stream
// order, so that the lower stream wins at equal times. A part's chunk leaves
// out the other parts' own streams: none of their events can be written
// there, and they cannot change the order of those that are (one of them is
// first among equal times only when no internal track is due then, and the
// part's own event due with it then comes first or next anyway).
void SmfWriter::startMerge(Merge& m) {
    for (int k = 0; k < StreamCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        readPosition[i] = startPosition[i];
        if (readPosition[i] >= 0 && mayHoldEventsOfChunk(k)) {
            nextRecord[i] = 0;
            const std::int32_t delta = readRecord(k, m.tags[i], nextEvent[i]);
            if (delta >= 0) {
                m.active[m.activeCount++] = static_cast<std::int16_t>(k);
            }
            m.nextTime[i] = delta;
        }
    }
}

void SmfWriter::mergeStreams(Merge& m) {
    const int ownStream = outputTrack > 0 ? PartStreamBase - 1 + outputTrack : -1;
    while (m.activeCount > 0) {
        const std::size_t slot =
            m.activeCount == 1 ? 0 : chooseNextStream(m.active, m.activeCount, m.nextTime);
        const int chosen = m.active[slot];
        const auto c = static_cast<std::size_t>(chosen);
        currentStream = static_cast<std::int16_t>(chosen);
        eventTag = m.tags[c];
        Event& e = nextEvent[c];
        const bool selected = outputTrack == EveryTrack || eventTag == outputTrack;
        if (e.complete && selected && isWrittenKind(e.status)) {
            writeEvent(static_cast<std::int32_t>(std::min<std::int64_t>(
                           m.nextTime[c] - m.lastWritten, std::int64_t{MaxQuantity} + 1)),
                       e);
            m.lastWritten = m.nextTime[c];
            if (store->sourceMap != nullptr) {
                store->sourceMap->chunks.back().push_back(
                    recordSpot(*store->sourceMap, chosen, nextRecord[c]));
            }
        }
        std::int32_t delta = -1;
        if (e.complete) {
            // The records copied at once would pass their places by.
            if (m.activeCount == 1 && store->sourceMap == nullptr) {
                copyRecordsInPage(chosen, m.tags[c], m.nextTime[c], m.lastWritten);
            }
            delta = readRecord(chosen, m.tags[c], e);
            ++nextRecord[c];
        }
        if (delta >= 0) {
            m.nextTime[c] += delta;
            continue;
        }
        std::copy(m.active.begin() + static_cast<std::ptrdiff_t>(slot + 1),
                  m.active.begin() + static_cast<std::ptrdiff_t>(m.activeCount),
                  m.active.begin() + static_cast<std::ptrdiff_t>(slot));
        --m.activeCount;
        m.latestEnd = std::max(m.latestEnd, m.nextTime[c]);
        if (chosen == ownStream) {
            m.partEnd = m.nextTime[c];
        }
    }
}

// Format 0 ends with the last stream to end; a part's chunk at the part's end
// (its trailing rests included) or after its last event, whichever is later;
// the conductor's right after its last event.
void SmfWriter::writeEndOfTrack(const Merge& m) {
    std::int64_t endTime = m.lastWritten;
    if (outputTrack == EveryTrack) {
        endTime = std::max(m.lastWritten, m.latestEnd);
    } else if (outputTrack > 0) {
        endTime = std::max(m.lastWritten, m.partEnd);
    }
    writeQuantity(static_cast<std::int32_t>(
        std::min<std::int64_t>(endTime - m.lastWritten, std::int64_t{MaxQuantity} + 1)));
    writeByte(midi::MetaEvent);
    writeByte(midi::meta::EndOfTrack);
    writeByte(0x00);
    if (store->sourceMap != nullptr) {
        store->sourceMap->chunks.back().emplace_back();
    }
}

std::int32_t SmfWriter::finishChunk(std::int32_t lengthField) {
    const std::int32_t end = output->tell();
    const std::int32_t length = end - lengthField - 4;
    output->seek(lengthField);
    for (int shift = 24; shift >= 0; shift -= 8) {
        writeByte((length >> shift) & 0xFF);
    }
    output->seek(end);
    return length;
}

// A gap of 2^28 ticks or more has no four-byte form; writing the longest one
// keeps the file readable.
void SmfWriter::writeQuantity(std::int32_t value) {
    if (value > MaxQuantity) {
        reportError(ErrorCode::OutOfRange);
        value = MaxQuantity;
    }
    std::uint8_t quantity[MaxQuantityBytes];
    const int n = encodeQuantity(value, quantity);
    for (int i = 0; i < n; ++i) {
        writeByte(quantity[i]);
    }
}

void SmfWriter::writeEvent(std::int32_t delta, const Event& e) {
    writeEventBytes(delta, e.status, e.data(), e.size());
}

void SmfWriter::writeEventBytes(std::int32_t delta, std::uint8_t status, const std::uint8_t* data,
                                std::size_t size) {
    // The usual event: a two-byte channel message a short time after the one
    // before.
    if (size == 2 && static_cast<std::uint32_t>(delta) < 0x80) {
        if (std::uint8_t* out = output->roomInPage(4)) {
            out[0] = static_cast<std::uint8_t>(delta);
            out[1] = status;
            out[2] = data[0];
            out[3] = data[1];
            output->advanceInPage(4);
            return;
        }
    }
    writeEventBytesAnyway(delta, status, data, size);
}

void SmfWriter::writeEventBytesAnyway(std::int32_t delta, std::uint8_t status,
                                      const std::uint8_t* data, std::size_t size) {
    if (delta > MaxQuantity || size > 2) {
        writeQuantity(delta);
        writeByte(status);
        for (std::size_t i = 0; i < size; ++i) {
            writeByte(data[i]);
        }
        return;
    }
    // Straight into the output's page: assembled elsewhere first, the bytes
    // would be loaded again before their stores had landed.
    if (std::uint8_t* out = output->roomInPage(MaxQuantityBytes + 3)) {
        int n = encodeQuantity(delta, out);
        out[n++] = status;
        for (std::size_t i = 0; i < size; ++i) {
            out[n++] = data[i];
        }
        output->advanceInPage(n);
        return;
    }
    writeQuantity(delta);
    writeByte(status);
    for (std::size_t i = 0; i < size; ++i) {
        writeByte(data[i]);
    }
}

void SmfWriter::writeByte(int byte) {
    output->writeNextInPage(byte);
}
