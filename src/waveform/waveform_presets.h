// The waveform definitions of compatibility level 3: the volume shapes of
// Tev's SSG voices.
#pragma once

class SongContext;

// Defines 0 to 4 and 10 to 21 (unit 1 each); 5 to 9, 22 and 23 stay
// undefined.
void installPresetWaveforms(SongContext& song);
