// Merging a Standard MIDI File into the song.
#include "song/midi_import.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>

#include "core/diagnostics.h"
#include "core/midi_vocabulary.h"
#include "output/midi_quantity.h"
#include "part/event_sink.h"
#include "part/note_player.h"
#include "part/song_context.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "song/imported_meta.h"
#include "source/file_stream.h"

namespace {

constexpr std::size_t MaxNameLength = platform::MaxPath - 1;
constexpr int PrefixLength = 128;
constexpr std::uint8_t FirstRunningStatus = midi::NoteOff;
constexpr std::int64_t LatestTime = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t TrackTimeLimit = std::int64_t{1} << 47;

enum class Step { Next, TrackEnd, Stop };

// An event is kept in a buffer of this size: its status and at most 3999
// bytes after it.
constexpr std::size_t EventBufferSize = 4000;

struct EventBytes {
    void put(int b) { bytes[length++] = static_cast<std::uint8_t>(b); }

    std::array<std::uint8_t, EventBufferSize> bytes{};
    std::size_t length = 0;
};

class MidiFileReader {
  public:
    // Part 0 is the conductor track, whose events are timed by part 1.
    MidiFileReader(SongContext& s, FileStream& f, int number, std::uint8_t dropped)
        : song(s),
          file(f),
          partNumber(number),
          part(s.parts[static_cast<std::size_t>(number > 0 ? number - 1 : 0)]),
          filter(dropped) {}

    void run();

  private:
    // A byte of the file, or nothing past its end.
    std::optional<int> byte() {
        const int b = file.readNext();
        if (file.atEnd) {
            return std::nullopt;
        }
        return b;
    }
    std::optional<std::uint32_t> bigEndian(int count);
    // A variable-length quantity of at most four bytes; count is set to the
    // bytes it took.
    std::optional<std::uint32_t> quantity(int& count);
    bool expectTag(const char* tag);
    // Whether count more bytes lie in the file from the read position.
    bool inFile(std::int64_t count) const {
        return std::int64_t{file.position} + count <= std::int64_t{file.length};
    }

    bool readHeader();
    bool readTrack();
    Step readEvent();
    // Channel messages (and the statuses that are no event of a file).
    Step fixedMessage(int status);
    // System exclusive and meta events, which carry their length.
    Step lengthMessage(int status);
    // Error 39: the import ends.
    Step damaged();
    // Stores the event at the song time of the track time.
    Step store(EventBytes& event);

    SongContext& song;
    FileStream& file;
    int partNumber;
    PartState& part;
    std::uint8_t filter;
    // The channel of the event being read: an imported event keeps its own.
    std::uint8_t channel = 0;
    std::uint32_t trackCount = 0;
    std::int64_t division = 0;
    std::int32_t startTime = 0;
    std::uint8_t runningStatus = FirstRunningStatus;
    std::int64_t trackTime = 0;
    std::int64_t longestTrack = 0;
};

std::optional<std::uint32_t> MidiFileReader::bigEndian(int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        const std::optional<int> b = byte();
        if (!b) {
            return std::nullopt;
        }
        value = value << 8 | static_cast<std::uint32_t>(*b);
    }
    return value;
}

std::optional<std::uint32_t> MidiFileReader::quantity(int& count) {
    std::uint32_t value = 0;
    for (count = 1; count <= MaxQuantityBytes; ++count) {
        const std::optional<int> b = byte();
        if (!b) {
            return std::nullopt;
        }
        value = value << 7 | static_cast<std::uint32_t>(*b & 0x7F);
        if ((*b & 0x80) == 0) {
            return value;
        }
    }
    count = MaxQuantityBytes;
    return value;
}

bool MidiFileReader::expectTag(const char* tag) {
    for (int i = 0; i < 4; ++i) {
        const std::optional<int> b = byte();
        if (!b || *b != static_cast<unsigned char>(tag[i])) {
            return false;
        }
    }
    return true;
}

bool MidiFileReader::readHeader() {
    // A file that does not start with the header has a prefix of 128 bytes.
    const std::optional<int> first = byte();
    if (first && *first != 'M') {
        file.seek(PrefixLength);
    } else {
        file.seek(0);
    }
    if (!expectTag("MThd") || !bigEndian(4)) {
        reportError(ErrorCode::BadMidiFile);
        return false;
    }
    const std::optional<std::uint32_t> format = bigEndian(2);
    const std::optional<std::uint32_t> tracks = bigEndian(2);
    const std::optional<std::uint32_t> ticks = bigEndian(2);
    if (!format || !tracks || !ticks) {
        reportError(ErrorCode::BadMidiFile);
        return false;
    }
    if (*format > 1) {
        reportError(ErrorCode::UnsupportedMidiFormat);
        return false;
    }
    // Times in SMPTE frames cannot be turned into ticks of a quarter note,
    // and 0 ticks per quarter note is no division at all.
    if (*ticks >= 0x8000) {
        reportError(ErrorCode::UnsupportedMidiFormat);
        return false;
    }
    if (*ticks == 0) {
        reportError(ErrorCode::BadMidiFile);
        return false;
    }
    trackCount = *format == 0 ? 1 : *tracks;
    division = *ticks;
    return true;
}

void MidiFileReader::run() {
    if (!readHeader()) {
        return;
    }
    startTime = part.time;
    for (std::uint32_t t = 0; t < trackCount; ++t) {
        if (!readTrack()) {
            return;
        }
    }
    if (partNumber == 0) {
        return;
    }
    const std::int64_t advance = std::int64_t{song.timebase} * longestTrack / division;
    if (std::int64_t{part.time} + advance > LatestTime) {
        reportError(ErrorCode::BadMidiFile);
        return;
    }
    emitNullEvent(partSink(song, part));
    part.advance(static_cast<std::int32_t>(advance));
    // The imported music stands between the part's last note and its next
    // one, as a rest would.
    restoreSlurredNoteOffs(song, part);
    part.soundingCount = 0;
}

bool MidiFileReader::readTrack() {
    if (!expectTag("MTrk") || !bigEndian(4)) {
        reportError(ErrorCode::BadMidiFile);
        return false;
    }
    trackTime = 0;
    for (;;) {
        switch (readEvent()) {
            case Step::Next:
                break;
            case Step::TrackEnd:
                longestTrack = std::max(longestTrack, trackTime);
                return true;
            case Step::Stop:
                return false;
        }
    }
}

Step MidiFileReader::readEvent() {
    int deltaBytes = 0;
    const std::optional<std::uint32_t> delta = quantity(deltaBytes);
    const std::optional<int> read = delta ? byte() : std::nullopt;
    if (!read) {
        return damaged();
    }
    // Far beyond any time the song can hold, and small enough that the
    // conversion cannot overflow.
    trackTime = std::min(trackTime + std::int64_t{*delta}, TrackTimeLimit);
    int status = *read;
    if (!midi::isStatus(status)) {
        file.skip(-1);
        status = runningStatus;
    } else if (status != midi::MetaEvent) {
        runningStatus = static_cast<std::uint8_t>(status);
    }
    channel = static_cast<std::uint8_t>(status & midi::ChannelMask);
    if (status == midi::SystemExclusive || status == midi::EndOfExclusive ||
        status == midi::MetaEvent) {
        return lengthMessage(status);
    }
    return fixedMessage(status);
}

Step MidiFileReader::fixedMessage(int status) {
    // A track holds channel messages, system exclusive and meta events only.
    // A system common or real-time status there means the reading is out of
    // step with the file, and stored it would put a reader of the song's
    // file out of step too.
    if (!midi::isChannelStatus(status)) {
        return damaged();
    }
    const int kind = midi::kindOf(static_cast<std::uint8_t>(status));
    const int count = kind == midi::ProgramChange || kind == midi::ChannelPressure ? 1 : 2;
    if (!inFile(count)) {
        return damaged();
    }
    const int controller = file.peek();
    if ((filter & import_filter::Programs) != 0 &&
        (kind == midi::ProgramChange ||
         (kind == midi::ControlChange && (controller == midi::controller::BankSelectMsb ||
                                          controller == midi::controller::BankSelectLsb)))) {
        file.seek(file.position + count);
        return Step::Next;
    }
    EventBytes event;
    event.put(status);
    for (int i = 0; i < count; ++i) {
        const int b = file.readNext();
        // A status byte where data belongs: the file is damaged here, and the
        // event stored with it would be read back out of step.
        if (midi::isStatus(b)) {
            return damaged();
        }
        event.put(b);
    }
    return store(event);
}

Step MidiFileReader::lengthMessage(int status) {
    int type = -1;
    if (status == midi::MetaEvent) {
        const std::optional<int> t = byte();
        if (!t) {
            return damaged();
        }
        type = *t;
    }
    int lengthBytes = 0;
    const std::optional<std::uint32_t> length = quantity(lengthBytes);
    if (!length || !inFile(*length)) {
        return damaged();
    }
    const std::int32_t end = file.position + static_cast<std::int32_t>(*length);
    bool dropped = false;
    if (status != midi::MetaEvent) {
        dropped = (filter & import_filter::SystemExclusive) != 0;
    } else if (type == midi::meta::EndOfTrack) {
        file.seek(end);
        return Step::TrackEnd;
    } else {
        // Types 1 to 15 are the texts.
        dropped =
            (type >= midi::meta::Text && type <= 0x0F && (filter & import_filter::Texts) != 0) ||
            (type == midi::meta::Tempo && (filter & import_filter::Tempo) != 0) ||
            (type == midi::meta::TimeSignature && (filter & import_filter::TimeSignature) != 0) ||
            (type == midi::meta::KeySignature && (filter & import_filter::KeySignature) != 0);
    }
    if (dropped) {
        file.seek(end);
        return Step::Next;
    }
    // Stored with its length written afresh in the shortest form, which is
    // how the MIDI writer reads it back.
    std::array<std::uint8_t, MaxQuantityBytes> count{};
    const int countBytes = encodeQuantity(static_cast<std::int32_t>(*length), count.data());
    const std::int64_t size = 1 + (type >= 0 ? 1 : 0) + countBytes + std::int64_t{*length};
    if (size > static_cast<std::int64_t>(EventBufferSize)) {
        file.seek(end);
        reportError(ErrorCode::MessageTooLong);
        return Step::Next;
    }
    EventBytes event;
    event.put(status);
    if (type >= 0) {
        event.put(type);
    }
    for (int i = 0; i < countBytes; ++i) {
        event.put(count[static_cast<std::size_t>(i)]);
    }
    const std::size_t dataStart = event.length;
    while (file.position < end) {
        event.put(file.readNext());
    }
    if (type >= 0) {
        const std::uint8_t* data = event.bytes.data() + dataStart;
        if (const char* kind = unusableMetaKind(type, data, *length)) {
            reportErrorWithDetails(ErrorCode::BadMidiFile,
                                   namedMetaEvent(kind, type, data, *length));
            return Step::Next;
        }
    }
    return store(event);
}

Step MidiFileReader::damaged() {
    reportError(ErrorCode::BadMidiFile);
    return Step::Stop;
}

Step MidiFileReader::store(EventBytes& event) {
    const std::int64_t at = startTime + std::int64_t{song.timebase} * trackTime / division;
    if (at > LatestTime) {
        return damaged();
    }
    EventSink sink = partNumber == 0 ? conductorSink(song, part) : partSink(song, part);
    sink.channel = channel;
    emitEventAt(sink, static_cast<std::int32_t>(std::max<std::int64_t>(at, 0)), event.bytes.data(),
                static_cast<int>(event.length));
    return Step::Next;
}

}  // namespace

void importMidiFile(SongContext& song, const std::string& fileName, int partNumber,
                    std::uint8_t filter) {
    if (fileName.size() > MaxNameLength) {
        reportError(ErrorCode::InvalidFileName, fileName.c_str());
        return;
    }
    if (partNumber < 0 || partNumber > HighestImportPart) {
        reportError(ErrorCode::OutOfRange);
        return;
    }
    // A file longer than a stream reaches is refused by openRead.
    FileStream file;
    if (file.openRead(fileName) != 0) {
        return;
    }
    file.seek(0);
    MidiFileReader(song, file, partNumber, filter).run();
}
