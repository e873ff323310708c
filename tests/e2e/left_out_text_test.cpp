// Reports after what pass 1 leaves out of the work file: the control bytes
// (tabs, vertical tabs, form feeds, lone carriage returns and the rest below
// the first text byte) and the bodies of the statements it carries out
// itself (comments, definitions, options). The line, the column, the excerpt
// and its highlight are those of the fault's own byte, as they are when
// blanks stand in the control bytes' places, and the music is that of the
// same song with blanks.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/text_files.h"

namespace {

e2e::RunResult zarvo(const std::string& dir, const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {}) {
    return e2e::run(ZARVO_BINARY, args, dir, "", env);
}

struct ControlByteFault {
    const char* what;
    std::string song;
    int line;           // of the fault, from 1
    std::string fault;  // the first text on that line whose last byte the report points at
    int code;
};

const std::vector<ControlByteFault>& controlByteFaults() {
    static const std::vector<ControlByteFault> cases = {
        {"one tab", "P1: c\t@300 c;\n", 1, "@300", 20},
        {"two tabs", "P1: c\t\td\t@300 c;\n", 1, "@300", 20},
        {"a tab opening the body", "P1:\tc @300;\n", 1, "@300", 20},
        {"a tab indenting the statement", "\tP1: c @300;\n", 1, "@300", 20},
        {"a tab between statements", "P1: c;\tP2: d\t@300;\n", 1, "@300", 20},
        {"a tab before a numbered macro", "M: 1, e;\nP1: c\tM1 @300;\n", 2, "@300", 20},
        {"a tab after a numbered macro", "M: 1, e;\nP1: c M1\t@300;\n", 2, "@300", 20},
        {"a tab in the macro's text", "M: 1, e\tf;\nP1: c M1 @300;\n", 2, "@300", 20},
        {"a tab before a named macro", "D: up, e;\nP1: c\t'up() @300;\n", 2, "@300", 20},
        {"a tab after a named macro", "D: up, e;\nP1: c 'up()\t@300;\n", 2, "@300", 20},
        {"tabs around a comment", "P1: c\t::a note::\t@300;\n", 1, "@300", 20},
        {"tabs in a repeat", "P1: |c\td|2\t@300;\n", 1, "@300", 20},
        {"tabs around a label", "P1: c;\tA:\tthere;\tP1: d\t@300;\n", 1, "@300", 20},
        {"tabs on a line after CR LF", "P1: c;\r\nP2:\tc\t@300;\r\n", 2, "@300", 20},
        {"a vertical tab", "P1: c\v@300 c;\n", 1, "@300", 20},
        {"a form feed", "P1: c\f@300 c;\n", 1, "@300", 20},
        {"a lone carriage return", "P1: c\r@300 c;\n", 1, "@300", 20},
        {"a bell and a byte 25", "P1: c\a\x19@300 c;\n", 1, "@300", 20},
        {"a jump's label", "J: 1,\tnowhere;\nP1: c;\n", 1, "nowhere", 38},
        {"a signature's item", "R:\t300/4;\nP1: c;\n", 1, "300/4", 6},
        {"a beat", "R:\tBeat 3/5;\nP1: c;\n", 1, "3/5", 20},
        {"an SSG voice", "S:\t300;\nP1: c;\n", 1, "300", 20},
        {"a waveform", "W:\t300;\nP1: c;\n", 1, "300", 20},
        {"a part's meta text", "X:\t1,\t300;\nP1: c;\n", 1, "300", 6},
        {"a song's meta text", "I:\t300;\nP1: c;\n", 1, "300", 6},
        {"an import", "N:\tnone.mid,\t300;\nP1: c;\n", 1, "300", 20},
        {"a fault found in pass 1", "P1: c\tM900 c;\n", 1, "M900", 8},
        {"a comment before it on the line", "C: abcdef; J: 1, nowhere;\nP1: c;\n", 1, "nowhere",
         38},
        {"a numbered macro's definition before it", "M: 1, abcdef; R: 300/4;\nP1: c;\n", 1, "300/4",
         6},
        {"a named macro's definition before it", "D: x, abc; X: 1, 300;\nP1: c;\n", 1, "300", 6},
        {"an option statement before it", "O: /Y1; S: 300;\nP1: c;\n", 1, "300", 20},
        {"a comment over two lines before a part", "C: this is\n   a comment; P1: c @300;\n", 2,
         "@300", 20},
        {"a definition over two lines before a jump", "M: 1, c\nd; J: 1, nowhere;\nP1: c;\n", 2,
         "nowhere", 38},
        {"a comment and tabs before a part", "C: x;\tP1: c\t@300;\n", 1, "@300", 20},
    };
    return cases;
}

// The song with a blank for every byte below the first text byte that is no
// line end.
std::string withBlanks(std::string text) {
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const bool lineEnd = text[at] == '\n' || (text[at] == '\r' && text[at + 1] == '\n');
        if (byte < 26 && !lineEnd) {
            text[at] = ' ';
        }
    }
    return text;
}

std::string lineOf(const std::string& text, int number) {
    std::size_t start = 0;
    for (int n = 1; n < number; ++n) {
        start = text.find('\n', start) + 1;
    }
    std::string line = text.substr(start, text.find('\n', start) - start);
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

// The heading and excerpt the console shows for a fault on the byte at of the
// line: the line as it is, carriage returns and escapes left out, the byte
// highlighted; without colour, a marker line whose tabs keep the '^' under it.
std::string consolePlace(const std::string& song, int number, const std::string& line,
                         std::size_t at, bool colour) {
    std::string text;
    std::string marks;
    for (std::size_t p = 0; p < line.size(); ++p) {
        if (colour && p == at) {
            text += "\033[45m";
        }
        if (colour && p == at + 1) {
            text += "\033[0m";
        }
        if (p < at) {
            marks += line[p] == '\t' ? '\t' : ' ';
        }
        if (line[p] != '\r' && line[p] != '\x1b') {
            text += line[p];
        }
    }
    text += "\n";
    if (!colour) {
        text += marks + "^\n";
    }
    return "\n" + song + "(" + std::to_string(number) + ")\n" + text;
}

TEST(LeftOutText, AReportAfterThemPointsAtTheFaultsOwnByte) {
    for (const ControlByteFault& c : controlByteFaults()) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        dir.write("song.mml", c.song);
        dir.write("blank.mml", withBlanks(c.song));
        const std::string line = lineOf(c.song, c.line);
        ASSERT_NE(line.find(c.fault), std::string::npos);
        const std::size_t at = line.find(c.fault) + c.fault.size() - 1;
        const std::string song = dir.file("song.mml");

        const e2e::RunResult console = zarvo(dir.path(), {"--quiet", "song.mml"});
        const std::string place = consolePlace(song, c.line, line, at, true);
        EXPECT_EQ(console.out.substr(0, place.size()), place) << console.out;
        const e2e::RunResult plain = zarvo(dir.path(), {"--quiet", "song.mml"}, {"NO_COLOR=1"});
        const std::string plainPlace = consolePlace(song, c.line, line, at, false);
        EXPECT_EQ(plain.out.substr(0, plainPlace.size()), plainPlace) << plain.out;

        const e2e::RunResult json = zarvo(dir.path(), {"--message-format=json", "song.mml"});
        const std::vector<std::string> lines = linesOf(json.out);
        ASSERT_EQ(lines.size(), 1u) << json.out;
        const nlohmann::json report = nlohmann::json::parse(lines[0]);
        EXPECT_EQ(report.at("code"), c.code);
        EXPECT_EQ(report.at("line"), c.line);
        EXPECT_EQ(report.at("column"), at + 1);
        EXPECT_EQ(report.at("length"), 1);

        // Blanks in the control bytes' places: the same place and outcome.
        const e2e::RunResult blank = zarvo(dir.path(), {"--message-format=json", "blank.mml"});
        const std::vector<std::string> blankLines = linesOf(blank.out);
        ASSERT_EQ(blankLines.size(), 1u) << blank.out;
        const nlohmann::json blankReport = nlohmann::json::parse(blankLines[0]);
        EXPECT_EQ(blankReport.at("column"), report.at("column"));
        EXPECT_EQ(blankReport.at("code"), report.at("code"));
        EXPECT_EQ(blank.status, json.status);
        EXPECT_EQ(console.status, json.status);
    }
}

// An included file marks no places in the work file; the tools still get the
// included file's own column after what was left out.
TEST(LeftOutText, AReportInAnIncludedFileAfterThemPointsAtTheFaultsOwnByte) {
    const std::vector<std::pair<const char*, std::string>> included = {
        {"one tab", "P: c\t@300;\n"},
        {"tabs on the second line", "P: c\n\td\t@300;\n"},
        {"a form feed and a tab", "P: c\f\t@300;\n"},
        {"a tab after a macro", "M: 1, e;\nP: c M1\t@300;\n"},
        {"a comment before it on the line", "C: abc; P: c @300;\n"},
        {"a comment over two lines before it", "C: a\nb; P: c @300;\n"},
    };
    for (const auto& [what, text] : included) {
        SCOPED_TRACE(what);
        ScratchDir dir;
        dir.write("song.mml", "P: c;\nN:inc.mml;\n");
        dir.write("inc.mml", text);
        const int number = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        const std::string line = lineOf(text, number);
        const e2e::RunResult json = zarvo(dir.path(), {"--message-format=json", "song.mml"});
        const std::vector<std::string> lines = linesOf(json.out);
        ASSERT_EQ(lines.size(), 1u) << json.out;
        const nlohmann::json report = nlohmann::json::parse(lines[0]);
        EXPECT_EQ(report.at("code"), 20);
        EXPECT_EQ(report.at("file"), dir.file("inc.mml"));
        EXPECT_EQ(report.at("line"), number);
        EXPECT_EQ(report.at("column"), line.find("@300") + 4);
        EXPECT_EQ(report.at("source"), line);
    }
}

// Songs with control bytes between commands and statements play as with
// blanks.
TEST(LeftOutText, TheyTakeNothingFromTheMusic) {
    const std::vector<std::pair<const char*, std::string>> songs = {
        {"notes and rests", "P1:\tc\td\te4\t\tr8\tf;\n\tP2: o3\tc\vd\fe;\n"},
        {"macros and repeats", "M: 1, e8\tf8;\nD: up, g\t\\1;\nP1: c\tM1\t|d\te|3\t'up(a)\tb;\r\n"},
        {"comments, labels and a jump",
         "P1: c\t::x::\td;\tA:\tagain;\tP1:\te\rf;\tJ:\t2,\tagain;\tP2:\tg;\n"},
        {"tempo and signature", "R:\tBeat 3/4;\nP1:\tt\t90\tc\tt120\td;\n"},
        {"statements after comments and definitions",
         "C: a\nb;\tP1: c\td; M: 1, e\nf;\tP1: M1;\tO: /D96; P2:\tg;\n"},
    };
    for (const auto& [what, text] : songs) {
        SCOPED_TRACE(what);
        ScratchDir dir;
        dir.write("tabs.mml", text);
        dir.write("blank.mml", withBlanks(text));
        const e2e::RunResult tabs = zarvo(dir.path(), {"--quiet", "tabs.mml"});
        const e2e::RunResult blank = zarvo(dir.path(), {"--quiet", "blank.mml"});
        EXPECT_EQ(tabs.status, 0) << tabs.out;
        EXPECT_EQ(blank.status, 0) << blank.out;
        EXPECT_EQ(tabs.out, "");
        const e2e::MidiFile tabsMidi = e2e::decodeMidi(dir.read("tabs.MID"));
        const e2e::MidiFile blankMidi = e2e::decodeMidi(dir.read("blank.MID"));
        ASSERT_TRUE(tabsMidi.ok) << tabsMidi.error;
        ASSERT_TRUE(blankMidi.ok) << blankMidi.error;
        ASSERT_EQ(tabsMidi.tracks.size(), blankMidi.tracks.size());
        std::size_t events = 0;
        for (std::size_t t = 0; t < tabsMidi.tracks.size(); ++t) {
            EXPECT_EQ(e2e::dumpTrack(tabsMidi.tracks[t]), e2e::dumpTrack(blankMidi.tracks[t]))
                << "track " << t;
            events += tabsMidi.tracks[t].size();
        }
        EXPECT_GT(events, 4u);
        EXPECT_TRUE(e2e::midicsvReads(dir.file("tabs.MID")));
        EXPECT_TRUE(e2e::midicsvReads(dir.file("blank.MID")));
    }
}

}  // namespace
