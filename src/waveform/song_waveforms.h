// The song's waveform registry with its waveforms able to run: at every note
// of a part, the waveforms the part registered with \WR.
#pragma once

#include <cstdint>

#include "part/waveform_registry.h"

class SongWaveforms final : public WaveformRegistry {
  public:
    // Each registered waveform of the part, in slot order, ends one unit of
    // its definition before the note ends (with continueFromNoteStart set:
    // before the end of the whole tied note). A run whose length comes out at
    // 0 or below sends its start value only.
    void runRegistered(SongContext& song, PartState& part, std::int32_t length) override;
};
