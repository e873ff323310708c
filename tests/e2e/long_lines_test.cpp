// Reports on source lines longer than 32 KB: the line, the column and the
// excerpt are those of the fault however far into its line it lies, and the
// music of such a line is the music of the same text on short lines.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/text_files.h"

namespace {

e2e::RunResult zarvo(const std::string& dir, const std::vector<std::string>& args) {
    return e2e::run(ZARVO_BINARY, args, dir);
}

// count bytes of notes and blanks, none of them a fault; with lineEvery, a
// line feed in place of the first blank after every lineEvery bytes.
std::string notes(std::size_t count, std::size_t lineEvery = 0) {
    static const std::string cycle = "c d e f g a b ";
    std::string text;
    while (text.size() < count) {
        text += cycle;
    }
    text.resize(count);
    for (std::size_t at = lineEvery; lineEvery > 0 && at < text.size(); at += lineEvery) {
        at = text.find(' ', at);
        if (at == std::string::npos) {
            break;
        }
        text[at] = '\n';
    }
    return text;
}

// The song around a long line: a macro for it to use before it, a short line
// after it.
const std::string Before = "M: 1, e;\nP2: c;\n";
const std::string After = "P3: c;\n";
constexpr int LongLineNumber = 3;

struct LongLineFault {
    const char* what;
    std::string line;   // the long line, without its line feed
    std::string fault;  // the text whose last byte the report points at
    int code;
};

const std::vector<LongLineFault>& longLineFaults() {
    static const std::vector<LongLineFault> cases = {
        // found in pass 2: a program number out of range, placed on its last digit
        {"pass 2, 40,000 bytes in", "P1: " + notes(39996) + "@300 c;", "@300", 20},
        {"pass 2, 70,000 bytes in", "P1: " + notes(69996) + "@300 c;", "@300", 20},
        {"pass 2, after a macro's text", "P1: " + notes(39990) + "M1 " + notes(100) + "@300;",
         "@300", 20},
        {"pass 2, after a macro's text beyond 64 KB",
         "P1: " + notes(69990) + "M1 " + notes(100) + "@300;", "@300", 20},
        {"pass 2, after a repeat", "P1: " + notes(39990) + "|c d|2 " + notes(100) + "@300;", "@300",
         20},
        {"pass 2, inside a repeat", "P1: " + notes(39990) + "|c @300 d|2 " + notes(100) + ";",
         "@300", 20},
        {"pass 2, after a comment", "P1: " + notes(39990) + "::note:: " + notes(100) + "@300;",
         "@300", 20},
        {"pass 2, after a jump to a label on the line",
         "P1: " + notes(39990) + "; J: 1, end; P1: c; A: end; P1: " + notes(100) + "@300;", "@300",
         20},
        {"pass 2, after a tab 40,000 bytes in",
         "P1: " + notes(39990) + "\t" + notes(10) + "\t@300 c;", "@300", 20},
        {"pass 2, after a tab beyond 64 KB", "P1: " + notes(69990) + "\tc\td @300 c;", "@300", 20},
        {"pass 2, early on a long line", "P1: c @300 " + notes(40000) + ";", "@300", 20},
        // found in pass 1: a macro number out of range, placed on its last digit
        {"pass 1, 40,000 bytes in", "P1: " + notes(39996) + "M900 c;", "M900", 8},
        {"pass 1, 70,000 bytes in", "P1: " + notes(69996) + "M900 c;", "M900", 8},
        {"pass 1, after a macro's text", "P1: " + notes(39990) + "M1 " + notes(100) + "M900;",
         "M900", 8},
        {"pass 1, after a repeat", "P1: " + notes(39990) + "|c d|2 " + notes(100) + "M900;", "M900",
         8},
        {"pass 1, after a comment", "P1: " + notes(39990) + "::note:: " + notes(100) + "M900;",
         "M900", 8},
    };
    return cases;
}

// The console's heading and excerpt for a fault on the byte at offset at of
// the long line: the line number, then 79 bytes of the line from at most 78
// before the fault, the fault's byte highlighted.
std::string consolePlace(const std::string& song, const std::string& line, std::size_t at) {
    const std::size_t from = at >= 78 ? at - 78 : 0;
    const std::string shown = line.substr(from, 79);
    const std::size_t highlight = at - from;
    std::string text = shown.substr(0, highlight) + "\033[45m" + shown[highlight];
    if (highlight + 1 < shown.size()) {
        text += "\033[0m" + shown.substr(highlight + 1) + "\n";
    } else {
        text += "\n\033[0m";
    }
    return "\n" + song + "(" + std::to_string(LongLineNumber) + ")\n" + text;
}

std::size_t occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

TEST(LongLines, AReportGivesTheLineColumnAndExcerptOfTheFault) {
    for (const LongLineFault& c : longLineFaults()) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        dir.write("song.mml", Before + c.line + "\n" + After);
        const std::size_t at = c.line.find(c.fault) + c.fault.size() - 1;
        const std::string song = dir.file("song.mml");

        const e2e::RunResult console = zarvo(dir.path(), {"--quiet", "song.mml"});
        EXPECT_EQ(console.status, c.code == 8 ? 1 : 2);
        const std::string place = consolePlace(song, c.line, at);
        EXPECT_EQ(console.out.substr(0, place.size()), place)
            << console.out.substr(0, std::min<std::size_t>(console.out.size(), 300));
        // One report: the repeat reads its fault again, on the same byte.
        EXPECT_EQ(occurrences(console.out, "[Error"), 1u);

        const e2e::RunResult json = zarvo(dir.path(), {"--message-format=json", "song.mml"});
        const std::vector<std::string> lines = linesOf(json.out);
        ASSERT_EQ(lines.size(), 1u) << json.out.substr(0, 2000);
        const nlohmann::json report = nlohmann::json::parse(lines[0]);
        EXPECT_EQ(report.at("code"), c.code);
        EXPECT_EQ(report.at("file"), song);
        EXPECT_EQ(report.at("line"), LongLineNumber);
        EXPECT_EQ(report.at("column"), at + 1);
        EXPECT_EQ(report.at("length"), 1);
        EXPECT_EQ(report.at("lineLength"), c.line.size());
        const auto offset = report.at("sourceOffset").get<std::size_t>();
        const auto length = report.at("sourceLength").get<std::size_t>();
        EXPECT_EQ(report.at("source"), c.line.substr(offset, length));
        EXPECT_LE(offset, at);
        EXPECT_GT(offset + length, at);
        EXPECT_FALSE(e2e::directoryEntries(dir.path()).contains("song.MID"));
    }
}

// Songs whose text lies on lines of up to 100 KB give the same events as the
// same text with line feeds in its stretches of notes, so the marks that
// place the long line's columns take nothing from its music (repeats, jumps
// and tuplets read parts of it again).
TEST(LongLines, ALongLinePlaysAsTheSameTextOnShortLines) {
    using Song = std::string (*)(std::size_t lineEvery);
    const std::vector<std::pair<const char*, Song>> songs = {
        {"notes beyond 64 KB", [](std::size_t n) { return "P1: " + notes(100000, n) + ";\n"; }},
        {"macros, repeats and comments after 32 KB",
         [](std::size_t n) {
             return "M: 1, e8 f8;\nP1: " + notes(33000, n) +
                    "M1 |c d|3 ::a comment:: " + notes(33000, n) + "|e M1 f|2 " + notes(1000, n) +
                    "M1;\n";
         }},
        {"a label and a jump back on the long line",
         [](std::size_t n) {
             return "P1: " + notes(40000, n) + "; A: again; P1: " + notes(30000, n) +
                    "; J: 2, again; P2: " + notes(500, n) + ";\n";
         }},
        {"a tuplet on the long line",
         [](std::size_t n) {
             return "P1: " + notes(40000, n) + "{cde}4 " + notes(1000, n) + ";\n";
         }},
    };
    for (const auto& [what, song] : songs) {
        SCOPED_TRACE(what);
        ScratchDir dir;
        dir.write("long.mml", song(0));
        dir.write("short.mml", song(100));
        const e2e::RunResult longRun = zarvo(dir.path(), {"--quiet", "long.mml"});
        const e2e::RunResult shortRun = zarvo(dir.path(), {"--quiet", "short.mml"});
        EXPECT_EQ(longRun.status, 0) << longRun.out.substr(0, 500);
        EXPECT_EQ(shortRun.status, 0) << shortRun.out.substr(0, 500);
        EXPECT_EQ(longRun.out, "");
        EXPECT_EQ(shortRun.out, "");
        const e2e::MidiFile longMidi = e2e::decodeMidi(dir.read("long.MID"));
        const e2e::MidiFile shortMidi = e2e::decodeMidi(dir.read("short.MID"));
        ASSERT_TRUE(longMidi.ok) << longMidi.error;
        ASSERT_TRUE(shortMidi.ok) << shortMidi.error;
        ASSERT_EQ(longMidi.tracks.size(), shortMidi.tracks.size());
        std::size_t events = 0;
        for (std::size_t t = 0; t < longMidi.tracks.size(); ++t) {
            EXPECT_EQ(e2e::dumpTrack(longMidi.tracks[t]), e2e::dumpTrack(shortMidi.tracks[t]))
                << "track " << t;
            events += longMidi.tracks[t].size();
        }
        EXPECT_GT(events, 1000u);
        EXPECT_TRUE(e2e::midicsvReads(dir.file("long.MID")));
        EXPECT_TRUE(e2e::midicsvReads(dir.file("short.MID")));
    }
}

}  // namespace
