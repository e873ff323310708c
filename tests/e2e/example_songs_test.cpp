// Whole program: the songs in examples/ compile without a message into files
// of the length their comments promise, every note they strike ends, and
// midicsv reads them back. The Tev song goes through zarvoize first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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

TEST(ExampleSongs, CompileCleanlyToTheirLength) {
    const std::vector<SongCase> cases = {
        // the README's tour: 2 bars of 4/4 at 100, drums on channel 10
        {"hello.mml", {}, false, 4, 2 * 192, "FF 51 09 27 C0", {"99 24 64"}},
        // 21 bars of 4/4 at 112, drums on channel 10
        {"band.mml", {}, false, 5, 21 * 192, "FF 51 08 2C A2", {"99 24 64", "99 26 64"}},
        // 33 bars of 3/4 at 132, the drums from the included file
        {"macro_song.mml",
         {"waltz_drums.mml"},
         false,
         5,
         33 * 144,
         "FF 51 06 EF 91",
         {"99 24", "99 31"}},
        // 10 bars of 4/4; the tempo written in the part statement survives
        {"tev_march.mml", {}, true, 6, 10 * 192, "FF 51 07 A1 20", {"99 24"}},
        // 12 bars of 4/4 at 72: a waveform vibrato on the pitch bend, swelling strings
        {"evening.mml", {}, false, 4, 12 * 192, "FF 51 0C B7 35", {"E0", "B1 0B"}},
        // 12 bars of 4/4 at 76, both hands in one part, the sustain pedal, the
        // title, time and key signatures and the track name
        {"piano.mml",
         {},
         false,
         2,
         12 * 192,
         "FF 51 0C 0B E1",
         {"B0 40 7F", "B0 40 00", "FF 03 53 6D 61 6C 6C", "FF 58 04 02", "FF 59 00 01"}},
    };
    for (const SongCase& c : cases) {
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

}  // namespace
