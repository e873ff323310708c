// Which installed program plays a MIDI file, and the words to start it with.
#pragma once

#include <string>
#include <vector>

struct PlayerCommand {
    std::vector<std::string> words;  // empty when no player is installed
    std::string missing;             // then: what to install, for the user
};

// FluidSynth with a General MIDI sound font (ZARVO_SOUNDFONT, else the fonts
// that Debian's packages install), else TiMidity, both found on PATH.
PlayerCommand findPlayer(const std::string& midiFile);
