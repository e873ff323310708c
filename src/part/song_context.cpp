// The state of pass 2: the 32 parts, the 96 internal tracks and the song-wide
// settings the commands share.
#include "part/song_context.h"

#include <algorithm>
#include <array>
#include <span>

#include "core/fatal_stop.h"
#include "core/midi_vocabulary.h"
#include "core/run_settings.h"
#include "core/run_state.h"
#include "output/midi_quantity.h"
#include "output/track_store.h"
#include "part/event_sink.h"
#include "part/note_player.h"
#include "part/part_command.h"
#include "part/reset_messages.h"
#include "part/track_split.h"

namespace {

constexpr std::uint8_t InitialRhythmLevel = 31;

constexpr std::array<int, 3> SsgPartIndexes = {3, 4, 5};

// A divisor of 0 cannot be taken from the options; the default one stands in
// for it.
std::int16_t wholeNoteShare(std::int16_t timebase, std::int16_t divisor, std::int16_t fallback) {
    const int d = divisor != 0 ? divisor : fallback;
    return static_cast<std::int16_t>((4 * timebase) / d);
}

}  // namespace

SongContext::SongContext() {
    currentPart = &parts[0];
    reader = runState.workStream;
    timebase = settings().resolution;
    store = new TrackStore;
    runState.trackStore = store;
    if (!store->isReady()) {
        return;
    }
    for (int p = 0; p < PartCount; ++p) {
        PartState& part = parts[static_cast<std::size_t>(p)];
        part.attach(*store, PartStreamBase + p);
        part.partIndex = static_cast<std::int16_t>(p);
        part.channel = static_cast<std::uint8_t>(p % 16);
    }
    for (int t = 0; t < InternalTrackCount; ++t) {
        InternalTrack& track = internalTracks[static_cast<std::size_t>(t)];
        track.attach(*store, t);
        track.channel = 0;
    }
    for (const CommandFamily* family : installedCommandFamilies()) {
        if (family->setUp != nullptr) {
            family->setUp(*this);
        }
    }
    zeroLength = 8 * timebase;
    for (PartState& part : parts) {
        part.defaultLength = timebase;
    }
    rhythm.levels.fill(InitialRhythmLevel);
    timing.stepTolerance = wholeNoteShare(timebase, settings().stepCheckLevel, 32);
    // A generator of continuous changes steps by its period; a period that
    // computes to 0 ticks (/TP500 at the default time base) would never
    // advance, so it counts as 1 tick.
    timing.bendPeriod =
        std::max<std::int16_t>(1, wholeNoteShare(timebase, settings().bendPeriodDivisor, 32));
    timing.tempoPeriod =
        std::max<std::int16_t>(1, wholeNoteShare(timebase, settings().tempoPeriodDivisor, 4));
    timing.controlStep = settings().controlChangeLevel;
    sendResetMessages();
    if (settings().compatMode >= 2) {
        sendSsgInitialisation();
    }
    ready = true;
}

SongContext::~SongContext() {
    // A song that a fatal stop abandons is not closed: its store goes right
    // after it.
    if (!ready || stopInProgress()) {
        return;
    }
    releaseHeldNotes(*this);
    // The closing time-only event makes each stream's length include the
    // part's trailing rests, also for a part heard only in internal tracks
    // (chords, splits), whose track would otherwise end with its last note-off.
    for (std::size_t p = 0; p < parts.size(); ++p) {
        PartState& part = parts[p];
        if (store->usedFlags[static_cast<std::size_t>(part.streamNumber)] != 0 || placedEvents[p]) {
            std::uint8_t timeOnly = 0x10;
            part.writeEvent(part.pendingDelta, &timeOnly, 1);
        }
    }
    for (PartState& part : parts) {
        part.flushPage();
    }
    for (InternalTrack& track : internalTracks) {
        track.flushPage();
    }
}

void SongContext::advanceAllParts(std::int32_t ticks) {
    for (PartState& part : parts) {
        part.advance(ticks);
    }
}

void SongContext::sendResetMessages() {
    const std::array<ResetMessage, ResetMessageCount> options = {
        ResetMessage::GmSystemOn, ResetMessage::GsReset, ResetMessage::XgSystemOn};
    // A negative time base would move the parts backwards.
    const std::int32_t delay = std::max(0, timebase / 4);
    for (int n = 0; n < ResetMessageCount; ++n) {
        if (!settings().wantsReset(options[static_cast<std::size_t>(n)])) {
            continue;
        }
        const std::span<const std::uint8_t> message = resetMessage(n);
        std::array<std::uint8_t, MaxResetMessageLength> bytes{};
        std::copy(message.begin(), message.end(), bytes.begin());
        emitEventAt(conductorSink(*this, parts[0]), parts[0].time, bytes.data(),
                    static_cast<int>(message.size()));
        advanceAllParts(delay);
    }
}

void SongContext::sendSsgInitialisation() {
    const std::int32_t totalDelay = std::max(0, timebase / 2);
    const std::size_t listLength =
        std::min<std::size_t>(settings().ssgInitLength, settings().ssgInitMessage.size());
    const std::uint8_t* list = settings().ssgInitMessage.data();
    std::int32_t counted = 0;
    std::size_t at = 0;
    while (at < listLength) {
        const std::size_t length = messageLength(list + at, listLength - at);
        // A message the list cuts short is not sent, and a byte below 0x80
        // starts no message at all: stored, it would be read back as an event
        // with data it does not have.
        if (length > listLength - at) {
            break;
        }
        if (!midi::isStatus(list[at])) {
            at += length;
            continue;
        }
        std::array<std::uint8_t, SsgInitCapacity> bytes{};
        for (int index : SsgPartIndexes) {
            std::copy(list + at, list + at + length, bytes.begin());
            emitEvent(partSink(*this, parts[static_cast<std::size_t>(index)]), bytes.data(),
                      static_cast<int>(length));
        }
        if (counted < totalDelay) {
            advanceAllParts(1);
            ++counted;
        }
        at += length;
    }
    advanceAllParts(totalDelay - counted);
}
