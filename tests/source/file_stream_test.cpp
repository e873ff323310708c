// Tests of the paged file stream: the two-page cache, writing back, the end
// of the data and the limits.
#include "source/file_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "core/diagnostics.h"
#include "core/run_settings.h"
#include "platform/file_system.h"
#include "support/scratch_dir.h"

namespace {

class FileStreamTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetRunSettings();
        runSettings.workDirectory = dir.path() + "/";
        lastErrorCode = 0;
    }
    ScratchDir dir;
};

std::string pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>(i % 251);
    }
    return bytes;
}

TEST_F(FileStreamTest, AlternatingReadsAcrossAPageBoundaryNeedNoFurtherFileReads) {
    dir.write("in", std::string(256, 'A') + std::string(256, 'B') + std::string(256, 'C'));
    FileStream s;
    ASSERT_EQ(s.openRead(dir.file("in")), 0);
    // From now on any read of the file would see only 'x'.
    dir.write("in", std::string(768, 'x'));
    for (int round = 0; round < 4; ++round) {
        EXPECT_EQ(s.readAt(255), 'A');
        EXPECT_EQ(s.readAt(256), 'B');
    }
    // A third page replaces the buffer not used last, which is then read anew.
    EXPECT_EQ(s.readAt(512), 'x');
    EXPECT_EQ(s.readAt(300), 'B');
    EXPECT_EQ(s.readAt(0), 'x');
    EXPECT_FALSE(s.atEnd);
}

TEST_F(FileStreamTest, APageIsWrittenBackOnlyWhenItsBufferIsNeededForAnother) {
    FileStream s;
    ASSERT_EQ(s.create(dir.file("out")), 0);
    for (int i = 0; i < 512; ++i) {
        s.writeNext(i < 256 ? 'a' : 'b');
    }
    EXPECT_EQ(dir.read("out"), "");
    s.writeNext('c');  // page 2 takes the buffer of page 0
    EXPECT_EQ(dir.read("out"), std::string(256, 'a'));
    s.seek(3 * PageSize);
    s.writeNext('d');  // page 3 takes the buffer of page 1
    EXPECT_EQ(dir.read("out"), std::string(256, 'a') + std::string(256, 'b'));
    EXPECT_TRUE(s.finishWrite());
    EXPECT_EQ(s.length, 3 * PageSize + 1);
    const std::string expected =
        std::string(256, 'a') + std::string(256, 'b') + 'c' + std::string(255, '\0') + 'd';
    EXPECT_EQ(dir.read("out"), expected);
}

TEST_F(FileStreamTest, FinishWriteCutsALongerOldFileToThePosition) {
    dir.write("created", std::string(1000, 'z'));
    dir.write("reopened", std::string(1000, 'z'));
    FileStream created;
    ASSERT_EQ(created.create(dir.file("created")), 0);
    // The work file is opened without truncation; the old bytes must not
    // survive behind the new end either.
    FileStream reopened;
    reopened.handle = platform::openReadWrite(dir.file("reopened"));
    ASSERT_NE(reopened.handle, platform::InvalidHandle);
    for (FileStream* s : {&created, &reopened}) {
        for (char c : pattern(300)) {
            s->writeNext(static_cast<unsigned char>(c));
        }
        EXPECT_TRUE(s->finishWrite());
        EXPECT_EQ(s->length, 300);
    }
    EXPECT_EQ(dir.read("created"), pattern(300));
    EXPECT_EQ(dir.read("reopened"), pattern(300));
}

TEST_F(FileStreamTest, WritingBackIntoTheFirstPageChangesOnlyThoseBytes) {
    FileStream s;
    ASSERT_EQ(s.create(dir.file("out")), 0);
    const std::string bytes = pattern(600);
    for (char c : bytes) {
        s.writeNext(static_cast<unsigned char>(c));
    }
    s.seek(10);
    for (char c : std::string("XYZ")) {
        s.writeNext(c);
    }
    s.seek(600);
    EXPECT_TRUE(s.finishWrite());
    std::string expected = bytes;
    expected.replace(10, 3, "XYZ");
    EXPECT_EQ(dir.read("out"), expected);
}

TEST_F(FileStreamTest, ReadingStopsAtTheEndWithoutMoving) {
    dir.write("in", "ab");
    FileStream s;
    s.position = 0;
    ASSERT_EQ(s.openRead(dir.file("in")), 0);
    EXPECT_EQ(s.length, 2);
    EXPECT_EQ(s.name, dir.file("in"));
    EXPECT_EQ(s.readNext(), 'a');
    EXPECT_EQ(s.peek(), 'b');
    EXPECT_EQ(s.readNext(), 'b');
    EXPECT_FALSE(s.atEnd);
    EXPECT_EQ(s.readNext(), 0);
    EXPECT_TRUE(s.atEnd);
    EXPECT_EQ(s.tell(), 2);
    EXPECT_EQ(s.readNext(), 0);
    EXPECT_EQ(s.tell(), 2);
    s.skip(-1);
    EXPECT_EQ(s.readNext(), 'b');
}

TEST_F(FileStreamTest, AnEmptyFileOpensAndEndsAtOnce) {
    dir.write("empty", "");
    FileStream s;
    ASSERT_EQ(s.openRead(dir.file("empty")), 0);
    EXPECT_EQ(s.length, 0);
    EXPECT_EQ(s.readNext(), 0);
    EXPECT_TRUE(s.atEnd);
    EXPECT_EQ(s.tell(), 0);
}

TEST_F(FileStreamTest, OpenReadFindsTheNameInAnyCaseAndKeepsThePosition) {
    dir.write("song.mml", "c4");
    FileStream s;
    s.seek(1);
    ASSERT_EQ(s.openRead(dir.file("song.MML")), 0);
    EXPECT_EQ(s.tell(), 1);
    EXPECT_EQ(s.readNext(), '4');
}

TEST_F(FileStreamTest, AFileThatCannotBeOpenedIsError2WithItsName) {
    FileStream s;
    const std::string missing = dir.file("missing.mml");
    testing::internal::CaptureStdout();
    EXPECT_EQ(s.openRead(missing), 255);
    EXPECT_EQ(s.create(dir.file("no/such/dir.mid")), 255);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "[Error 002] ファイル\"" + missing + "\"をオープンできません\n" +
                       "[Error 002] ファイル\"" + dir.file("no/such/dir.mid") +
                       "\"をオープンできません\n");
    EXPECT_EQ(lastErrorCode, 2);
    EXPECT_EQ(s.handle, platform::InvalidHandle);
}

TEST_F(FileStreamTest, ReadsOutsideTheStreamGiveZeroAtTheEnd) {
    dir.write("in", "abc");
    FileStream s;
    ASSERT_EQ(s.openRead(dir.file("in")), 0);
    s.skip(-1);
    EXPECT_EQ(s.readNext(), 0);
    EXPECT_TRUE(s.atEnd);
    s.atEnd = false;
    EXPECT_EQ(s.readAt(MaxStreamLength), 0);
    EXPECT_TRUE(s.atEnd);
    EXPECT_EQ(s.readAt(2), 'c');
}

// The program's stop prints to standard output; the death test sees only the
// error stream, so the child sends both there.
void stopsWithError16(FileStream& s, std::int32_t offset) {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    s.writeAt(offset, 1);
}

TEST_F(FileStreamTest, AWriteThatWouldWrapToTheFirstPageStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    FileStream s;
    ASSERT_EQ(s.create(dir.file("out")), 0);
    const char* message = "\\[Error 016\\] テンポラリファイルに書き込めません";
    EXPECT_EXIT(stopsWithError16(s, MaxStreamLength), testing::ExitedWithCode(255), message);
    EXPECT_EXIT(stopsWithError16(s, 16 * 1024 * 1024), testing::ExitedWithCode(255), message);
    EXPECT_EXIT(stopsWithError16(s, -1), testing::ExitedWithCode(255), message);
    // The last byte below the limit is still part of the stream.
    s.writeAt(MaxStreamLength - 1, 'e');
    s.seek(MaxStreamLength);
    EXPECT_TRUE(s.finishWrite());
    EXPECT_EQ(platform::fileSize(s.handle), MaxStreamLength);
}

TEST_F(FileStreamTest, APageThatCannotBeWrittenBackStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    dir.write("in", pattern(600));
    FileStream s;
    ASSERT_EQ(s.openRead(dir.file("in")), 0);  // a read-only handle
    s.writeAt(10, 'w');                        // held page: no file access yet
    EXPECT_EXIT(stopsWithError16(s, 2 * PageSize), testing::ExitedWithCode(255),
                "\\[Error 016\\] テンポラリファイルに書き込めません");
    EXPECT_EQ(dir.read("in"), pattern(600));
}

}  // namespace
