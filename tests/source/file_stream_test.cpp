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
        runState.lastErrorCode = 0;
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

TEST_F(FileStreamTest, TheFileIsReadOnlyForABlockThatIsNotCached) {
    dir.write("in", std::string(256, 'A') + std::string(256, 'B') + std::string(256, 'C') +
                        std::string(3 * StreamBlockSize, 'D'));
    FileStream s;
    ASSERT_EQ(s.openRead(dir.file("in")), 0);
    // From now on any read of the file would see only 'x'.
    dir.write("in", std::string(4 * StreamBlockSize, 'x'));
    for (int round = 0; round < 4; ++round) {
        EXPECT_EQ(s.readAt(255), 'A');
        EXPECT_EQ(s.readAt(256), 'B');
    }
    // A third page replaces the buffer not used last; its block was read
    // whole with the first two pages.
    EXPECT_EQ(s.readAt(512), 'C');
    // The next blocks are read when they are first needed; the third one
    // takes the place of the block used least recently, which is then read
    // anew.
    EXPECT_EQ(s.readAt(StreamBlockSize), 'x');
    EXPECT_EQ(s.readAt(2 * StreamBlockSize), 'x');
    EXPECT_EQ(s.readAt(0), 'x');
    EXPECT_FALSE(s.atEnd);
}

TEST_F(FileStreamTest, WrittenPagesReachTheFileABlockAtATime) {
    FileStream s;
    ASSERT_EQ(s.create(dir.file("out")), 0);
    const std::string bytes = pattern((StreamBlockCount + 2) * StreamBlockSize);
    // A page leaves its buffer when the page after the next one is written,
    // and its block reaches the file when a block beyond the cached ones
    // needs the room.
    const std::size_t firstBlockLeaves =
        (StreamBlockCount * (StreamBlockSize / PageSize) + 2) * PageSize;
    for (std::size_t i = 0; i < firstBlockLeaves; ++i) {
        s.writeNext(static_cast<unsigned char>(bytes[i]));
    }
    EXPECT_EQ(dir.read("out"), "");
    s.writeNext(static_cast<unsigned char>(bytes[firstBlockLeaves]));
    EXPECT_EQ(dir.read("out"), bytes.substr(0, StreamBlockSize));
    // Skipping ahead leaves zeros between.
    s.seek(static_cast<std::int32_t>(bytes.size()));
    s.writeNext('e');
    EXPECT_TRUE(s.finishWrite());
    EXPECT_EQ(s.length, static_cast<std::int32_t>(bytes.size()) + 1);
    std::string expected = bytes.substr(0, firstBlockLeaves + 1);
    expected += std::string(bytes.size() - expected.size(), '\0') + 'e';
    EXPECT_EQ(dir.read("out"), expected);
}

// The bulk and the inline writes land exactly where writeNext puts them:
// across page ends, after a seek back into a page that has left its buffer,
// and beyond the end of the file.
TEST_F(FileStreamTest, BulkWritesEqualByteWritesAcrossPages) {
    const std::string bytes = pattern(3000);
    FileStream byByte;
    FileStream inBulk;
    ASSERT_EQ(byByte.create(dir.file("byte")), 0);
    ASSERT_EQ(inBulk.create(dir.file("bulk")), 0);
    struct Piece {
        std::int32_t at;  // -1: where the last piece ended
        std::size_t from;
        std::size_t count;
    };
    const Piece pieces[] = {{-1, 0, 3},    {-1, 3, 250},      {-1, 253, 700},  {40, 953, 300},
                            {-1, 1253, 1}, {2000, 1254, 600}, {600, 1854, 256}};
    for (const Piece& p : pieces) {
        if (p.at >= 0) {
            byByte.seek(p.at);
            inBulk.seek(p.at);
        }
        for (std::size_t i = 0; i < p.count; ++i) {
            byByte.writeNext(static_cast<unsigned char>(bytes[p.from + i]));
        }
        inBulk.writeBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()) + p.from,
                          static_cast<std::int32_t>(p.count));
        EXPECT_EQ(inBulk.tell(), byByte.tell());
    }
    for (FileStream* s : {&byByte, &inBulk}) {
        s->seek(2600);
        EXPECT_TRUE(s->finishWrite());
    }
    EXPECT_EQ(dir.read("bulk"), dir.read("byte"));
    EXPECT_EQ(dir.read("bulk").size(), 2600u);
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

// The file ends at the position, whatever part of the bytes beyond it had
// reached the file already, and however far the position lies beyond the
// last byte written.
TEST_F(FileStreamTest, FinishWriteLeavesTheFileAsLongAsThePosition) {
    const std::int32_t cached = StreamBlockCount * StreamBlockSize;
    const struct {
        std::int32_t written;
        std::int32_t end;
    } cases[] = {
        {600, 600},
        {600, 300},
        {600, 0},
        {600, 5000},
        {cached + 3 * StreamBlockSize, 100},
        {cached + 3 * StreamBlockSize, cached + 7},
        {cached + 3 * StreamBlockSize, cached * 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.written) + " " + std::to_string(c.end));
        const std::string bytes = pattern(static_cast<std::size_t>(c.written));
        FileStream s;
        ASSERT_EQ(s.create(dir.file("out")), 0);
        s.writeBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), c.written);
        s.seek(c.end);
        ASSERT_TRUE(s.finishWrite());
        std::string expected = bytes.substr(0, static_cast<std::size_t>(c.end));
        expected.resize(static_cast<std::size_t>(c.end), '\0');
        const std::string written = dir.read("out");
        EXPECT_EQ(written.size(), expected.size());
        EXPECT_TRUE(written == expected);
    }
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

TEST_F(FileStreamTest, ReadingTheEndMovesOnePastItAndAnUngetStaysAtTheEnd) {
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
    EXPECT_EQ(s.tell(), 3);
    EXPECT_EQ(s.readNext(), 0);
    EXPECT_EQ(s.tell(), 3);
    s.skip(-1);
    EXPECT_EQ(s.readNext(), 0);
    EXPECT_TRUE(s.atEnd);
    // Back inside the data, the end lies ahead again.
    s.seek(1);
    EXPECT_FALSE(s.atEnd);
    EXPECT_EQ(s.readNext(), 'b');
}

TEST_F(FileStreamTest, AnEmptyFileOpensAndEndsAtOnce) {
    dir.write("empty", "");
    FileStream s;
    ASSERT_EQ(s.openRead(dir.file("empty")), 0);
    EXPECT_EQ(s.length, 0);
    EXPECT_EQ(s.readNext(), 0);
    EXPECT_TRUE(s.atEnd);
    EXPECT_EQ(s.tell(), 1);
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
    EXPECT_EQ(runState.lastErrorCode, 2);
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
    EXPECT_EXIT(stopsWithError16(s, -1), testing::ExitedWithCode(255), message);
    // Beyond 16 MB (65536 pages) a byte still lands at its own offset, not on
    // a page near the start.
    s.writeAt(0, 'a');
    s.writeAt(16 * 1024 * 1024 + 1, 'z');
    s.seek(16 * 1024 * 1024 + 2);
    ASSERT_TRUE(s.finishWrite());
    const std::string written = dir.read("out");
    ASSERT_EQ(written.size(), 16u * 1024 * 1024 + 2);
    EXPECT_EQ(written.substr(0, 2), std::string("a\0", 2));
    EXPECT_EQ(written.substr(16 * 1024 * 1024), std::string("\0z", 2));
    // The last byte below the limit is still part of the stream.
    s.writeAt(MaxStreamLength - 1, 'e');
    s.seek(MaxStreamLength);
    EXPECT_TRUE(s.finishWrite());
    EXPECT_EQ(platform::fileSize(s.handle), MaxStreamLength);
}

// Writes sequentially from offset 0 to end, standard output sent to the error
// stream as above.
void writesThroughTo(FileStream& s, std::int32_t end) {
    dup2(STDERR_FILENO, STDOUT_FILENO);
    for (std::int32_t offset = 0; offset < end; ++offset) {
        s.writeAt(offset, 'w');
    }
}

TEST_F(FileStreamTest, APageThatCannotBeWrittenBackStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    dir.write("in", pattern(600));
    FileStream s;
    ASSERT_EQ(s.openRead(dir.file("in")), 0);  // a read-only handle
    // The written pages wait in the cached blocks until the first block must
    // make room; writing it back to the read-only file fails.
    EXPECT_EXIT(writesThroughTo(s, (StreamBlockCount + 1) * StreamBlockSize),
                testing::ExitedWithCode(255), "\\[Error 016\\] テンポラリファイルに書き込めません");
    EXPECT_EQ(dir.read("in"), pattern(600));
}

TEST_F(FileStreamTest, PagesThatCannotReachTheFileAtFinishWriteStopTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    dir.write("in", pattern(600));
    FileStream s;
    ASSERT_EQ(s.openRead(dir.file("in")), 0);
    // Pages that left their buffers are as good as written; that they cannot
    // be is a failed page write, only found when the stream is finished.
    auto finishAfterThreePages = [&s] {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        for (std::int32_t offset = 0; offset < 3 * PageSize; ++offset) {
            s.writeAt(offset, 'w');
        }
        s.finishWrite();
    };
    EXPECT_EXIT(finishAfterThreePages(), testing::ExitedWithCode(255),
                "\\[Error 016\\] テンポラリファイルに書き込めません");
    // The two pages still in their buffers at the end are written without
    // that check, as before the cache.
    FileStream t;
    ASSERT_EQ(t.openRead(dir.file("in")), 0);
    t.writeAt(0, 'w');
    t.seek(1);
    EXPECT_FALSE(t.finishWrite());
    EXPECT_EQ(dir.read("in"), pattern(600));
}

}  // namespace
