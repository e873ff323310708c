// Which installed program plays a MIDI file.
#include "driver/song_player.h"

#include <array>
#include <optional>

#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/system.h"

namespace {

// Where fluid-soundfont-gm and timgm6mb-soundfont put their fonts (and the
// name that either makes the default).
constexpr auto SoundFonts = std::to_array<const char*>({
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/soundfonts/default.sf2",
});

// A directory exists as a path too, so existence alone would let a folder named like a font
// through.
bool isFile(const std::string& path) {
    return platform::fileExists(path) && !platform::isDirectory(path);
}

std::string findSoundFont() {
    // A non-empty ZARVO_SOUNDFONT decides alone: if it names no file, the result is empty and the
    // list below is not tried.
    if (const std::optional<std::string> chosen = platform::environmentVariable("ZARVO_SOUNDFONT");
        chosen && !chosen->empty()) {
        return isFile(*chosen) ? *chosen : "";
    }
    // The first font present wins, so the array's order is the order of preference: FluidR3_GM.sf2
    // goes before TimGM6mb.sf2 when both exist.
    for (const char* font : SoundFonts) {
        if (isFile(font)) {
            return font;
        }
    }
    return "";
}

}  // namespace

// Fills either words or missing, not both, so a caller can tell failure by empty words.
PlayerCommand findPlayer(const std::string& midiFile) {
    PlayerCommand command;
    const std::string fluidsynth = platform::findOnPath("fluidsynth");
    // Without fluidsynth no font is looked for, so an empty font alone does not show which of the
    // two is absent.
    const std::string font = fluidsynth.empty() ? "" : findSoundFont();
    if (!fluidsynth.empty() && !font.empty()) {
        // No shell, no MIDI input: it plays the file and ends.
        command.words = {fluidsynth, "-q", "-n", "-i", font, midiFile};
        return command;
    }
    // Also reached when fluidsynth is there but has no font.
    const std::string timidity = platform::findOnPath("timidity");
    if (!timidity.empty()) {
        command.words = {timidity, midiFile};
        return command;
    }
    // Tests fluidsynth, not font, since font is empty in both cases here.
    command.missing =
        fluidsynth.empty()
            ? "no MIDI player was found: install FluidSynth and a General MIDI sound font "
              "(apt-get install fluidsynth fluid-soundfont-gm, or timgm6mb-soundfont in place of "
              "fluid-soundfont-gm), or TiMidity (apt-get install timidity)"
            : "fluidsynth has no General MIDI sound font: install one (apt-get install "
              "fluid-soundfont-gm, or timgm6mb-soundfont), set ZARVO_SOUNDFONT to a .sf2 file, "
              "or install TiMidity (apt-get install timidity)";
    return command;
}
