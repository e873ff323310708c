// The block cache under the streams and the event store: it must behave as
// the file itself, whatever order the pieces come in and whichever block has
// to make room.
#include "source/block_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/file_system.h"
#include "support/scratch_dir.h"

namespace {

constexpr std::int32_t Block = 1024;
constexpr int Blocks = 2;

class BlockFileTest : public ::testing::Test {
  protected:
    platform::FileHandle open(const std::string& name, const std::string& content = "") {
        if (!content.empty()) {
            dir.write(name, content);
        }
        platform::FileHandle h = platform::openReadWrite(dir.file(name));
        EXPECT_NE(h, platform::InvalidHandle);
        handles.push_back(h);
        return h;
    }
    void TearDown() override {
        for (platform::FileHandle h : handles) {
            platform::closeFile(h);
        }
    }

    static bool put(BlockFile& f, std::int64_t offset, const std::string& bytes) {
        return f.write(offset, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                       static_cast<long>(bytes.size()));
    }
    static std::string get(BlockFile& f, std::int64_t offset, long count) {
        std::string bytes(static_cast<std::size_t>(count), '?');
        const long got = f.read(offset, reinterpret_cast<std::uint8_t*>(bytes.data()), count);
        return got < 0 ? "failed" : bytes.substr(0, static_cast<std::size_t>(got));
    }

    ScratchDir dir;
    std::vector<platform::FileHandle> handles;
};

// The blocks' memory is not cleared up front: whatever a file served before
// left there must never show through a gap, beyond a cut or beyond what a
// shorter file gives.
TEST_F(BlockFileTest, WhatTheMemoryHeldBeforeNeverShowsThrough) {
    BlockFile f(Block, Blocks);
    ASSERT_TRUE(f.attach(open("old", std::string(Block * Blocks, 'A'))));
    ASSERT_EQ(get(f, 0, Block * Blocks), std::string(Block * Blocks, 'A'));

    ASSERT_TRUE(f.attach(open("new")));
    ASSERT_TRUE(put(f, 10, "xy"));
    ASSERT_TRUE(put(f, Block + 100, "z"));  // the gap spans the end of a block
    EXPECT_EQ(get(f, 0, 12), std::string(10, '\0') + "xy");
    EXPECT_EQ(get(f, 12, Block + 89), std::string(Block + 88, '\0') + "z");
    f.resized(11);
    ASSERT_TRUE(put(f, 20, "w"));
    EXPECT_EQ(get(f, 0, 21), std::string(10, '\0') + "x" + std::string(9, '\0') + "w");
    ASSERT_TRUE(f.flush());
    ASSERT_TRUE(platform::setFileSize(handles.back(), 21));
    EXPECT_EQ(dir.read("new"), std::string(10, '\0') + "x" + std::string(9, '\0') + "w");

    // Told a larger size than the file has: the rest reads as zeros.
    ASSERT_TRUE(f.attach(open("old", std::string(Block * Blocks, 'A'))));
    get(f, 0, Block * Blocks);
    ASSERT_TRUE(f.attach(open("short", "abc"), Block));
    EXPECT_EQ(get(f, 0, 8), "abc" + std::string(5, '\0'));
}

TEST_F(BlockFileTest, PiecesWrittenInAnyOrderReadBackAndReachTheFileWhole) {
    BlockFile f(Block, Blocks);
    ASSERT_TRUE(f.isReady());
    ASSERT_TRUE(f.attach(open("out")));
    // Pages of five blocks, out of order, so that blocks are dropped and
    // taken up again while a cache of two holds them.
    const std::vector<int> order = {3, 0, 17, 8, 1, 16, 4, 12, 2, 19, 9, 5};
    std::string expected(20 * 256, '\0');
    for (int page : order) {
        const std::string bytes(256, static_cast<char>('a' + page));
        ASSERT_TRUE(put(f, page * 256, bytes));
        expected.replace(static_cast<std::size_t>(page) * 256, 256, bytes);
    }
    EXPECT_EQ(f.size(), 20 * 256);
    for (int page = 0; page < 20; ++page) {
        EXPECT_EQ(get(f, page * 256, 256),
                  expected.substr(static_cast<std::size_t>(page) * 256, 256))
            << "page " << page;
    }
    ASSERT_TRUE(f.flush());
    EXPECT_EQ(dir.read("out"), expected);
}

TEST_F(BlockFileTest, AWriteIntoAnExistingFileChangesOnlyItsBytes) {
    const std::string old(3 * Block, 'o');
    BlockFile f(Block, Blocks);
    ASSERT_TRUE(f.attach(open("in", old)));
    EXPECT_EQ(f.size(), 3 * Block);
    ASSERT_TRUE(put(f, Block + 10, "new"));
    ASSERT_TRUE(put(f, 20, "x"));
    ASSERT_TRUE(f.flush());
    std::string expected = old;
    expected.replace(Block + 10, 3, "new");
    expected.replace(20, 1, "x");
    EXPECT_EQ(dir.read("in"), expected);
}

TEST_F(BlockFileTest, NothingIsReadBeyondTheSize) {
    BlockFile f(Block, Blocks);
    const platform::FileHandle h = open("in", "abcdef");
    ASSERT_TRUE(f.attach(h));
    EXPECT_EQ(get(f, 2, 10), "cdef");
    EXPECT_EQ(get(f, 6, 10), "");
    // Bytes that other writers add later are not there for the cache, and a
    // block is read once.
    dir.write("in", "ABCDEFGH");
    EXPECT_EQ(get(f, 0, 10), "abcdef");
    // Cut and extended again, the file reads as zeros beyond the cut.
    ASSERT_TRUE(put(f, 0, "12345678"));
    ASSERT_TRUE(f.flush());
    ASSERT_TRUE(platform::setFileSize(h, 3));
    f.resized(3);
    EXPECT_EQ(get(f, 0, 10), "123");
    ASSERT_TRUE(put(f, 5, "z"));
    EXPECT_EQ(get(f, 0, 10), std::string("123\0\0z", 6));
}

TEST_F(BlockFileTest, ABlockThatCannotBeWrittenBackIsReported) {
    dir.write("ro", std::string(4 * Block, 'r'));
    const platform::FileHandle h = platform::openForReading(dir.file("ro"));
    ASSERT_NE(h, platform::InvalidHandle);
    handles.push_back(h);
    BlockFile f(Block, Blocks);
    ASSERT_TRUE(f.attach(h));
    ASSERT_TRUE(put(f, 0, "w"));  // cached: no file access yet
    EXPECT_EQ(get(f, Block, 1), "r");
    // The third block needs the room of the written one.
    std::uint8_t byte = 0;
    EXPECT_EQ(f.read(2 * Block, &byte, 1), BlockFile::WriteBackFailed);
    EXPECT_FALSE(put(f, 3 * Block, "w"));
    EXPECT_FALSE(f.flush());
    EXPECT_EQ(dir.read("ro"), std::string(4 * Block, 'r'));
}

}  // namespace
