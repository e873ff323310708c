// The position markers pass 1 writes, read back as pass 2 reads them: every
// copied byte of the main file is placed on its own source offset, on lines
// of any length.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "preprocess/pass1_test_support.h"

namespace {

std::string repeated(char c, std::size_t count) {
    return std::string(count, c);
}

class PositionMarkersTest : public Pass1Test {
  protected:
    // Pass 1 on the source with a fresh reader and work file.
    std::string runAfresh(const std::string& source) {
        TearDown();
        SetUp();
        // As the driver bounds it for the source (the longest one here is
        // more than the least bound).
        runState.workStream->limitFor(static_cast<std::int64_t>(source.size()));
        return runPass1(source);
    }
};

// Sources without macros or includes, so that every text byte of the work
// file is a byte of the main file.
TEST_F(PositionMarkersTest, EveryCopiedByteIsPlacedOnItsSourceOffset) {
    struct Case {
        const char* what;
        std::string source;
        bool wide;  // whether a column beyond 32767 is marked
    };
    const std::vector<Case> cases = {
        {"a line of 32,767 bytes", "P1:" + repeated('c', 32763) + ";\nP2: d;\n", false},
        {"a line of 32,768 bytes", "P1:" + repeated('c', 32764) + ";\nP2: d;\n", true},
        {"a line beyond 64 KB, then a short one",
         "P1: " + repeated('c', 70000) + " e;\r\nP2: d;\r\n", true},
        {"a repeat mark and a comment after 32 KB",
         "P1: " + repeated('c', 33000) + "|d e|2 ::note:: " + repeated('f', 40000) + ";\n", true},
        {"a label after 32 KB and 64 KB",
         "P1: " + repeated('c', 33000) + "; A: one; P1: " + repeated('d', 33000) +
             "; A: two; P2: e;\n",
         true},
        {"a part after 16 MB of columns",
         "P1: c;" + repeated(' ', 1 << 24) + "P2: " + repeated('d', 300) + ";\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = runAfresh(c.source);
        EXPECT_EQ(runState.lastErrorCode, 0) << out;
        EXPECT_EQ(workFile().find(" wide>") != std::string::npos, c.wide);
        TempStream& work = *runState.workStream;
        work.rewind();
        std::size_t checked = 0;
        std::size_t wrong = 0;
        for (int byte = work.readNext(); !work.atEnd; byte = work.readNext()) {
            if (byte == '\r' || byte == '\n' || byte == ';') {
                // A line end's stand before the line the marker names; the
                // ';' of a statement pass 1 consumed stands in for its body.
                continue;
            }
            const std::int64_t at = std::int64_t{work.lineOffset} + work.sourceColumn() - 1;
            ++checked;
            if (at < 0 || at >= static_cast<std::int64_t>(c.source.size()) ||
                c.source[static_cast<std::size_t>(at)] != byte) {
                if (++wrong < 5) {
                    ADD_FAILURE() << "byte " << checked << " '" << static_cast<char>(byte)
                                  << "' placed at " << at;
                }
            }
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_GT(checked, 300u);
    }
}

// The markers change nothing that pass 2 reads: the text of the work file is
// the source with its blanks, comments and line ends as pass 1 leaves them.
TEST_F(PositionMarkersTest, TheMarkedColumnsOfALongLineLeaveItsText) {
    const std::string body = repeated('c', 33000) + "|d e|2 " + repeated('f', 40000);
    runPass1("P1: " + body + " ::x:: g;\n");
    TempStream& work = *runState.workStream;
    work.rewind();
    std::string text;
    for (int byte = work.readNext(); !work.atEnd; byte = work.readNext()) {
        text += static_cast<char>(byte);
    }
    EXPECT_EQ(text, "P1: " + body + "  g;\r\n");
}

}  // namespace
