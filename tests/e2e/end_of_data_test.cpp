// A statement cut off by the end of the file ends there, with what it holds:
// the same song, the same reports and the same status as with its ';'.
#include <regex>
#include <string>
#include <vector>

#include "e2e/song_test.h"

namespace {

class EndOfData : public e2e::SongTest {
  protected:
    // The reports without their place, which the ';' may move by a byte.
    std::string reports() const {
        static const std::regex Place("^[^\n]*:[0-9]+:[0-9]+: ", std::regex::multiline);
        return std::regex_replace(result.out, Place, "");
    }
};

TEST_F(EndOfData, AStatementCutOffEndsWithWhatItHolds) {
    struct Case {
        std::string song;     // ends without ';'
        std::string reports;  // what the run with and without ';' reports
    };
    const Case cases[] = {
        {"P1: c d", ""},
        {"P1: c d ", ""},
        {"P1: c d\n", ""},
        {"P1: c d\r\n", ""},
        {"P1: c8 d", ""},
        {"P1: c d8", ""},
        {"P1: c d+", ""},
        {"P1: c v100", ""},
        {"P1: c @10", ""},
        {"T: 1\nP1: c d", ""},
        {"J:1", "error: [E038] ラベル\"\"が見つかりません\n"},
        {"J:1 ", "error: [E038] ラベル\"\"が見つかりません\n"},
        {"X:1", "warning: [W006] \"\":未定義の項目です\n"},
        {"P1: c;\nX:1\n", "warning: [W006] \"\":未定義の項目です\n"},
        // a number last: the next reader must not take its last digit again
        {"P1: c o4", ""},
        {"P1: c l8 d", ""},
        {"P1: c q4", ""},
        {"P1: c t120", ""},
        {"P1: c @P10", ""},
        {"P1: c x10", ""},
        {"P1: c @T+48", ""},
        {"T: 120", ""},
        {"R: Beat 3/4", ""},
        {"R: Key -2,0", ""},
        {"R: Key e1", ""},
        {"A: top;\nP1: c;\nJ: 1, top", ""},
        // a length, dot, accidental or natural last
        {"P1: c d4.", ""},
        {"P1: c d8..", ""},
        {"P1: c d-", ""},
        {"P1: c d/", ""},
        {"P1: c d/4", ""},
        {"P1: c d^", ""},
        {"P1: c %e4", ""},
        {"P1: c _e4", "error: [E007] 数値が指定されていません\n"},
        // a group last, with and without its length
        {"P1: c {c d e}4", ""},
        {"P1: c {c d}", ""},
        {"P1: c \\(ceg)4", ""},
        {"P1: c \\(ceg)4.", ""},
        {"P1: [c, e]4", "warning: [W008] 変な文字があります:'4'\n"},
        {"P1: [c4, e4]", ""},
        // what the statement's end checks: open groups, the steps of the parts
        {"P1: c [d, e", "error: [E043] トラック分割が途中で終わりました\n"},
        {"P1: c |d e", "error: [E027] 繰り返しが途中で終わりました\n"},
        {"P1: c4 d4, e4 f4 g4", "warning: [W001] ステップがずれています: 1:96 / 2:144\n"},
        {"P1: |c d|2", ""},
        {"P1: c *Pan(64)", ""},
        {"P1: c *M(xB0,7,100)", ""},
        // texts and definitions last
        {"I: Title,Song", ""},
        {"X: 1, Track,Lead", ""},
        {"M: 1, c d;\nP1: M1", ""},
        {"D: riff, c \\1;\nP1: 'riff(d)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song);
        const std::string complete = compile(c.song + ";", {"--message-format=gcc"});
        const std::string completeReports = reports();
        const int completeStatus = result.status;
        const std::string cut = compile(c.song, {"--message-format=gcc"});
        EXPECT_EQ(cut, complete);
        EXPECT_EQ(reports(), completeReports);
        EXPECT_EQ(reports(), c.reports);
        EXPECT_EQ(result.status, completeStatus);
    }
}

// The notes themselves, not only the sameness: both are played.
TEST_F(EndOfData, BothNotesOfTheLastStatementArePlayed) {
    const std::string dump = compile("P1: c d");
    EXPECT_EQ(result.status, 0) << result.out;
    EXPECT_NE(dump.find("0 90 3C 64\n"), std::string::npos) << dump;
    EXPECT_NE(dump.find("48 90 3E 64\n"), std::string::npos) << dump;
}

}  // namespace
