// Whole program: the songs in examples/ compile without a message into files
// of the length their comments promise, every note they strike ends, and
// midicsv reads them back. The Tev song goes through zarvoize first.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

struct SongCase {
    std::string source;                   // in examples/
    std::vector<std::string> alsoNeeded;  // files it includes
    bool tevDialect = false;              // converted by zarvoize before compiling
    int tracks = 0;                       // conductor plus one per part
    long lengthTicks = 0;                 // the end of the longest track
    std::string tempo;                    // the first tempo event, "FF 51 ..."
    std::vector<std::string> present;     // events that must occur, by their first bytes
    // The lowest and highest note of each channel but the drums', as "C4-A4"
    // (C4 is MIDI note 60, zarvo's o4 c): an octave that drifts, or a part
    // written in the wrong octave, moves one of them.
    std::map<int, std::string> ranges;
    std::set<int> drums;  // the General MIDI drum notes struck on channel 10
};

std::string exampleText(const std::string& name) {
    std::ifstream in(std::filesystem::path(ZARVO_SOURCE_DIR) / "examples" / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    char pair[4];
    for (std::uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, text.empty() ? "%02X" : " %02X", b);
        text += pair;
    }
    return text;
}

std::string firstTempo(const e2e::MidiFile& midi) {
    for (const auto& track : midi.tracks) {
        for (const e2e::MidiEvent& e : track) {
            if (e.bytes.size() >= 2 && e.bytes[0] == 0xFF && e.bytes[1] == 0x51) {
                return hex(e.bytes);
            }
        }
    }
    return "";
}

// Note-ons minus note-offs per channel and key; all zero when every note ends.
std::map<std::pair<int, int>, int> hangingNotes(const e2e::MidiFile& midi) {
    std::map<std::pair<int, int>, int> open;
    for (const auto& track : midi.tracks) {
        for (const e2e::MidiEvent& e : track) {
            const int status = e.bytes[0] & 0xF0;
            if (status != 0x90 && status != 0x80) {
                continue;
            }
            const std::pair<int, int> key{e.bytes[0] & 0x0F, e.bytes[1]};
            open[key] += status == 0x90 && e.bytes[2] > 0 ? 1 : -1;
            if (open[key] == 0) {
                open.erase(key);
            }
        }
    }
    return open;
}

bool hasEventStartingWith(const e2e::MidiFile& midi, const std::string& prefix) {
    for (const auto& track : midi.tracks) {
        for (const e2e::MidiEvent& e : track) {
            if (hex(e.bytes).rfind(prefix, 0) == 0) {
                return true;
            }
        }
    }
    return false;
}

long lastTick(const e2e::MidiFile& midi) {
    long last = 0;
    for (const auto& track : midi.tracks) {
        if (!track.empty()) {
            last = std::max(last, track.back().tick);
        }
    }
    return last;
}

std::string noteName(int key) {
    static const std::array<const char*, 12> names = {"C",  "C#", "D",  "D#", "E",  "F",
                                                      "F#", "G",  "G#", "A",  "A#", "B"};
    return names[static_cast<std::size_t>(key % 12)] + std::to_string(key / 12 - 1);
}

// The note range of each channel that strikes notes, drums left out.
std::map<int, std::string> noteRanges(const e2e::MidiFile& midi) {
    std::map<int, std::pair<int, int>> lowHigh;
    for (const auto& track : midi.tracks) {
        for (const e2e::MidiEvent& e : track) {
            const int channel = (e.bytes[0] & 0x0F) + 1;
            if ((e.bytes[0] & 0xF0) != 0x90 || e.bytes[2] == 0 || channel == 10) {
                continue;
            }
            auto [at, fresh] = lowHigh.try_emplace(channel, e.bytes[1], e.bytes[1]);
            at->second.first = std::min<int>(at->second.first, e.bytes[1]);
            at->second.second = std::max<int>(at->second.second, e.bytes[1]);
        }
    }
    std::map<int, std::string> ranges;
    for (const auto& [channel, range] : lowHigh) {
        ranges[channel] = noteName(range.first) + "-" + noteName(range.second);
    }
    return ranges;
}

std::set<int> drumNotes(const e2e::MidiFile& midi) {
    std::set<int> notes;
    for (const auto& track : midi.tracks) {
        for (const e2e::MidiEvent& e : track) {
            if (e.bytes[0] == 0x99 && e.bytes[2] > 0) {
                notes.insert(e.bytes[1]);
            }
        }
    }
    return notes;
}

// Every song of examples/, and what it must sound like.
const std::vector<SongCase>& exampleSongs() {
    // The drums: 36 bass drum, 38 snare, 40 electric snare, 42 closed and 46
    // open hi-hat, 49 crash cymbal.
    static const std::vector<SongCase> cases = {
        // the README's tour: 2 bars of 4/4 at 100, drums on channel 10
        {.source = "hello.mml",
         .alsoNeeded = {},
         .tevDialect = false,
         .tracks = 4,
         .lengthTicks = 2 * 192,
         .tempo = "FF 51 09 27 C0",
         .present = {"99 24 64"},
         .ranges = {{1, "C4-A4"}, {2, "C2-G2"}},
         .drums = {36, 38}},
        // the song of scripts/demo.sh: 4 bars of 4/4 at 108, slowing down
        {.source = "first_song.mml",
         .alsoNeeded = {},
         .tevDialect = false,
         .tracks = 4,
         .lengthTicks = 4 * 192,
         .tempo = "FF 51 08 7A 23",
         .present = {},
         .ranges = {{1, "C5-G5"}, {2, "D4-G4"}, {3, "G2-C3"}},
         .drums = {}},
        // 21 bars of 4/4 at 112: alto sax, piano, a bass that walks from F1
        // to C3 (E1 is the lowest string of a bass) and drums
        {.source = "band.mml",
         .alsoNeeded = {},
         .tevDialect = false,
         .tracks = 5,
         .lengthTicks = 21 * 192,
         .tempo = "FF 51 08 2C A2",
         .present = {"99 24 64", "99 26 64"},
         .ranges = {{1, "A4-G5"}, {2, "G3-C5"}, {3, "F1-C3"}},
         .drums = {36, 38, 42, 46, 49}},
        // 33 bars of 3/4 at 132, the drums from the included file
        {.source = "macro_song.mml",
         .alsoNeeded = {"macro_song_drums.mml"},
         .tevDialect = false,
         .tracks = 5,
         .lengthTicks = 33 * 144,
         .tempo = "FF 51 06 EF 91",
         .present = {"99 24", "99 31"},
         .ranges = {{1, "D4-E6"}, {2, "C3-B3"}, {3, "C2-D3"}},
         .drums = {36, 38, 40, 42, 49}},
        // 10 bars of 4/4; the tempo written in the part statement survives,
        // and the FM parts come down the octave that the Tev dialect adds
        {.source = "tev_march.mml",
         .alsoNeeded = {},
         .tevDialect = true,
         .tracks = 6,
         .lengthTicks = 10 * 192,
         .tempo = "FF 51 07 A1 20",
         .present = {"99 24"},
         .ranges = {{1, "C5-C6"}, {2, "B2-A3"}, {3, "C2-D3"}, {4, "E4-D5"}},
         .drums = {36, 38, 42, 49}},
        // 2 bars of 4/4 in the Tev dialect, a melody over a bass; no tempo
        // event, as zarvoize makes a comment of the T statement, so players
        // take their default of 120
        {.source = "tev_song.mml",
         .alsoNeeded = {},
         .tevDialect = true,
         .tracks = 3,
         .lengthTicks = 2 * 192,
         .tempo = "",
         .present = {},
         .ranges = {{1, "C3-C4"}, {2, "C2-A2"}},
         .drums = {}},
        // 12 bars of 4/4 at 72: a waveform vibrato on the pitch bend, swelling
        // strings, a double bass
        {.source = "evening.mml",
         .alsoNeeded = {},
         .tevDialect = false,
         .tracks = 4,
         .lengthTicks = 12 * 192,
         .tempo = "FF 51 0C B7 35",
         .present = {"E0", "B1 0B"},
         .ranges = {{1, "C#5-D6"}, {2, "C4-A#4"}, {3, "A1-A2"}},
         .drums = {}},
        // 12 bars of 4/4 at 76, both hands in one part, the sustain pedal, the
        // title, time and key signatures and the track name
        {.source = "piano.mml",
         .alsoNeeded = {},
         .tevDialect = false,
         .tracks = 2,
         .lengthTicks = 12 * 192,
         .tempo = "FF 51 0C 0B E1",
         .present = {"B0 40 7F", "B0 40 00", "FF 03 53 6D 61 6C 6C", "FF 58 04 02", "FF 59 00 01"},
         .ranges = {{1, "C2-C6"}},
         .drums = {}},
    };
    return cases;
}

TEST(ExampleSongs, CompileCleanlyToTheirLength) {
    for (const SongCase& c : exampleSongs()) {
        SCOPED_TRACE(c.source);
        ScratchDir dir;
        dir.write(c.source, exampleText(c.source));
        for (const std::string& name : c.alsoNeeded) {
            dir.write(name, exampleText(name));
        }
        std::string compiled = c.source;
        if (c.tevDialect) {
            const e2e::RunResult converted =
                e2e::run(ZARVOIZE_BINARY, {c.source, "converted.mml"}, dir.path());
            ASSERT_EQ(converted.status, 0) << converted.out;
            EXPECT_EQ(converted.out.find("未知の命令です"), std::string::npos) << converted.out;
            compiled = "converted.mml";
        }
        const e2e::RunResult result = e2e::run(ZARVO_BINARY, {compiled}, dir.path());
        EXPECT_EQ(result.status, 0) << result.out;
        EXPECT_EQ(result.out.find("[Error"), std::string::npos) << result.out;
        EXPECT_EQ(result.out.find("[Warning"), std::string::npos) << result.out;
        const std::string midiName = compiled.substr(0, compiled.rfind('.')) + ".MID";
        const e2e::MidiFile midi = e2e::decodeMidi(dir.read(midiName));
        ASSERT_TRUE(midi.ok) << midi.error;
        EXPECT_EQ(midi.format, 1);
        EXPECT_EQ(midi.trackCount, c.tracks);
        EXPECT_EQ(lastTick(midi), c.lengthTicks);
        EXPECT_EQ(firstTempo(midi), c.tempo);
        for (const std::string& prefix : c.present) {
            EXPECT_TRUE(hasEventStartingWith(midi, prefix)) << prefix;
        }
        EXPECT_EQ(noteRanges(midi), c.ranges);
        EXPECT_EQ(drumNotes(midi), c.drums);
        EXPECT_TRUE(hangingNotes(midi).empty());
        EXPECT_TRUE(e2e::midicsvReads(dir.file(midiName)));
    }
}

// The tour of the README shows the song that examples/hello.mml holds, so
// the song a newcomer types in is the one compiled above.
TEST(ExampleSongs, TheReadmeTourShowsHelloMml) {
    std::ifstream in(std::filesystem::path(ZARVO_SOURCE_DIR) / "README.md", std::ios::binary);
    const std::string readme(std::istreambuf_iterator<char>(in), {});
    const std::string song = exampleText("hello.mml");
    ASSERT_FALSE(song.empty());
    EXPECT_NE(readme.find("```\n" + song + "```\n"), std::string::npos);
}

// Each file of examples/ is a song checked above or a file one of them
// includes, and the folder's README says what each one shows.
TEST(ExampleSongs, EveryFileIsCheckedAndDescribed) {
    std::set<std::string> checked = {"README.md"};
    for (const SongCase& c : exampleSongs()) {
        checked.insert(c.source);
        checked.insert(c.alsoNeeded.begin(), c.alsoNeeded.end());
    }
    const std::string readme = exampleText("README.md");
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(ZARVO_SOURCE_DIR) / "examples")) {
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        EXPECT_TRUE(checked.contains(name));
        if (name != "README.md") {
            EXPECT_NE(readme.find("`" + name + "`"), std::string::npos);
        }
    }
}

}  // namespace
