// Whole-program cases of --roll: the SVG parses as XML (read by Python's
// parser, tests/e2e/svg_notes.py) and holds one rectangle per note in its
// place, coloured by track, with the drums in a lane of their own, a note
// that never ends drawn in red, and a title on each note.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

const std::string Banner = "\033[0mMML→SMF CONVERTER \033[33mZarvo\033[0m Version 1.01\n";

struct Picture {
    bool parsed = false;
    std::vector<nlohmann::json> notes;
    std::vector<std::string> texts;
};

// The notes and texts of the SVG file, as the XML parser reads them.
Picture readPicture(const std::string& path) {
    Picture picture;
    const std::string command =
        "python3 '" + std::string(ZARVO_SOURCE_DIR) + "/tests/e2e/svg_notes.py' '" + path + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return picture;
    }
    std::string out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, n);
    }
    picture.parsed = ::pclose(pipe) == 0;
    std::size_t start = 0;
    while (picture.parsed && start < out.size()) {
        const std::size_t end = out.find('\n', start);
        const nlohmann::json line = nlohmann::json::parse(out.substr(start, end - start));
        start = end + 1;
        if (line.contains("texts")) {
            for (const nlohmann::json& text : line["texts"]) {
                picture.texts.push_back(text.is_string() ? text.get<std::string>() : "");
            }
        } else {
            picture.notes.push_back(line);
        }
    }
    return picture;
}

// "x y width height fill opacity" of a note rectangle.
std::string placeOf(const nlohmann::json& note) {
    char text[128];
    std::snprintf(text, sizeof text, "%g %g %g %g %s %g", note["x"].get<double>(),
                  note["y"].get<double>(), note["width"].get<double>(),
                  note["height"].get<double>(), note["fill"].get<std::string>().c_str(),
                  note["opacity"].get<double>());
    return text;
}

TEST(PianoRollProgram, EachNoteIsARectangleInItsPlace) {
    ScratchDir dir;
    // A melody (the last note softer), a bass on part 2 and two drums on
    // part 10 (channel 10).
    dir.write("roll.mml",
              "I: Title,Roll;\n"
              "P: T120 o4 l4 c e8 v64 g8 , @33 o2 c2 ,,,,,,,, l4 c d ;\n");
    const e2e::RunResult r = e2e::run(ZARVO_BINARY, {"--roll", "roll.svg", "roll.mml"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.out;
    // Nothing but the picture is left; no MIDI file was asked for.
    EXPECT_EQ(e2e::directoryEntries(dir.path()), (std::set<std::string>{"roll.mml", "roll.svg"}));
    const Picture picture = readPicture(dir.file("roll.svg"));
    ASSERT_TRUE(picture.parsed);
    // A quarter note is 16 units wide from x = 150, a semitone 6 high; the
    // drums' rows are 12 high, the higher key on top.
    struct Expected {
        std::string place, title;
    };
    const std::vector<Expected> expected = {
        {"150 190 14 6 #1f77b4 0.85",
         "C4, track 2, bar 1:1:0, tick 0, length 42, velocity 100, @2:15"},
        {"166 166 7 6 #1f77b4 0.85",
         "E4, track 2, bar 1:2:0, tick 48, length 21, velocity 100, @2:17"},
        {"174 148 7 6 #1f77b4 0.65",
         "G4, track 2, bar 1:2:24, tick 72, length 21, velocity 64, @2:24"},
        {"150 334 28 6 #ff7f0e 0.85",
         "C2, track 3, bar 1:1:0, tick 0, length 84, velocity 100, @2:36"},
        {"150 365 14 10 #2ca02c 0.85",
         "C4 Hi Bongo, track 4, bar 1:1:0, tick 0, length 42, velocity 100, @2:51"},
        {"166 353 14 10 #2ca02c 0.85",
         "D4 Mute Hi Conga, track 4, bar 1:2:0, tick 48, length 42, velocity 100, @2:53"},
    };
    ASSERT_EQ(picture.notes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(placeOf(picture.notes[i]), expected[i].place) << i;
        std::string title = expected[i].title;
        title.replace(title.find('@'), 1, dir.file("roll.mml") + ":");
        EXPECT_EQ(picture.notes[i]["title"], title);
        EXPECT_FALSE(picture.notes[i]["unended"].get<bool>());
    }
    // The title, the legend, the C's, the drum names, the bar number and the
    // tempo.
    EXPECT_EQ(picture.texts,
              (std::vector<std::string>{"Roll", "Track 2", "Track 3 — program 33 Acoustic Bass",
                                        "Track 4 — drums", "C4", "C3", "C2", "Mute Hi Conga",
                                        "Hi Bongo", "1", "♩=120"}));
}

TEST(PianoRollProgram, ANoteThatNeverEndsIsRedToTheEndOfTheSong) {
    ScratchDir dir;
    dir.write("song.csv",
              "0, 0, Header, 0, 1, 48\n"
              "1, 0, Start_track\n"
              "1, 0, Note_on_c, 0, 60, 127\n"
              "1, 0, Note_on_c, 0, 64, 100\n"
              "1, 48, Note_off_c, 0, 64, 0\n"
              "1, 96, End_track\n"
              "0, 0, End_of_file\n");
    const std::string command =
        "csvmidi '" + dir.file("song.csv") + "' '" + dir.file("held.mid") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const e2e::RunResult r = e2e::run(ZARVO_BINARY, {"--roll=held.svg", "held.mid"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const Picture picture = readPicture(dir.file("held.svg"));
    ASSERT_TRUE(picture.parsed);
    ASSERT_EQ(picture.notes.size(), 2u);
    // Up to the end of the track at tick 96: two quarters; the file's name
    // heads a song without a title.
    EXPECT_EQ(placeOf(picture.notes[0]), "150 154 32 6 #e00000 1");
    EXPECT_TRUE(picture.notes[0]["unended"].get<bool>());
    EXPECT_EQ(picture.notes[0]["title"],
              "C4, track 1, bar 1:1:0, tick 0, never ends, velocity 127");
    EXPECT_EQ(placeOf(picture.notes[1]), "150 130 16 6 #1f77b4 0.85");
    EXPECT_EQ(picture.texts.front(), "held");
}

TEST(PianoRollProgram, NamesThatCannotBeThePictureAreRefused) {
    ScratchDir dir;
    dir.write("song.mml", "P: c;\n");
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"song.mml", "--roll"}, "zarvo: --roll needs the name of the SVG file to write\n"},
        {{"--roll=", "song.mml"}, "zarvo: --roll needs the name of the SVG file to write\n"},
        {{"--roll", "out.MID", "song.mml"},
         "zarvo: --roll out.MID: the piano roll is an SVG picture, not a MIDI file\n"},
        {{"--roll", "song.mml", "song.mml"}, "zarvo: --roll song.mml would overwrite song.mml\n"},
    };
    for (const Case& c : cases) {
        const e2e::RunResult r = e2e::run(ZARVO_BINARY, c.args, dir.path());
        EXPECT_EQ(r.status, 255) << c.message;
        EXPECT_EQ(r.err, Banner + c.message);
        EXPECT_EQ(dir.read("song.mml"), "P: c;\n");
        EXPECT_EQ(e2e::directoryEntries(dir.path()), (std::set<std::string>{"song.mml"}));
    }
}

// Twenty-nine bytes whose one event lies 2^28 ticks away at one tick a quarter: a
// picture of 67 million bars would exhaust the memory.
TEST(PianoRollProgram, ASongTooLongToDrawIsRefused) {
    ScratchDir dir;
    dir.write("far.mid", "MThd" + std::string("\0\0\0\6\0\0\0\1\0\1", 10) + "MTrk" +
                             std::string("\0\0\0\x07\xff\xff\xff\x7f\xff\x2f\0", 11));
    const e2e::RunResult r = e2e::run(ZARVO_BINARY, {"--roll", "far.svg", "far.mid"}, dir.path());
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err, Banner +
                         "zarvo: --roll: the song lasts 67108864 bars; a piano roll draws at "
                         "most 20000\n");
    EXPECT_FALSE(dir.exists("far.svg"));
    // Its listing is no trouble.
    const e2e::RunResult listed = e2e::run(ZARVO_BINARY, {"--events", "far.mid"}, dir.path());
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.out.find("    1 268435455  67108864:4:0   -  EndOfTrack\n"), std::string::npos)
        << listed.out;
}

}  // namespace
