// The tempo command T and the one encoding of a tempo meta event.
#include "control/tempo_command.h"

#include <algorithm>

#include "core/diagnostics.h"
#include "core/midi_vocabulary.h"
#include "part/event_sink.h"
#include "part/song_context.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

constexpr std::int32_t MicrosecondsPerMinute = 60000000;
// The largest quarter note a tempo event can hold: 24 bits of microseconds.
constexpr std::int32_t MaxQuarterMicroseconds = 0xFFFFFF;

}  // namespace

std::array<std::uint8_t, TempoMessageLength> tempoMessage(int beatsPerMinute) {
    // Below 4 beats a minute the quarter note does not fit into the event;
    // the slowest tempo it can hold is the nearest.
    const std::int32_t u =
        std::min(MicrosecondsPerMinute / std::max(beatsPerMinute, 1), MaxQuarterMicroseconds);
    return {midi::MetaEvent,
            midi::meta::Tempo,
            0x03,
            static_cast<std::uint8_t>((u >> 16) & 0xFF),
            static_cast<std::uint8_t>((u >> 8) & 0xFF),
            static_cast<std::uint8_t>(u & 0xFF)};
}

void tempoCommand(SongContext& song, PartState& part, TempStream& in, int) {
    const std::int16_t n = readNumber(in);
    if (n < MinTempo || n > MaxTempo) {
        reportError(ErrorCode::OutOfRange);
        return;
    }
    song.tempo = n;
    auto message = tempoMessage(n);
    // The tempo belongs to no part.
    emitEventAt(conductorSink(song, part), part.time, message.data(), TempoMessageLength);
}
