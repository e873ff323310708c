// The waveform definitions of compatibility level 3: the volume shapes of
// Tev's SSG voices.
#include "waveform/waveform_presets.h"

#include <array>
#include <span>

#include "part/song_context.h"
#include "waveform/waveform_code_writer.h"

namespace {

// At level 3 runWaveform doesn't time durations by this unit but by timebase x tempo / 4000 ticks:
// at 48 and 120 that is 1.44, so a duration of 3 is cut from 4.32 to 4 ticks.
constexpr std::int16_t PresetUnit = 1;

// One element: a change or a command, and its duration.
struct PresetElement {
    std::uint8_t command;  // 0 for a change
    int first;             // the change, or the command's first operand
    int second;
    int duration;
};

// The value is relative: it is added to the volume reached so far, which starts at velocity / 8 at
// level 3.
constexpr PresetElement change(int value, int duration) {
    return {0, value, 0, duration};
}
// times counts the jumps back, so the looped elements play times + 1 times: 15 jumps 15 times and
// passes on at the 16th. One byte holds it, so 255 is the most.
constexpr PresetElement loop(int element, int times) {
    return {waveform_code::Loop, element, times, 0};
}
constexpr PresetElement set(int value) {
    return {waveform_code::Set, value, 0, 0};
}

constexpr std::array<PresetElement, 6> Preset1 = {change(0, 2),  change(2, 2), change(-1, 2),
                                                  change(-1, 2), change(1, 2), loop(3, 15)};
// The first ten changes lower the volume by 2 in all, the next eight by nothing.
constexpr std::array<PresetElement, 19> Preset2 = {
    change(1, 3),  change(-1, 3), change(1, 3),  change(-1, 3), change(-1, 3),
    change(1, 3),  change(-1, 3), change(1, 3),  change(-1, 3), change(-1, 3),
    change(1, 3),  change(-1, 3), change(1, 3),  change(-1, 3), change(1, 3),
    change(-1, 3), change(1, 3),  change(-1, 3), loop(10, 15)};
constexpr std::array<PresetElement, 3> Preset3 = {change(1, 3), change(-1, 3), loop(1, 255)};
constexpr std::array<PresetElement, 3> Preset4 = {change(1, 4), change(-1, 4), loop(1, 255)};
// The set replaces the velocity's volume, and having no duration it isn't sent itself: the first
// volume held is 14.
constexpr std::array<PresetElement, 3> Preset10 = {set(15), change(-1, 1), loop(2, 15)};
constexpr std::array<PresetElement, 4> Preset20 = {change(1, 1), change(1, 6), change(-1, 3),
                                                   loop(3, 15)};
constexpr std::array<PresetElement, 6> Preset21 = {change(1, 1),  change(1, 12), change(-1, 4),
                                                   change(-1, 4), change(-1, 4), change(-1, 0)};

constexpr int FirstSharedPreset = 10;
constexpr int LastSharedPreset = 19;

// number must be a valid index into the definitions.
void define(SongContext& song, int number, std::span<const PresetElement> elements) {
    WaveformCodeWriter writer = startWaveformCode(
        song.waveforms->definitions[static_cast<std::size_t>(number)], PresetUnit);
    for (const PresetElement& e : elements) {
        if (e.command == 0) {
            writer.change(e.first);
        } else {
            writer.command(e.command, e.first, e.second);
        }
        // Commands need their duration too, even 0, because the run reads one after each item, a
        // finished loop included.
        writer.duration(e.duration);
    }
    writer.finish();
}

}  // namespace

void installPresetWaveforms(SongContext& song) {
    // Without elements, 0 still counts as defined: its run sends the start value and ends, where
    // an undefined number reports an error.
    define(song, 0, {});
    define(song, 1, Preset1);
    define(song, 2, Preset2);
    define(song, 3, Preset3);
    define(song, 4, Preset4);
    for (int n = FirstSharedPreset; n <= LastSharedPreset; ++n) {
        define(song, n, Preset10);
    }
    define(song, 20, Preset20);
    define(song, 21, Preset21);
}
