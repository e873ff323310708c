// The names a musician reads events by: notes, General MIDI programs and
// drums, controllers, keys.
#pragma once

#include <string>

// "C4" for note 60 (the o4 c of a source), sharps for the black keys.
std::string noteName(int key);
// The General MIDI name of program 0 to 127 (shown as 1 to 128).
const char* programName(int program);
// The General MIDI percussion name of a key on channel 10; nullptr where the
// kit has none.
const char* drumName(int key);
// A controller's name as one word ("Volume"); nullptr for one without.
const char* controllerName(int controller);
// "G major", "E minor" for a key signature's sharps (flats below 0) and mode.
std::string keyName(int sharps, int minor);
// The channel that General MIDI gives the drums (counted from 0).
constexpr int DrumChannel = 9;
