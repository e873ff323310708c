// Controller messages of a part, with the volume scaling of the
// compatibility mode.
#include "control/control_emission.h"

#include <cstdint>

#include "control/compat_parts.h"
#include "core/midi_vocabulary.h"
#include "core/run_settings.h"
#include "output/data_byte.h"
#include "part/event_sink.h"
#include "part/song_context.h"
#include "source/lexical.h"

void emitControl(const EventSink& sink, int controller, int value) {
    std::uint8_t bytes[3] = {midi::ControlChange,
                             static_cast<std::uint8_t>(clampDataByte(controller)),
                             static_cast<std::uint8_t>(clampDataByte(value))};
    emitEvent(sink, bytes, 3);
}

void emitVolumeControl(SongContext& song, PartState& part, int value) {
    if (settings().compatMode != 0) {
        if (part.drumNote != 0) {
            return;
        }
        // Tev's FM volumes use only the upper half of the range.
        if (!isSsgPart(part.partIndex)) {
            value = value < 64 ? 0 : (value - 64) * 2;
        }
    }
    emitControl(partSink(song, part), settings().xController, value);
}
