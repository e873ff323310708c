// @D of the compatibility mode: the SSG detune, and the rhythm keys struck on
// the rhythm part.
#include "control/detune_command.h"

#include <algorithm>
#include <cstdint>

#include "control/compat_parts.h"
#include "control/voice_tables.h"
#include "core/diagnostics.h"
#include "core/midi_vocabulary.h"
#include "core/run_settings.h"
#include "part/current_velocity.h"
#include "part/note_player.h"
#include "part/parameter_sender.h"
#include "part/song_context.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

// Reads one number and, in compatibility mode alone, uses it according to the part: on the rhythm
// part its bits choose drum notes, on an SSG part it becomes a fine-tuning message. Other parts
// ignore it. song.rhythm carries the struck keys and their tick from one command to the next.
constexpr std::int32_t BendCentre = 8192;
constexpr std::int32_t DetuneDivisor = -25;
using midi::rpn::FineTuning;
constexpr std::int16_t OneTickGate = 8192 + 1;
constexpr int RhythmLevelUnit = 16;

// Each key sounds at most once per tick, however many @D name it there.
void strikeRhythmKeys(SongContext& song, PartState& part, int keys) {
    // The marks hold for one tick: after keys 5 (bits 0 and 2), a 1 on the same tick adds nothing,
    // while a later tick starts afresh.
    if (part.time > song.rhythm.time) {
        song.rhythm.marks = 0;
    }
    for (std::size_t i = 0; i < RhythmKeyCount; ++i) {
        const auto bit = static_cast<std::uint8_t>(1u << i);
        if ((keys & bit) == 0 || (song.rhythm.marks & bit) != 0) {
            continue;
        }
        // Level 16 keeps the velocity; 100 at level 24 gives 150, which is held to 127 below.
        const int velocity = currentVelocity(part) * song.rhythm.levels[i] / RhythmLevelUnit;
        playNote(song, part, static_cast<std::uint8_t>(std::min(velocity, 127)), RhythmKeys[i],
                 OneTickGate, 0);
        song.rhythm.marks |= bit;
        song.rhythm.time = part.time;
    }
}

void detuneSsg(SongContext& song, PartState& part, int amount) {
    // The negative divisor turns the sign: 1 gives -327, so v is 7865, sent as 61 and 57. -25
    // gives 8192, one too many for 14 bits, hence the clamp.
    const std::int32_t bend =
        std::clamp(amount * BendCentre / DetuneDivisor, -BendCentre, BendCentre - 1);
    const std::int32_t v = bend + BendCentre;
    sendRpn(song, part, 0, FineTuning, static_cast<std::uint8_t>((v >> 7) & 0x7F),
            static_cast<std::int16_t>(v & 0x7F));
}

}  // namespace

void detuneCommand(SongContext& song, PartState& part, TempStream& in, int) {
    // Read before the mode check, so that the number is consumed even where the command does
    // nothing.
    const std::int16_t n = readNumber(in);
    if (settings().compatMode == 0) {
        return;
    }
    if (n == NoNumber) {
        reportError(ErrorCode::MissingNumber);
        return;
    }
    if (isRhythmPart(part.partIndex)) {
        strikeRhythmKeys(song, part, n);
    } else if (isSsgPart(part.partIndex)) {
        detuneSsg(song, part, n);
    }
}
