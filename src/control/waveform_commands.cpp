// The waveform and glide commands of a part statement: \W, \WR, \WR# and _.
#include "control/waveform_commands.h"

#include <array>

#include "control/pitch_glide.h"
#include "control/waveform_command.h"
#include "control/waveform_presets.h"
#include "core/run_settings.h"
#include "part/song_context.h"

namespace {

constexpr int PresetLevel = 3;

constexpr std::array<CommandEntry, 2> Commands = {{
    {CommandPrefix::Backslash, 'W', waveformCommand},
    {CommandPrefix::None, '_', pitchGlideCommand},
}};

void setUp(SongContext& song) {
    song.runRegisteredWaveforms = runRegisteredWaveforms;
    if (runSettings.compatMode >= PresetLevel) {
        installPresetWaveforms(song);
    }
}

}  // namespace

const CommandFamily waveformCommands = {"waveforms", Commands, setUp};
