// The source reader: line and column counting, the copy into the work file,
// macro frames with argument references, include files and Shift-JIS lead
// bytes.
#include "source/source_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/run_state.h"
#include "preprocess/macro_table.h"
#include "preprocess/pass1_test_support.h"
#include "source/lexical.h"

namespace {

class SourceReaderTest : public Pass1Test {
  protected:
    void open(const std::string& text) {
        runSettings.sourceName = folder.write("song.mml", text);
        reader().openRead(runSettings.sourceName);
    }

    std::string readAll(int count) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            out += static_cast<char>(reader().readNext());
        }
        return out;
    }

    std::string finishedWork() {
        runState.workStream->finishWrite();
        return workFile();
    }

    // Defines macro 1 from the start of the file, then reads on after it.
    void defineFromFile(MacroTable& table) {
        runState.macroTable = &table;
        table.defineNumberedMacro(reader(), 1);
    }
};

TEST_F(SourceReaderTest, CopyDropsControlBytesAndMarksLineEnds) {
    open("A\tB\r\nC\x1A\x19");
    for (int i = 0; i < 8; ++i) {
        reader().copyNext();
    }
    // The byte after a dropped one says its column: pass 2 counts columns by
    // the bytes it reads. A line end says it for the next line.
    EXPECT_EQ(finishedWork(), "A<C2>B<L2@5>\nC\x1A");

    TearDown();
    SetUp();
    open("x\ny");
    reader().setPositionMarking(false);
    reader().copyUntil('y');
    EXPECT_EQ(reader().line, 1);
    EXPECT_EQ(finishedWork(), "x\ny");
}

TEST_F(SourceReaderTest, LinesAndColumns) {
    open("ab\ncd");
    EXPECT_EQ(readAll(2), "ab");
    EXPECT_EQ(reader().column, 2);
    EXPECT_EQ(reader().readNext(), '\n');
    EXPECT_EQ(reader().line, 2);
    EXPECT_EQ(reader().column, 0);
    EXPECT_EQ(runState.currentLine, 2);
    // Stepping back over the line feed gives the line back, so reading it
    // again counts it once.
    reader().skip(-1);
    EXPECT_EQ(reader().line, 1);
    EXPECT_EQ(reader().column, 2);
    EXPECT_EQ(runState.currentLine, 1);
    EXPECT_EQ(readAll(2), "\nc");
    EXPECT_EQ(reader().line, 2);
    EXPECT_EQ(reader().column, 1);
    reader().skip(-1);
    EXPECT_EQ(reader().column, 0);
}

// Once the end has been read the reader stays there, so no byte is read (and
// copied) twice by an unget after the end.
TEST_F(SourceReaderTest, TheEndOfTheFileStays) {
    open("12");
    EXPECT_EQ(readNumber(reader()), 12);
    EXPECT_TRUE(reader().atEnd);
    EXPECT_EQ(reader().position, 2);
    EXPECT_EQ(reader().readNext(), 0);
    reader().skip(-1);
    EXPECT_EQ(reader().readNext(), 0);
    EXPECT_EQ(reader().column, 2);
    EXPECT_TRUE(reader().atInputEnd());
}

TEST_F(SourceReaderTest, MacroTextWithArguments) {
    open("C\\1D;rest");
    MacroTable table;
    defineFromFile(table);
    ASSERT_TRUE(reader().pushMacro(1));
    EXPECT_FALSE(reader().positionMarking);
    MacroFrame& frame = reader().frames[0];
    std::memcpy(frame.argumentText.data(), "E\0", 2);
    EXPECT_EQ(readAll(4), "CEDr");
    EXPECT_EQ(reader().frameIndex, -1);
    EXPECT_TRUE(reader().positionMarking);

    // Unset, the argument reads as empty.
    reader().skip(-1);
    ASSERT_TRUE(reader().pushMacro(1));
    EXPECT_EQ(readAll(3), "CDr");
    // The end of the expansion tells pass 2 where the file text resumes.
    EXPECT_EQ(finishedWork(), "<C5><C5>");
}

TEST_F(SourceReaderTest, ArgumentReferenceForms) {
    const struct {
        const char* text;
        const char* read;
    } cases[] = {
        {"[\\(12)\\x\\(a];", "[L\\x\\(a]"},
        {"<\\(2]>;", "<]>"},          // the ')' may be left out
        {"a\\2b\\1;", "abone"},       // \2 unset; the ';' inside argument 1 ends all
        {"p\\ 1\\-1;", "p\\ 1\\-1"},  // no digit straight after the backslash
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        open(std::string(c.text) + "#");
        MacroTable table;
        defineFromFile(table);
        ASSERT_TRUE(reader().pushMacro(1));
        MacroFrame& frame = reader().frames[0];
        std::memcpy(frame.argumentText.data(), "one;x\0L\0", 8);
        frame.argumentStart.fill(7);
        frame.argumentStart[0] = 0;
        frame.argumentStart[11] = 6;
        std::string read;
        for (int ch = reader().readNext(); ch != '#'; ch = reader().readNext()) {
            read += static_cast<char>(ch);
        }
        EXPECT_EQ(read, c.read);
        EXPECT_FALSE(reader().readingArgumentNumber);
    }
}

TEST_F(SourceReaderTest, BadArgumentNumbersAndUndefinedMacros) {
    open("a\\0b\\33;#");
    MacroTable table;
    defineFromFile(table);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(reader().pushMacro(2));
    EXPECT_EQ(reader().frameIndex, -1);
    ASSERT_TRUE(reader().pushMacro(1));
    const std::string read = readAll(5);
    std::fflush(stdout);
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(read, std::string("a\0b!#", 5));
    EXPECT_EQ(runState.lastErrorCode, 35);
    EXPECT_NE(out.find("[Error 011] マクロが定義されていません\n"), std::string::npos);
    EXPECT_NE(out.find("[Error 035] マクロのパラメータ番号が範囲外です\n"), std::string::npos);
}

TEST_F(SourceReaderTest, ReadAtAndSkipInsideAText) {
    open(std::string(45, 'q') + "z;#");
    MacroTable table;
    defineFromFile(table);
    ASSERT_TRUE(reader().pushMacro(1));
    EXPECT_EQ(reader().readAt(0), 'q');
    EXPECT_EQ(readAll(46), std::string(45, 'q') + "z");
    // Back across the boundary of the first storage block and forward again.
    reader().skip(-7);
    EXPECT_EQ(reader().peek(), 'q');
    EXPECT_EQ(reader().frames[0].textPosition, 39);
    EXPECT_EQ(readAll(8), "qqqqqqz#");
    // The position of the file is not that of the text.
    EXPECT_EQ(reader().readAt(0), 'q');
}

TEST_F(SourceReaderTest, LeadBytes) {
    open("\x81\x5C\xE0\x40\xFC\x9F\xA0");
    std::string flags;
    for (int i = 0; i < 7; ++i) {
        reader().readNext();
        flags += reader().lastWasLeadByte ? 'L' : '-';
    }
    EXPECT_EQ(flags, "L-L-LL-");
}

TEST_F(SourceReaderTest, IncludeFiles) {
    const std::string inc = folder.write("inc.mml", "xy\nz");
    open("ab\ncd;ef");
    EXPECT_EQ(readAll(5), "ab\ncd");
    IncludeFrame frame;
    const platform::FileHandle mainHandle = reader().handle;
    ASSERT_EQ(reader().pushInclude(frame, inc), 0);
    EXPECT_EQ(reader().name, inc);
    EXPECT_EQ(reader().line, 1);
    EXPECT_EQ(readAll(4), "xy\nz");
    EXPECT_EQ(reader().line, 2);
    EXPECT_EQ(reader().readNext(), 0);
    EXPECT_TRUE(reader().atEnd);
    reader().popInclude(frame);
    EXPECT_FALSE(reader().atEnd);
    EXPECT_EQ(reader().handle, mainHandle);
    EXPECT_EQ(reader().name, runSettings.sourceName);
    EXPECT_EQ(reader().line, 2);
    EXPECT_EQ(reader().column, 2);
    EXPECT_EQ(readAll(3), ";ef");

    ::testing::internal::CaptureStdout();
    EXPECT_EQ(reader().pushInclude(frame, folder.file("missing.mml")), 255);
    std::fflush(stdout);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "[Error 002] ファイル\"" + folder.file("missing.mml") + "\"をオープンできません\n");
    EXPECT_EQ(reader().handle, mainHandle);
}

}  // namespace
