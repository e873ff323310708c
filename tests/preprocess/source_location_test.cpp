// The location shown with a report made during pass 1: heading, excerpt and
// highlight, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "core/run_state.h"
#include "preprocess/pass1_test_support.h"

namespace {

class Pass1LocationTest : public Pass1Test {
  protected:
    // The output of error 20 reported with the reader just past `read`
    // characters of the text.
    std::string reportAt(const std::string& text, int read, long line) {
        runSettings.sourceName = folder.write("song.mml", text);
        reader().openRead(runSettings.sourceName);
        reader().seek(read);
        runState.passNumber = 1;
        runState.currentLine = line;
        ::testing::internal::CaptureStdout();
        reportError(ErrorCode::OutOfRange);
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }

    std::string expected(long line, const std::string& excerpt) const {
        return errorAt(line, excerpt, "[Error 020] 数値が範囲外です");
    }
};

TEST_F(Pass1LocationTest, Excerpts) {
    const std::string longLine = std::string(100, 'a') + ";";
    const struct {
        std::string text;
        int read;
        long line;
        std::string excerpt;
    } cases[] = {
        // The very first character.
        {"abc\n", 1, 1, "\033[45ma\033[0mbc\n"},
        // Right after a line end: the line just finished, from its last
        // non-blank character.
        {"ab c\nxyz", 5, 2, "ab \033[45mc\n\033[0m"},
        {"ab c \t\r\n  xyz", 10, 2, "ab \033[45mc \t\n\033[0m"},
        // The second line of a statement.
        {"P1: c\n d e;", 10, 2, " d \033[45me\033[0m;\n"},
        // At most 79 characters, ending at the error position.
        {longLine, 90, 1, std::string(78, 'a') + "\033[45ma\n\033[0m"},
        // A carriage return is not echoed.
        {"ab\r\ncd", 2, 1, "a\033[45mb\033[0m\n"},
        // Shift-JIS passes through byte by byte; escapes are not printed.
        {"\x82\xA0\x1B[x;", 4, 1, "\x82\xA0\033[45m[\033[0mx;\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string out = reportAt(c.text, c.read, c.line);
        EXPECT_EQ(out, expected(c.line, c.excerpt));
    }
}

// The excerpt is read from the file even while a macro text is read, and the
// reader's frame is left as it was.
TEST_F(Pass1LocationTest, InsideAMacroExpansion) {
    const std::string out = runPass1("M:1,c\\0;\nP1:d M1 e;");
    EXPECT_EQ(out, Pass1Heading + "MP" +
                       errorAt(2, "P1:d M\033[45m1\033[0m e;\n",
                               "[Error 035] マクロのパラメータ番号が範囲外です"));
    EXPECT_EQ(workFile(), "M:;<L2@9>\nP1:<C3>d c<C7> e;");
}

TEST_F(Pass1LocationTest, NothingBeforeThePass) {
    ::testing::internal::CaptureStdout();
    reportError(ErrorCode::OutOfRange);
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "[Error 020] 数値が範囲外です\n");
}

// A small source with a macro and an include, as pass 2 will read it.
TEST_F(Pass1LocationTest, WorkFileOfASmallSong) {
    const std::string inc = folder.write("drums.mml", "P10:c\n d;\r\n");
    const std::string source = "M:0,cde;\r\nN:" + inc + ";\r\nP1: l8 M0\r\n g;\r\n";
    const std::string out = runPass1(source);
    EXPECT_EQ(runState.lastErrorCode, 0) << out;
    const std::size_t line3 = 10 + 2 + inc.size() + 3;
    EXPECT_EQ(workFile(), "M:;<L2@10>\nN:;P10:c\n d;\n<C" + std::to_string(inc.size() + 3) +
                              "><L3@" + std::to_string(line3) + ">\nP1:<C3> l8 cde<C9><L4@" +
                              std::to_string(line3 + 11) + ">\n g;<L5@" +
                              std::to_string(line3 + 16) + ">\n");
}

}  // namespace
