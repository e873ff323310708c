// Tests of the work file: its creation and deletion, and the position
// markers read back in pass 2.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/run_settings.h"
#include "core/run_state.h"
#include "platform/system.h"
#include "source/file_stream.h"
#include "source/lexical.h"
#include "support/scratch_dir.h"

namespace {

class TempStreamTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetRunSettings();
        runSettings.workDirectory = dir.path() + "/";
        runState.lastErrorCode = 0;
    }
    // Writes the bytes as pass 1 does and rewinds for pass 2.
    static void fill(TempStream& s, const std::vector<int>& bytes) {
        for (int b : bytes) {
            s.writeNext(b);
        }
        ASSERT_TRUE(s.finishWrite());
        s.rewind();
    }
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }
    ScratchDir dir;
};

// More than the cache holds: written until the cache must give up data.
std::vector<int> moreThanTheCache() {
    return std::vector<int>(StreamBlockSize * (StreamBlockCount + 1) + 5, 'a');
}

TEST_F(TempStreamTest, IsAPrivateFileInTheWorkDirectoryWithoutAName) {
    dir.write("song.mml", "P1: c;");
    {
        TempStream s;
        EXPECT_EQ(runState.lastErrorCode, 0);
        fill(s, moreThanTheCache());
        struct stat info;
        struct stat directory;
        ASSERT_EQ(fstat(s.fileHandle(), &info), 0);
        ASSERT_EQ(stat(dir.path().c_str(), &directory), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        EXPECT_EQ(info.st_nlink, 0u);
        EXPECT_EQ(info.st_dev, directory.st_dev);
        EXPECT_GT(info.st_size, 0);
        EXPECT_EQ(s.readNext(), 'a');
        EXPECT_EQ(entries(), std::set<std::string>{"song.mml"});
    }
    EXPECT_EQ(entries(), std::set<std::string>{"song.mml"});
}

// Whatever stands under the name the MS-DOS program used is not in the way
// and is not touched; a directory that cannot hold a work file is error 5.
TEST_F(TempStreamTest, APlantedLinkIsLeftAloneAndAMissingDirectoryIsError5) {
    dir.write("target", "keep");
    ASSERT_EQ(symlink(dir.file("target").c_str(), dir.file("Zartmp01.tmp").c_str()), 0);
    {
        TempStream s;
        fill(s, moreThanTheCache());
        EXPECT_NE(s.fileHandle(), platform::InvalidHandle);
    }
    EXPECT_EQ(runState.lastErrorCode, 0);
    EXPECT_EQ(dir.read("target"), "keep");
    EXPECT_EQ(entries(), (std::set<std::string>{"Zartmp01.tmp", "target"}));

    runSettings.workDirectory = dir.file("missing") + "/";
    testing::internal::CaptureStdout();
    {
        TempStream s;
        EXPECT_EQ(s.fileHandle(), platform::InvalidHandle);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[Error 005] テンポラリファイルを作成できません\n");
    EXPECT_EQ(runState.lastErrorCode, 5);
}

TEST_F(TempStreamTest, AnEndingSignalOrAKillLeavesNothingBehind) {
    // The longest work directory an option can name as well.
    const std::string deep = std::string(200, 'd') + "/" + std::string(55, 'e');
    ASSERT_EQ(mkdir(dir.file(deep.substr(0, 200)).c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dir.file(deep).c_str(), 0700), 0);
    for (const int signalNumber : {SIGTERM, SIGKILL}) {
        for (const std::string& sub : {std::string(), deep + "/"}) {
            SCOPED_TRACE(std::to_string(signalNumber) + " " + std::to_string(sub.size()));
            pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                signal(SIGTERM, SIG_DFL);
                platform::installTerminationCleanup();
                runSettings.workDirectory = dir.path() + "/" + sub;
                TempStream* s = new TempStream;  // left alive on purpose
                fill(*s, moreThanTheCache());
                if (s->fileHandle() == platform::InvalidHandle) {
                    _exit(2);
                }
                raise(signalNumber);
                _exit(1);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status)) << status;
            EXPECT_EQ(WTERMSIG(status), signalNumber);
            EXPECT_TRUE(std::filesystem::is_empty(dir.file(deep)));
            EXPECT_EQ(entries(), std::set<std::string>{deep.substr(0, 200)});
        }
    }
}

// The work file is made when it is first needed: a work directory that was
// fine at the start and has gone since is then a failed write (error 16),
// not a late error 5, and a song that never needs the file never notices.
TEST_F(TempStreamTest, AWorkDirectoryGoneBeforeTheFileIsNeededIsAFailedWrite) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string work = dir.file("work");
    ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
    runSettings.workDirectory = work + "/";
    {
        TempStream small;
        ASSERT_EQ(rmdir(work.c_str()), 0);
        fill(small, {'a', 'b'});
        EXPECT_EQ(small.readNext(), 'a');
        EXPECT_EQ(runState.lastErrorCode, 0);
    }
    ASSERT_EQ(mkdir(work.c_str(), 0700), 0);
    TempStream large;
    ASSERT_EQ(rmdir(work.c_str()), 0);
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            for (int b : moreThanTheCache()) {
                large.writeNext(b);
            }
        },
        testing::ExitedWithCode(255), "\\[Error 016\\] テンポラリファイルに書き込めません");
}

// The work data stay in the stream's cache while they fit, and no file is
// made for them; only what the cache must give up reaches a file. Either
// way pass 2 reads back every byte that pass 1 wrote.
TEST_F(TempStreamTest, WhatFitsTheCacheNeverReachesAFileAndEveryByteReadsBack) {
    struct Case {
        int size;
        bool noFile;
    };
    const Case cases[] = {
        {3, true},
        {StreamBlockSize * StreamBlockCount, true},
        {StreamBlockSize * (StreamBlockCount + 3) + 17, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<int> bytes(static_cast<std::size_t>(c.size));
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            bytes[i] = TempStream::FirstPlainByte + static_cast<int>((i * 7 + i / 251) % 200);
        }
        TempStream s;
        fill(s, bytes);
        EXPECT_EQ(s.fileHandle() == platform::InvalidHandle, c.noFile);
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
        int wrong = 0;
        for (int expected : bytes) {
            wrong += s.readNext() != expected ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(s.readNext(), 0);
        EXPECT_TRUE(s.atEnd);
        // A section read again (a repeat) after the cache moved on.
        s.seek(1);
        EXPECT_EQ(s.readNext(), bytes[1]);
    }
}

TEST_F(TempStreamTest, LineMarkerSetsLineAndOffsetAndTheFollowingColumns) {
    TempStream s;
    fill(s, {0x01, 0x05, 0x00, 0x10, 0x00, 0x00, 0x0D, 0x0A, 0x41});
    struct Step {
        int byte;
        int column;
    };
    const Step steps[] = {{0x0D, -1}, {0x0A, 0}, {0x41, 1}};
    for (const Step& step : steps) {
        EXPECT_EQ(s.readNext(), step.byte);
        EXPECT_EQ(s.column, step.column) << step.byte;
        EXPECT_EQ(s.lineNumber, 5);
        EXPECT_EQ(runState.currentLine, 5);
        EXPECT_EQ(s.lineOffset, 16);
    }
    // The first character of the line lies at the line's own offset.
    EXPECT_EQ(s.lineOffset + s.column - 1, 16);
    EXPECT_EQ(s.readNext(), 0);
    EXPECT_TRUE(s.atEnd);
}

TEST_F(TempStreamTest, ColumnMarkerAndRawPayloadBytes) {
    TempStream s;
    // Line 256 at offset 0x010203 (payload bytes 0 and 1 are no markers),
    // then the column marker for column 3 before "P1".
    fill(s, {0x01, 0x00, 0x01, 0x03, 0x02, 0x01, 0x0D, 0x0A, 0x00, 0x03, 0x00, 'P', '1'});
    EXPECT_EQ(s.readNext(), 0x0D);
    EXPECT_EQ(s.readNext(), 0x0A);
    EXPECT_EQ(s.lineNumber, 256);
    EXPECT_EQ(s.lineOffset, 0x010203);
    EXPECT_EQ(s.readNext(), 'P');
    EXPECT_EQ(s.column, 4);
    EXPECT_EQ(s.lineOffset + s.column - 1, 0x010203 + 3);
    EXPECT_EQ(s.readNext(), '1');
    EXPECT_EQ(s.column, 5);
    s.skip(-1);
    EXPECT_EQ(s.column, 4);
    EXPECT_EQ(s.readNext(), '1');
    EXPECT_EQ(s.column, 5);
}

// A column beyond 32767 comes with its high bytes in OffsetMarkers before the
// ColumnMarker, and is then counted in full; without them the column keeps to
// 16 bits as it always has (text that carries no markers of its own).
TEST_F(TempStreamTest, WideColumnMarkers) {
    struct Case {
        const char* what;
        std::vector<int> markers;  // before 'x', after a LineMarker for line 3 at 100
        std::int32_t column;       // sourceColumn after 'x'
        bool wide;
    };
    const std::vector<Case> cases = {
        {"32768", {0x02, 0x00, 0x00, 0x00, 0x80}, 32769, true},
        {"70000", {0x02, 0x01, 0x00, 0x70, 0x11}, 70001, true},
        {"beyond 24 bits", {0x02, 0x01, 0x02, 0x02, 0x00, 0x34, 0x12}, 0x01021235, true},
        {"a narrow marker after a wide one",
         {0x02, 0x01, 0x00, 0x70, 0x11, 0x00, 0x05, 0x00},
         6,
         false},
        {"two bytes alone, read signed", {0x00, 0x00, 0x80}, -32767, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempStream s;
        std::vector<int> bytes = {0x01, 0x03, 0x00, 100, 0x00, 0x00, 0x0D, 0x0A};
        bytes.insert(bytes.end(), c.markers.begin(), c.markers.end());
        bytes.push_back('x');
        bytes.push_back('y');
        fill(s, bytes);
        EXPECT_EQ(s.readNext(), 0x0D);
        EXPECT_EQ(s.readNext(), 0x0A);
        EXPECT_EQ(s.readNext(), 'x');
        EXPECT_EQ(s.sourceColumn(), c.column);
        EXPECT_EQ(s.wideColumn, c.wide);
        EXPECT_EQ(s.lineOffset, 100);
        EXPECT_EQ(s.lineNumber, 3);
        // A section read again comes back with the column counted as before.
        const TempStream::Place here = s.place();
        EXPECT_EQ(s.readNext(), 'y');
        s.returnTo(here);
        EXPECT_EQ(s.sourceColumn(), c.column);
        EXPECT_EQ(s.readNext(), 'y');
        EXPECT_EQ(s.sourceColumn(), c.column + 1);
    }
}

// Past 32767 characters without a marker the column wraps as it always has;
// after a wide marker it does not, until a LineMarker, which also still takes
// one OffsetMarker before it as its offset's fourth byte.
TEST_F(TempStreamTest, AWideColumnLastsUntilTheNextMarker) {
    TempStream s;
    std::vector<int> bytes = {0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x0D, 0x0A};
    bytes.insert(bytes.end(), 40000, 'a');
    bytes.insert(bytes.end(), {0x02, 0x00, 0x00, 0x40, 0x9C});
    bytes.insert(bytes.end(), 40000, 'b');
    bytes.insert(bytes.end(), {0x02, 0x01, 0x01, 0x02, 0x00, 0x10, 0x00, 0x00, 0x0D, 0x0A, 'c'});
    bytes.insert(bytes.end(), 40000, 'd');
    fill(s, bytes);
    auto readPast = [&s](int byte) {
        int got = s.readNext();
        while (got == 0x0D || got == 0x0A) {
            got = s.readNext();
        }
        while (s.peek() == byte) {
            got = s.readNext();
        }
        return got;
    };
    EXPECT_EQ(readPast('a'), 'a');
    EXPECT_EQ(s.sourceColumn(), static_cast<std::int16_t>(40000));
    EXPECT_EQ(readPast('b'), 'b');
    EXPECT_EQ(s.sourceColumn(), 40000 + 40000);
    EXPECT_EQ(readPast('c'), 'c');
    EXPECT_EQ(s.lineNumber, 2);
    EXPECT_EQ(s.lineOffset, 0x01000010);
    EXPECT_FALSE(s.wideColumn);
    EXPECT_EQ(readPast('d'), 'd');
    EXPECT_EQ(s.sourceColumn(), static_cast<std::int16_t>(40001));
}

TEST_F(TempStreamTest, AMarkerCutOffByTheEndGivesTheEnd) {
    TempStream s;
    fill(s, {'x', 0x01, 0x05});
    EXPECT_EQ(s.readNext(), 'x');
    EXPECT_EQ(s.readNext(), 0);
    EXPECT_TRUE(s.atEnd);
    EXPECT_EQ(s.tell(), 4);  // one past the data, where the end is read
}

TEST_F(TempStreamTest, RewindStartsPass2Afresh) {
    TempStream s;
    fill(s, {0x01, 0x07, 0x00, 0x20, 0x00, 0x00, 0x0D, 0x0A, 'a'});
    while (s.readNext() != 0) {
    }
    s.rewind();
    EXPECT_EQ(s.tell(), 0);
    EXPECT_EQ(s.column, 0);
    EXPECT_EQ(s.lineNumber, 1);
    EXPECT_EQ(s.lineOffset, 0);
    EXPECT_FALSE(s.atEnd);
    EXPECT_EQ(s.readNext(), 0x0D);
    EXPECT_EQ(s.lineNumber, 7);
}

// The primitives take the work file's text bytes within a page without
// going through readNext; across a page end and at a marker they must read as
// readNext reads, with the same position and column.
TEST_F(TempStreamTest, NumbersReadAlikeAcrossPageEndsAndMarkers) {
    constexpr int Column = 40;
    for (int start = 240; start <= 262; ++start) {
        for (int variant = 0; variant < 3; ++variant) {
            std::vector<int> bytes(static_cast<std::size_t>(start), 'x');
            bytes.insert(bytes.end(), {' ', ' '});
            if (variant == 1) {
                bytes.insert(bytes.end(), {TempStream::ColumnMarker, Column, 0});
            }
            bytes.insert(bytes.end(), {'1', '2', '3'});
            if (variant == 2) {
                bytes.insert(bytes.end(), {TempStream::ColumnMarker, Column, 0});
            }
            bytes.insert(bytes.end(), {' ', '.', ';'});
            TempStream s;
            fill(s, bytes);
            for (int i = 0; i < start; ++i) {
                s.readNext();
            }
            const std::string where = std::to_string(start) + "/" + std::to_string(variant);
            EXPECT_EQ(readNumber(s), 123) << where;
            EXPECT_EQ(nextNonBlank(s), '.') << where;
            EXPECT_EQ(s.tell(), static_cast<std::int32_t>(bytes.size()) - 1) << where;
            // Seven characters after the prefix; a marker sets the column of
            // the character after it.
            const int expected = variant == 0 ? start + 7 : variant == 1 ? Column + 5 : Column + 2;
            EXPECT_EQ(s.column, expected) << where;
            EXPECT_EQ(accept(s, ';'), 1) << where;
            EXPECT_FALSE(s.atEnd) << where;
        }
    }
}

}  // namespace
