// The volume controller command X and the pan command @P.
#include "control/volume_pan_commands.h"

#include <cstdint>

#include "control/control_emission.h"
#include "core/diagnostics.h"
#include "core/midi_vocabulary.h"
#include "core/run_settings.h"
#include "output/data_byte.h"
#include "part/event_sink.h"
#include "part/song_context.h"
#include "source/file_stream.h"
#include "source/lexical.h"
#include "waveform/continuous_change.h"

// Both commands read their argument from the part's text and send to the part's sink. A missing
// number and an out-of-range one are reported as different errors, and neither sends anything.
void volumeCommand(SongContext& song, PartState& part, TempStream& in, int) {
    skipBlanks(in);
    // Only peeked at, so the parenthesis is still unread when parseContinuousChange takes over.
    if (in.peek() == '(') {
        const std::int16_t volume[3] = {midi::ControlChange,
                                        static_cast<std::int16_t>(settings().xController), -1};
        parseContinuousChange(partSink(song, part), in, volume, 3, ChangeKind::Value);
        return;
    }
    const std::int16_t n = readNumber(in);
    if (n == NoNumber) {
        reportError(ErrorCode::MissingNumber);
    } else if (!isDataByte(n)) {
        reportError(ErrorCode::OutOfRange);
    } else {
        emitVolumeControl(song, part, n);
    }
}

void panCommand(SongContext& song, PartState& part, TempStream& in, int) {
    int n = readNumber(in);
    // Tested before the halving, after which the marker could no longer be recognised.
    if (n == NoNumber) {
        reportError(ErrorCode::MissingNumber);
        return;
    }
    // Halved before the range check: 255 becomes 127 and passes, 256 becomes 128 and is refused.
    if (settings().compatMode != 0) {
        n /= 2;
    }
    if (!isDataByte(n)) {
        reportError(ErrorCode::OutOfRange);
        return;
    }
    emitControl(partSink(song, part), midi::controller::Pan, n);
}
