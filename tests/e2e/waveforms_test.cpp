// Whole program: continuous changes and waveforms from source to MIDI file,
// read back by the decoder and by midicsv.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

class WaveformsTest : public ::testing::Test {
  protected:
    // Compiles source; gives the dump of every track, "--" between tracks.
    std::string compile(const std::string& source, std::vector<std::string> options = {}) {
        dir.write("song.mml", source);
        options.push_back("song.mml");
        result = e2e::run(ZARVO_BINARY, options, dir.path());
        EXPECT_FALSE(dir.exists("Zartmp01.tmp"));
        EXPECT_FALSE(dir.exists("ZarTmp02.tmp"));
        if (!dir.exists("song.MID")) {
            return "<no file>";
        }
        const e2e::MidiFile midi = e2e::decodeMidi(dir.read("song.MID"));
        EXPECT_TRUE(midi.ok) << midi.error;
        EXPECT_TRUE(e2e::midicsvReads(dir.file("song.MID")));
        std::string dump;
        for (const auto& track : midi.tracks) {
            dump += (dump.empty() ? "" : "--\n") + e2e::dumpTrack(track);
        }
        return dump;
    }

    ScratchDir dir;
    e2e::RunResult result;
};

// The lines of a dump that contain text.
std::string linesWith(const std::string& dump, const std::string& text) {
    std::istringstream in(dump);
    std::string out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.find(text) != std::string::npos) {
            out += line + "\n";
        }
    }
    return out;
}

TEST_F(WaveformsTest, VolumeRampUnderAWholeNote) {
    const std::string dump = compile("P1: X(0,127,1) c1 X(64);", {"/F0"});
    EXPECT_EQ(result.status, 0) << result.out;
    const std::string volume = linesWith(dump, " B0 0B ");
    // A new value every 3 ticks, the end value exactly at the end of the
    // note, then the single value of the next command.
    EXPECT_EQ(volume.substr(0, 44), "0 B0 0B 00\n3 B0 0B 01\n6 B0 0B 03\n9 B0 0B 05\n");
    EXPECT_NE(volume.find("189 B0 0B 7D\n192 B0 0B 7F\n192 B0 0B 40\n"), std::string::npos)
        << volume;
    EXPECT_NE(dump.find("0 90 3C 64\n"), std::string::npos);
    EXPECT_NE(dump.find("168 90 3C 00\n"), std::string::npos);
}

}  // namespace
