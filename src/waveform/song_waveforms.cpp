// The song's waveform registry with its waveforms able to run.
#include "waveform/song_waveforms.h"

#include <algorithm>

#include "part/event_sink.h"
#include "part/part_state.h"
#include "waveform/change_generator.h"

// Plays the slots owned by one part through generateChange. Each run gets the note length less its
// definition's unit, so 48 with unit 6 gives 42; it is held to 0 because a negative length would
// mean NoLength.
void SongWaveforms::runRegistered(SongContext& song, PartState& part, std::int32_t length) {
    for (const WaveformInstance& slot : instances) {
        if (slot.owner < 0 || slot.owner != part.partIndex) {
            continue;
        }
        const std::int16_t unit =
            slot.definition < WaveformCount ? definitions[slot.definition].unit : 0;
        // The slot keeps start unsigned; the cast brings back its sign.
        generateChange(partSink(song, part), slot.count, slot.messageTemplate.data(),
                       ChangeKind::Value, static_cast<std::int16_t>(slot.start), 0,
                       std::max<std::int32_t>(0, length - unit),
                       WaveformSelector + slot.definition);
    }
}
