// The song's waveforms as the part layer sees them.
#include "part/waveform_registry.h"

void WaveformRegistry::runRegistered(SongContext&, PartState&, std::int32_t) {}
