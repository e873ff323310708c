// Whole program: --lint adds its warnings, where the slips are, to what a run
// says anyway, and says nothing of the example songs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/text_files.h"

namespace {

namespace fs = std::filesystem;

e2e::RunResult zarvo(const std::string& dir, const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {}) {
    return e2e::run(ZARVO_BINARY, args, dir, "", env);
}

// Every slip of the table once, each on its own line.
const std::string SlipSong =
    "P: c d e\n"
    "P: f g a;\n"
    "X: 1, Track,Lead\n"
    "P: c;\n"
    "P, , o2 c1;\n"
    "P: (ceg)4 \\(c8 e g)2;\n"
    "P: c d | e f;\n"
    "P: |c |d e|2 f|2;\n";

// Runs the same check with and without --lint and builds the expected output from the second, so
// the run's own reports need not be spelled out here.
TEST(Lint, WarningsStandBesideTheRunsOwnReports) {
    ScratchDir dir;
    dir.write("song.mml", SlipSong);
    const std::vector<std::string> gcc = {"--check", "--message-format=gcc", "song.mml"};
    std::vector<std::string> linted = gcc;
    linted.insert(linted.begin(), "--lint");
    // The expected messages are the English ones, so both runs need a locale that selects them.
    const std::vector<std::string> english = {"LANG=en_GB.UTF-8"};
    const e2e::RunResult plain = zarvo(dir.path(), gcc, english);
    const e2e::RunResult lint = zarvo(dir.path(), linted, english);

    const std::string file = dir.file("song.mml");
    const std::vector<std::string> expected = {
        file +
            ":1:8: warning: [W101] The statement has no ';' at its end (the next line looks "
            "like a new statement)",
        file +
            ":3:16: warning: [W102] The text runs on into what looks like a statement on the "
            "next line (no ';')",
        file + ":5:2: warning: [W103] A ',' follows the statement letter (was ':' meant?)",
        file +
            ":6:4: warning: [W104] Notes in parentheses without '\\' are no chord (was '\\(' "
            "meant?)",
        file +
            ":6:14: warning: [W105] A length inside a chord is not used (write it after the "
            "')')",
        file + ":7:8: warning: [W106] '|' is no bar line: it opens or closes a repeat",
        file + ":8:11: warning: [W107] Repeats do not nest (this '|' opens a new repeat)",
    };
    // The lint comes first, then the run as it would be without it.
    std::vector<std::string> expectedLines = expected;
    for (const std::string& line : linesOf(plain.out)) {
        // Codes are padded to three digits, so this prefix matches the lint's W101 to W107 but not
        // a warning such as W008.
        EXPECT_EQ(line.find("[W1"), std::string::npos) << line;
        expectedLines.push_back(line);
    }
    // Whole lists are compared, so a lint warning that is missing, repeated or out of order fails
    // as well.
    EXPECT_EQ(linesOf(lint.out), expectedLines);
    EXPECT_EQ(lint.status, plain.status);
    EXPECT_EQ(lint.err, plain.err);
}

TEST(Lint, ConsoleShowsTheSlipInBothLanguages) {
    ScratchDir dir;
    dir.write("song.mml", "P: \\(c e g8)2;\n");
    // Ten characters precede the 8 after g, the length that is reported: the marker stands under
    // that digit, not under the note or the ')'.
    const std::string heading =
        "\n" + dir.file("song.mml") + "(1)\nP: \\(c e g8)2;\n" + std::string(10, ' ') + "^\n";
    const e2e::RunResult japanese =
        zarvo(dir.path(), {"--lint", "--quiet", "song.mml"}, {"NO_COLOR=1"});
    EXPECT_EQ(japanese.out, heading +
                                "[Warning 105] "
                                "和音の中の音長は使われません（音長は')'の後に書きます）\n");
    EXPECT_EQ(japanese.status, 0);
    const e2e::RunResult english =
        zarvo(dir.path(), {"--lint", "--quiet", "song.mml"}, {"NO_COLOR=1", "LANG=en_US.UTF-8"});
    EXPECT_EQ(english.out, heading +
                               "[Warning 105] A length inside a chord is not used (write it "
                               "after the ')')\n");
}

// The example songs are written as meant: --lint changes nothing of their
// runs.
TEST(Lint, SaysNothingOfTheExampleSongs) {
    ScratchDir dir;
    std::vector<std::string> songs;
    for (const auto& entry : fs::directory_iterator(fs::path(ZARVO_SOURCE_DIR) / "examples")) {
        // Everything in the folder is copied, not just the songs, so files that a song refers to
        // by name lie beside it. The copy is not recursive, so the folder has to stay flat.
        fs::copy_file(entry.path(), fs::path(dir.path()) / entry.path().filename());
        if (entry.path().extension() == ".mml") {
            songs.push_back(entry.path().filename().string());
        }
    }
    // With no songs found, the loop below would check nothing and the test would pass.
    ASSERT_FALSE(songs.empty());
    for (const std::string& song : songs) {
        SCOPED_TRACE(song);
        const e2e::RunResult plain = zarvo(dir.path(), {"--check", song});
        const e2e::RunResult lint = zarvo(dir.path(), {"--lint", "--check", song});
        EXPECT_EQ(lint.out, plain.out);
        EXPECT_EQ(lint.status, plain.status);
        // Equal outputs alone would not show this: a lint warning printed by both runs would go
        // unnoticed.
        EXPECT_EQ(lint.out.find("[Warning 1"), std::string::npos);
    }
}

}  // namespace
