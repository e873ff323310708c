// Whole-program test fixture: compiles a song in a fresh directory and gives
// every track of the MIDI file as text, after checking that no work file was
// left and that the decoder and midicsv both read the file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_support.h"

namespace e2e {

class SongTest : public ::testing::Test {
  protected:
    // Compiles song.mml (with the extra files beside it); gives the dump of
    // every track, "--" between tracks, or "<no file>".
    std::string compile(const std::string& source, std::vector<std::string> options = {},
                        const std::vector<std::pair<std::string, std::string>>& files = {}) {
        dir.write("song.mml", source);
        for (const auto& [name, text] : files) {
            dir.write(name, text);
        }
        options.push_back("song.mml");
        result = run(ZARVO_BINARY, options, dir.path());
        EXPECT_FALSE(dir.exists("Zartmp01.tmp"));
        EXPECT_FALSE(dir.exists("ZarTmp02.tmp"));
        midi = MidiFile{};
        if (!dir.exists("song.MID")) {
            return "<no file>";
        }
        midi = decodeMidi(dir.read("song.MID"));
        EXPECT_TRUE(midi.ok) << midi.error;
        EXPECT_TRUE(midicsvReads(dir.file("song.MID")));
        std::string dump;
        for (const auto& track : midi.tracks) {
            dump += (dump.empty() ? "" : "--\n") + dumpTrack(track);
        }
        return dump;
    }

    ScratchDir dir;
    RunResult result;
    MidiFile midi;
};

}  // namespace e2e
