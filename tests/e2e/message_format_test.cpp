// The reports for editors and tools: GCC-style lines that Vim's quickfix
// reads, JSON lines, and the marker line that shows the place without colour.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/text_files.h"

namespace {

e2e::RunResult zarvo(const std::string& dir, const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {}) {
    return e2e::run(ZARVO_BINARY, args, dir, "", env);
}

// One report of a song: where it points and the line it points into.
struct Placed {
    std::string song;
    std::string severity;
    int code;
    int line;
    int column;
    int length;
    std::string source;
};

// Each song has one fault; the place is the one the console highlights.
const std::vector<Placed>& placedReports() {
    static const std::vector<Placed> cases = {
        // pass 2, the last digit of a number out of range
        {"P1: c4 @300 d;\n", "error", 20, 1, 11, 1, "P1: c4 @300 d;"},
        // pass 1: a macro number out of range
        {"P1: c;\nM: 900, c;\n", "error", 8, 2, 6, 1, "M: 900, c;"},
        // a tab counts as one byte; the third line
        {"P1: c;\n\n\tP2: c4 @300;\n", "error", 20, 3, 12, 1, "\tP2: c4 @300;"},
        // carriage returns stay out of the line and the column
        {"P1: c;\r\nP2: c @300;\r\n", "error", 20, 2, 10, 1, "P2: c @300;"},
        // a warning on a character of its own
        {"P1: c ` d;\n", "warning", 8, 1, 7, 1, "P1: c ` d;"},
        // found after the line end was read: the place is still on the line
        // just finished, at its last character
        {"P1: c4 v\n d;\n", "error", 7, 1, 8, 1, "P1: c4 v"},
        // the first character of a line
        {"P1: c\n` d;\n", "warning", 8, 2, 1, 1, "` d;"},
    };
    return cases;
}

TEST(MessageFormat, JsonLinesParseWithThePlaceOfEachReport) {
    for (const Placed& c : placedReports()) {
        SCOPED_TRACE(c.song);
        ScratchDir dir;
        dir.write("song.mml", c.song);
        e2e::RunResult r = zarvo(dir.path(), {"--message-format=json", "song.mml"});
        EXPECT_EQ(r.err, "");  // no banner: the console holds the reports only
        const std::vector<std::string> lines = linesOf(r.out);
        ASSERT_EQ(lines.size(), 1u) << r.out;
        const nlohmann::json report = nlohmann::json::parse(lines[0]);
        EXPECT_EQ(report.at("severity"), c.severity);
        EXPECT_EQ(report.at("code"), c.code);
        EXPECT_EQ(report.at("file"), dir.file("song.mml"));
        EXPECT_EQ(report.at("line"), c.line);
        EXPECT_EQ(report.at("column"), c.column);
        EXPECT_EQ(report.at("length"), c.length);
        EXPECT_EQ(report.at("source"), c.source);
        EXPECT_FALSE(report.at("text").get<std::string>().empty());
        EXPECT_EQ(r.status, c.severity == "error" ? (c.code == 8 ? 1 : 2) : 0);
    }
}

std::string repeated(const std::string& unit, std::size_t times) {
    std::string text;
    text.reserve(unit.size() * times);
    for (std::size_t i = 0; i < times; ++i) {
        text += unit;
    }
    return text;
}

// A report on a long line carries an excerpt around its place, never the
// whole line: the JSON console stays as small as the reports, however long
// the line. The excerpt is the line's own bytes at the offset it gives, whole
// characters only, and holds the highlighted byte.
TEST(MessageFormat, AReportOnALongLineCarriesAnExcerptOfIt) {
    struct Case {
        const char* what;
        std::string line;
        std::size_t reports;
    };
    const std::vector<Case> cases = {
        {"after 24 KB of multibyte text", "P: ::" + repeated("é𝄞ド", 2000) + ":: V300 c @300 d;",
         2},
        {"a line of 1 MB with the full thousand reports",
         "P: ::" + repeated("é𝄞ド", 100000) + ":: " + repeated("V300 ", 1100) + ";", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        dir.write("song.mml", c.line + "\n");
        e2e::RunResult r = zarvo(dir.path(), {"--message-format=json", "song.mml"});
        EXPECT_EQ(r.status, 2);
        std::size_t reports = 0;
        for (const std::string& text : linesOf(r.out)) {
            if (text.empty() || text.front() != '{') {
                continue;
            }
            ++reports;
            ASSERT_LT(text.size(), 1024u);
            const nlohmann::json report = nlohmann::json::parse(text);
            const auto offset = report.at("sourceOffset").get<std::size_t>();
            const auto length = report.at("sourceLength").get<std::size_t>();
            const auto column = report.at("column").get<std::size_t>();
            EXPECT_EQ(report.at("lineLength"), c.line.size());
            EXPECT_LE(length, 256u);
            EXPECT_EQ(report.at("source"), c.line.substr(offset, length));
            ASSERT_GT(column, offset);
            ASSERT_LE(column - offset, length);
            EXPECT_EQ(c.line[column - 1], '0');
            EXPECT_EQ(report.at("source").get<std::string>()[column - offset - 1], '0');
        }
        EXPECT_EQ(reports, c.reports) << r.out.substr(0, 2000);
        EXPECT_LT(r.out.size(), (c.reports + 1) * 1024);
    }
}

// What Vim's default 'errorformat' takes from a line of a compiler:
// "%f:%l:%c:%m" (the file up to the first colon followed by digits).
const std::regex VimFileLineColumn("^(.+):([0-9]+):([0-9]+):(.*)$");

TEST(MessageFormat, GccLinesGiveFileLineAndColumnAsVimReadsThem) {
    for (const Placed& c : placedReports()) {
        SCOPED_TRACE(c.song);
        ScratchDir dir;
        dir.write("song.mml", c.song);
        e2e::RunResult r = zarvo(dir.path(), {"--message-format=gcc", "song.mml"});
        const std::vector<std::string> lines = linesOf(r.out);
        ASSERT_EQ(lines.size(), 1u) << r.out;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[0], m, VimFileLineColumn)) << lines[0];
        EXPECT_EQ(m[1], dir.file("song.mml"));
        EXPECT_EQ(std::stoi(m[2]), c.line);
        EXPECT_EQ(std::stoi(m[3]), c.column);
        char tag[8];
        std::snprintf(tag, sizeof tag, "[%c%03d]", c.severity == "error" ? 'E' : 'W', c.code);
        EXPECT_EQ(m[4].str().rfind(" " + c.severity + ": " + tag + " ", 0), 0u) << m[4];
    }
}

// Vim itself, with its built-in 'errorformat', reads the lines into its
// quickfix list: file, line and column of every report.
TEST(MessageFormat, VimQuickfixReadsTheGccLines) {
    if (::access("/usr/bin/vim", X_OK) != 0) {
        GTEST_SKIP() << "vim is not installed";
    }
    ScratchDir dir;
    dir.write("song.mml", "P1: c4 @300 d;\nP2: c ` d;\n\nP3: c4 v\n d;\n");
    e2e::RunResult r = zarvo(dir.path(), {"--message-format=gcc", "song.mml"});
    dir.write("errors.txt", r.out);
    const std::string script =
        "cgetfile errors.txt\n"
        "let lines = []\n"
        "for e in getqflist()\n"
        "  call add(lines, printf('%d %s:%d:%d %s', e.valid, bufname(e.bufnr), e.lnum, e.col, "
        "e.text))\n"
        "endfor\n"
        "call writefile(lines, 'quickfix.txt')\n"
        "qall!\n";
    dir.write("read.vim", script);
    e2e::RunResult vim = e2e::run("/usr/bin/vim", {"-es", "-N", "-u", "NONE", "-S", "read.vim"},
                                  dir.path(), "", {"HOME=" + dir.path()});
    const std::string song = dir.file("song.mml");
    EXPECT_EQ(dir.read("quickfix.txt"),
              "1 " + song + ":1:11  error: [E020] 数値が範囲外です\n" + "1 " + song +
                  ":2:7  warning: [W008] 変な文字があります:'`'\n" + "1 " + song +
                  ":4:8  error: [E007] 数値が指定されていません\n")
        << r.out << vim.out << vim.err;
}

// Without colour the highlighted text is marked under the excerpt; the
// marks follow the tabs and the width of the characters before them.
TEST(MessageFormat, NoColorMarksThePlaceUnderTheExcerpt) {
    struct Case {
        std::string song;
        std::string excerpt;
    };
    const std::vector<Case> cases = {
        {"P1: c4 @300 d;\n", "P1: c4 @300 d;\n          ^\n"},
        {"\tP1: c4 @300 d;\n", "\tP1: c4 @300 d;\n\t          ^\n"},
        {"P1: c4 v\n d;\n", "P1: c4 v\n       ^\n"},
        {"P1: c\n` d;\n", "\n` d;\n^\n"},
        // a comment of two wide characters (six bytes) before the fault
        {"P1: ::曲名:: c4 @300;\n", "P1: ::曲名:: c4 @300;\n                   ^\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song);
        ScratchDir dir;
        dir.write("song.mml", c.song);
        e2e::RunResult coloured = zarvo(dir.path(), {"--quiet", "song.mml"});
        e2e::RunResult plain = zarvo(dir.path(), {"--quiet", "song.mml"}, {"NO_COLOR=1"});
        const std::size_t at = plain.out.find(c.excerpt);
        EXPECT_NE(at, std::string::npos) << plain.out;
        EXPECT_EQ(plain.out.find('\033'), std::string::npos);
        EXPECT_EQ(coloured.out.find("^"), std::string::npos) << coloured.out;
    }
}

// Songs whose one fault lies in text that an include brought in: the tools'
// formats point at that file, its line and column and its own line, as an
// editor needs to jump there.
struct IncludedFault {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // song.mml first
    std::string severity;
    int code;
    std::string file;
    int line;
    int column;
    int length;
    std::string source;
    // The report in the console's display for people, as it has always been
    // shown: the heading and the excerpt of the song's last marked line ("%"
    // stands for the directory of the song).
    std::string console;
};

const std::vector<IncludedFault>& includedFaults() {
    static const std::vector<IncludedFault> cases = {
        {"an error in an included file",
         {{"song.mml", "P: c;\nN:inc.mml;\nP: d;\n"}, {"inc.mml", "P: e\n\n  f @300 ;\n"}},
         "error",
         20,
         "inc.mml",
         3,
         8,
         1,
         "  f @300 ;",
         "\n%/song.mml(2)\nP: d;\n    ^\n[Error 020] 数値が範囲外です\n"},
        {"a warning in an include of an include",
         {{"song.mml", "N:inc.mml;\n"},
          {"inc.mml", "P: c ;\nN:inner.mml;\n"},
          {"inner.mml", "P: g ` a;\n"}},
         "warning",
         8,
         "inner.mml",
         1,
         6,
         1,
         "P: g ` a;",
         "\n%/song.mml(1)\nN:inc.mml;\n         ^\n[Warning 008] 変な文字があります:'`'\n"},
        {"an included file with CR LF line ends",
         {{"song.mml", "N:inc.mml;\n"}, {"inc.mml", "P: c\r\n  d @300;\r\n"}},
         "error",
         20,
         "inc.mml",
         2,
         8,
         1,
         "  d @300;",
         "\n%/song.mml(1)\nN:inc.mml;\n         ^\n[Error 020] 数値が範囲外です\n"},
        {"a macro defined in an include and used there: at the use",
         {{"song.mml", "P: c;\nN:inc.mml;\n"}, {"inc.mml", "M: 1, c @300 d;\nP: e M1 f;\n"}},
         "error",
         20,
         "inc.mml",
         2,
         6,
         1,
         "P: e M1 f;",
         "\n%/song.mml(2)\nN:inc.mml;\n         ^\n[Error 020] 数値が範囲外です\n"},
        {"a macro defined in an include and used in the song: at the use",
         {{"song.mml", "N:inc.mml;\nP: e M1 f;\n"}, {"inc.mml", "M: 1, c @300 d;\n"}},
         "error",
         20,
         "song.mml",
         2,
         6,
         1,
         "P: e M1 f;",
         "\n%/song.mml(2)\nP: e M1 f;\n         ^\n[Error 020] 数値が範囲外です\n"},
        {"after the include the song's own places again",
         {{"song.mml", "N:inc.mml;\nP: c @300;\n"}, {"inc.mml", "P: d;\n"}},
         "error",
         20,
         "song.mml",
         2,
         9,
         1,
         "P: c @300;",
         "\n%/song.mml(2)\nP: c @300;\n        ^\n[Error 020] 数値が範囲外です\n"},
    };
    return cases;
}

void layOut(const ScratchDir& dir, const IncludedFault& c) {
    for (const auto& [name, text] : c.files) {
        dir.write(name, text);
    }
}

TEST(MessageFormat, ReportsOnIncludedTextNameTheIncludedFile) {
    for (const IncludedFault& c : includedFaults()) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        layOut(dir, c);
        e2e::RunResult json = zarvo(dir.path(), {"--message-format=json", "song.mml"});
        const std::vector<std::string> lines = linesOf(json.out);
        ASSERT_EQ(lines.size(), 1u) << json.out;
        const nlohmann::json report = nlohmann::json::parse(lines[0]);
        EXPECT_EQ(report.at("severity"), c.severity);
        EXPECT_EQ(report.at("code"), c.code);
        EXPECT_EQ(report.at("file"), dir.file(c.file));
        EXPECT_EQ(report.at("line"), c.line);
        EXPECT_EQ(report.at("column"), c.column);
        EXPECT_EQ(report.at("length"), c.length);
        EXPECT_EQ(report.at("source"), c.source);

        e2e::RunResult gcc = zarvo(dir.path(), {"--message-format=gcc", "song.mml"});
        EXPECT_EQ(gcc.out.rfind(dir.file(c.file) + ":" + std::to_string(c.line) + ":" +
                                    std::to_string(c.column) + ": " + c.severity + ": ",
                                0),
                  0u)
            << gcc.out;
        EXPECT_EQ(linesOf(gcc.out).size(), 1u) << gcc.out;
        EXPECT_EQ(gcc.status, json.status);
    }
}

// Reports that go from one included file to another and back, to the song
// and to lines of every kind of end (CR LF, none at the file's end): each
// names its own file, line, column and line as written.
TEST(MessageFormat, ReportsAcrossIncludedFilesEachNameTheirOwnPlace) {
    ScratchDir dir;
    dir.write("song.mml", "N:a.mml;\nN:b.mml;\nP: c @300;\nN:a.mml;\nN:c.mml;\n");
    dir.write("a.mml", "P: c\n  d @300;\nP: V300;\n");
    dir.write("b.mml", "\n\nP: g ` a;\n");
    dir.write("c.mml", "M: 1, c @300 d;\r\nP: e M1 f;\r\nP: V300");
    e2e::RunResult r = zarvo(dir.path(), {"--message-format=json", "song.mml"});
    std::string places;
    for (const std::string& text : linesOf(r.out)) {
        const nlohmann::json report = nlohmann::json::parse(text);
        const std::string file = report.at("file");
        places += file.substr(file.rfind('/') + 1) + ":" + std::to_string(int{report.at("line")}) +
                  ":" + std::to_string(int{report.at("column")}) + " " +
                  std::string(report.at("source")) + "\n";
    }
    EXPECT_EQ(places,
              "a.mml:2:8   d @300;\n"
              "a.mml:3:7 P: V300;\n"
              "b.mml:3:6 P: g ` a;\n"
              "song.mml:3:9 P: c @300;\n"
              "a.mml:2:8   d @300;\n"
              "a.mml:3:7 P: V300;\n"
              "c.mml:2:6 P: e M1 f;\n"
              "c.mml:3:7 P: V300\n")
        << r.out;
}

TEST(MessageFormat, TheConsoleShowsReportsOnIncludedTextAsBefore) {
    for (const IncludedFault& c : includedFaults()) {
        SCOPED_TRACE(c.what);
        ScratchDir dir;
        layOut(dir, c);
        e2e::RunResult r = zarvo(dir.path(), {"song.mml"}, {"NO_COLOR=1"});
        std::string expected = c.console;
        for (std::size_t at = expected.find('%'); at != std::string::npos;
             at = expected.find('%', at)) {
            expected.replace(at, 1, dir.path());
        }
        EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
    }
}

}  // namespace
