// The command family of waveforms and glides in a part statement: \W, \WR,
// \WR# and _, and its set-up for a song.
#include "control/waveform_family.h"

#include <array>
#include <memory>

#include "control/pitch_glide.h"
#include "core/run_settings.h"
#include "part/song_context.h"
#include "waveform/song_waveforms.h"
#include "waveform/waveform_command.h"
#include "waveform/waveform_presets.h"

namespace {

constexpr int PresetLevel = 3;

constexpr std::array<CommandEntry, 2> Commands = {{
    {CommandPrefix::Backslash, 'W', waveformCommand},
    {CommandPrefix::None, '_', pitchGlideCommand},
}};

void setUp(SongContext& song) {
    // The registry the context starts with goes first, so that its memory
    // serves the new one (the same size) instead of fresh pages.
    song.waveforms.reset();
    song.waveforms = std::make_unique<SongWaveforms>();
    if (settings().compatMode >= PresetLevel) {
        installPresetWaveforms(song);
    }
}

}  // namespace

const CommandFamily waveformCommands = {"waveforms", Commands, setUp};
