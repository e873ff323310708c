// The track store and its writers: pages, event records, patches, limits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "core/run_state.h"
#include "output/store_test_support.h"
#include "output/track_writer.h"

namespace {

// The tests drive writers that share one TrackStore and then look at positions, the page map and
// the bytes read back. A writer gathers bytes in a buffer of one page and hands a full page to the
// file only when the next byte needs room, so pages of different streams interleave in the order
// they were asked for. The fixture attaches two part streams, 96 and 97, and internal track 0;
// streams below 96 belong to internal tracks. Since the last page of a stream stays in its writer,
// a test must flush before readStream can see everything.
class TrackStoreTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        store = std::make_unique<TrackStore>();
        ASSERT_TRUE(store->isReady());
        part.attach(*store, 96);
        part.channel = 0;
        other.attach(*store, 97);
        internal.attach(*store, 0);
    }

    void flushAll() {
        part.flushPage();
        other.flushPage();
        internal.flushPage();
    }

    std::unique_ptr<TrackStore> store;
    TrackWriter part;
    TrackWriter other;
    InternalTrack internal;
};

// The work file is made when the cache must give up a page, and not before:
// it has no name, holds what the cache gave up, and goes with the store.
TEST_F(TrackStoreTest, ItsWorkFileIsMadeOnlyWhenNeededHasNoNameAndGoesWithTheStore) {
    constexpr int CachedPages = StoreBlockSize / StorePageSize * StoreBlockCount;
    for (int i = 0; i < CachedPages * StorePageSize; ++i) {
        part.putByte(i & 0xFF);
    }
    part.flushPage();
    EXPECT_EQ(store->workFileHandle(), platform::InvalidHandle);
    for (int i = 0; i < 2 * StoreBlockSize; ++i) {
        part.putByte(i & 0x7F);
    }
    const platform::FileHandle work = store->workFileHandle();
    ASSERT_NE(work, platform::InvalidHandle);
    struct stat info;
    ASSERT_EQ(fstat(work, &info), 0);
    EXPECT_EQ(info.st_nlink, 0u);
    EXPECT_GE(info.st_size, StoreBlockSize);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    part.flushPage();
    const std::vector<std::uint8_t> bytes = readStream(*store, 96);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>((CachedPages + 256) * StorePageSize));
    int wrong = 0;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto i = static_cast<int>(at);
        const int cached = CachedPages * StorePageSize;
        wrong += bytes[at] != (i < cached ? (i & 0xFF) : ((i - cached) & 0x7F));
    }
    EXPECT_EQ(wrong, 0);
    store.reset();
    EXPECT_EQ(fcntl(work, F_GETFD), -1);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// Error 5, and a store its owner must not use: the owner lets go of what it
// built before it ends the run (a stop from inside the constructor would
// leave that behind for a caller that takes stops over).
TEST_F(TrackStoreTest, MissingWorkDirectoryIsError5AndARefusedStore) {
    runSettings.workDirectory = dir.path() + "/missing/";
    testing::internal::CaptureStdout();
    TrackStore broken;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[Error 005] テンポラリファイルを作成できません\n");
    EXPECT_EQ(runState.lastErrorCode, 5);
    EXPECT_TRUE(broken.workFileRefused());
    EXPECT_FALSE(broken.isReady());
}

TEST_F(TrackStoreTest, UnusedStreamIsEmpty) {
    EXPECT_EQ(store->usedFlags[5], 0);
    EXPECT_EQ(store->endPositions[5], 0);
    // With no page at or after the given position the search gives -1, which ends the page loops
    // in readStream and expectStoreInvariants.
    EXPECT_EQ(store->findOwnedPage(5, 0), -1);
    expectStoreInvariants(*store);
}

TEST_F(TrackStoreTest, FullPageStaysInBufferUntilTheNextByte) {
    for (int i = 0; i < 256; ++i) {
        part.putByte(i);
    }
    EXPECT_EQ(part.nextPosition, 256);
    // Stream 5 is unused: its buffer shows what the store holds of a page.
    store->buffer(5).fill(0xEE);
    store->readPage(5, 0);
    EXPECT_EQ(store->buffer(5)[255], 0xEE);  // nothing written yet
    other.putByte(0xAA);                     // takes page 1
    part.putByte(0x55);                      // flushes page 0, takes page 2
    store->readPage(5, 0);
    EXPECT_EQ(store->buffer(5)[255], 255);
    // Position 256 was merely the end of page 0. As page 1 had gone to the other stream by then,
    // the new byte landed at 512, the start of page 2, and the next position is 513.
    EXPECT_EQ(part.nextPosition, 2 * 256 + 1);
    EXPECT_EQ((*store->pageMap)[0], 96);
    EXPECT_EQ((*store->pageMap)[1], 97);
    EXPECT_EQ((*store->pageMap)[2], 96);
    flushAll();
    const std::vector<std::uint8_t> bytes = readStream(*store, 96);
    ASSERT_EQ(bytes.size(), 257u);
    EXPECT_EQ(bytes[255], 255);
    EXPECT_EQ(bytes[256], 0x55);
    expectStoreInvariants(*store);
}

TEST_F(TrackStoreTest, AlternatingStreamsOwnAlternatePagesAndReadBackInOrder) {
    for (int page = 0; page < 3; ++page) {
        for (int i = 0; i < 256; ++i) {
            part.putByte((page * 256 + i) & 0xFF);
        }
        for (int i = 0; i < 256; ++i) {
            other.putByte((page + i) & 0x7F);
        }
    }
    flushAll();
    for (int p = 0; p < 6; ++p) {
        EXPECT_EQ((*store->pageMap)[static_cast<std::size_t>(p)], p % 2 == 0 ? 96 : 97) << p;
    }
    const std::vector<std::uint8_t> a = readStream(*store, 96);
    const std::vector<std::uint8_t> b = readStream(*store, 97);
    ASSERT_EQ(a.size(), 768u);
    ASSERT_EQ(b.size(), 768u);
    for (int i = 0; i < 768; ++i) {
        EXPECT_EQ(a[static_cast<std::size_t>(i)], i & 0xFF);
        // The other stream's bytes are shifted by their page number, so pages read in the wrong
        // order would show. Byte 300 is byte 44 of the stream's page 1 and must be 1 + 44 = 45.
        EXPECT_EQ(b[static_cast<std::size_t>(i)], (i / 256 + i % 256) & 0x7F);
    }
    expectStoreInvariants(*store);
}

// The map is written only as far as pages are taken: a page taken far ahead
// leaves the pages before it free for the others, and nothing beyond the
// last page taken belongs to anyone.
TEST_F(TrackStoreTest, PagesTakenAheadLeaveThoseBeforeThemFree) {
    EXPECT_EQ(store->allocatePage(96, 10 * StorePageSize + 17), 10 * StorePageSize);
    for (int page = 0; page < 10; ++page) {
        EXPECT_EQ(store->pageOwner(page), FreePage) << page;
    }
    EXPECT_EQ(store->pageOwner(11), FreePage);
    EXPECT_EQ(store->pageOwner(StorePageCount - 1), FreePage);
    EXPECT_EQ(store->allocatePage(97, 0), 0);
    EXPECT_EQ(store->allocatePage(0, 0), StorePageSize);
    EXPECT_EQ(store->allocatePage(97, 3 * StorePageSize), 3 * StorePageSize);
    EXPECT_EQ(store->allocatePage(96, 0), 2 * StorePageSize);
    EXPECT_EQ(store->allocatePage(96, 10 * StorePageSize), 10 * StorePageSize);
    EXPECT_EQ(store->allocatePage(0, 4 * StorePageSize), 4 * StorePageSize);
    EXPECT_EQ(store->findOwnedPage(96, 0), 2 * StorePageSize);
    EXPECT_EQ(store->findOwnedPage(96, 3 * StorePageSize), 10 * StorePageSize);
    EXPECT_EQ(store->findOwnedPage(96, 11 * StorePageSize), -1);
    EXPECT_EQ(store->findOwnedPage(97, 4 * StorePageSize), -1);
    EXPECT_EQ(store->allocatePage(5, 12 * StorePageSize), 12 * StorePageSize);
    EXPECT_EQ(store->pageOwner(11), FreePage);
    EXPECT_EQ(store->allocatePage(5, 11 * StorePageSize), 11 * StorePageSize);
    // The last page of the store can be taken straight away, and none after it.
    EXPECT_EQ(store->allocatePage(6, (StorePageCount - 1) * StorePageSize),
              (StorePageCount - 1) * StorePageSize);
    EXPECT_EQ(store->allocatePage(6, (StorePageCount - 1) * StorePageSize + 1),
              (StorePageCount - 1) * StorePageSize);
    EXPECT_EQ(store->allocatePage(7, (StorePageCount - 1) * StorePageSize), -1);
    EXPECT_EQ(store->pageOwner(StorePageCount - 2), FreePage);
}

// More pages than the cache holds: its blocks are written back and reused
// for other parts of the file while the streams go on. Every stream still
// reads back what it was given, and the streams share the file's pages
// without a gap or a page taken twice.
TEST_F(TrackStoreTest, StreamsLargerThanTheCacheKeepTheirBytesAndPackThePages) {
    constexpr int CachedPages = StoreBlockSize / StorePageSize * StoreBlockCount;
    constexpr int Rounds = CachedPages / 2 + 100;  // three streams, a page each
    TrackWriter* writers[] = {&part, &other, &internal};
    for (int round = 0; round < Rounds; ++round) {
        for (int w = 0; w < 3; ++w) {
            for (int i = 0; i < StorePageSize; ++i) {
                writers[w]->putByte((round * 7 + w * 31 + i) & 0xFF);
            }
        }
    }
    flushAll();
    const int streams[] = {96, 97, 0};
    for (int w = 0; w < 3; ++w) {
        const std::vector<std::uint8_t> bytes = readStream(*store, streams[w]);
        ASSERT_EQ(bytes.size(), static_cast<std::size_t>(Rounds * StorePageSize)) << w;
        int wrong = 0;
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            const int round = static_cast<int>(at) / StorePageSize;
            const int i = static_cast<int>(at) % StorePageSize;
            wrong += bytes[at] != ((round * 7 + w * 31 + i) & 0xFF);
        }
        EXPECT_EQ(wrong, 0) << "stream " << streams[w];
    }
    for (int page = 0; page < StorePageCount; ++page) {
        const std::uint8_t owner = store->pageOwner(page);
        if (page < 3 * Rounds) {
            EXPECT_EQ(owner, streams[page % 3]) << "page " << page;
        } else if (owner != FreePage) {
            ADD_FAILURE() << "page " << page << " taken by stream " << int{owner};
            break;
        }
    }
    expectStoreInvariants(*store);
}

TEST_F(TrackStoreTest, DeltaTimesTakeOneToFourBytes) {
    struct Case {
        std::int32_t delta;
        const char* bytes;
    };
    const Case cases[] = {
        {0, "00 90"},
        {127, "7F 90"},
        {128, "81 00 90"},
        {16383, "FF 7F 90"},
        {16384, "81 80 00 90"},
        {1 << 21, "81 80 80 00 90"},
        {MaxQuantity, "FF FF FF 7F 90"},
        {-1, "7F 90"},  // a negative delta keeps its low seven bits only
        {-128, "00 90"},
    };
    for (const Case& c : cases) {
        TrackWriter w;
        w.attach(*store, 100);
        store->endPositions[100] = 0;
        std::uint8_t status = 0x90;
        w.writeEvent(c.delta, &status, 1);
        EXPECT_EQ(hexBytes(w.buffer, static_cast<std::size_t>(w.nextPosition % 256)), c.bytes)
            << c.delta;
    }
    EXPECT_EQ(runState.lastErrorCode, 0);
}

TEST_F(TrackStoreTest, DeltaBeyondFourBytesIsReportedAndLimited) {
    std::uint8_t status = 0x90;
    testing::internal::CaptureStdout();
    part.writeEvent(MaxQuantity + 1, &status, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[Error 020] 数値が範囲外です\n");
    EXPECT_EQ(hexBytes(part.buffer, 5), "FF FF FF 7F 90");
}

TEST_F(TrackStoreTest, ChannelIsMergedIntoChannelMessagesOnly) {
    // The merge keeps the upper half of the status and replaces the lower: 93 becomes 95. F0 and
    // FF have no channel there, so changing their lower half would turn them into other messages.
    part.channel = 5;
    std::uint8_t noteOn[3] = {0x93, 0x3C, 0x64};
    std::uint8_t sysex[4] = {0xF0, 0x02, 0x01, 0xF7};
    std::uint8_t meta[3] = {0xFF, 0x2F, 0x00};
    part.writeEvent(0, noteOn, 3);
    part.writeEvent(0, sysex, 4);
    part.writeEvent(0, meta, 3);
    EXPECT_EQ(noteOn[0], 0x95);  // the caller's buffer shows the merge
    part.flushPage();
    EXPECT_EQ(dumpRecords(readStream(*store, 96), false),
              "+0 95 3C 64 / +0 F0 02 01 F7 / +0 FF 2F 00");
}

TEST_F(TrackStoreTest, InternalTrackTagsEveryRecordWithItsOutputTrack) {
    std::uint8_t a[3] = {0x90, 0x3C, 0x00};
    std::uint8_t b[3] = {0x90, 0x3E, 0x00};
    internal.outputTrack = 3;
    internal.channel = 2;
    internal.writeEvent(60, a, 3);
    internal.outputTrack = 0;
    internal.channel = 0;
    internal.writeEvent(0, b, 3);
    EXPECT_EQ(internal.lastEventPos, 7);
    internal.flushPage();
    EXPECT_EQ(dumpRecords(readStream(*store, 0), true), "[3] +60 92 3C 00 / [0] +0 90 3E 00");
}

TEST_F(TrackStoreTest, PatchOnJustFilledPageSurvivesTheFlush) {
    std::uint8_t event[3] = {0x90, 0x40, 0x64};
    for (int i = 0; i < 63; ++i) {
        part.writeEvent(0, event, 3);  // 63 records of 4 bytes: 252
    }
    part.writeEvent(0, event, 3);  // fills the page exactly
    ASSERT_EQ(part.nextPosition, 256);
    const std::int32_t last = part.lastEventPos;
    EXPECT_EQ(last, 253);
    // The page is full but still in the buffer, although nextPosition already points past it. The
    // patch has to change the buffer: written to the file alone, it would be overwritten with the
    // old 90 when the page is flushed.
    part.patchByte(0x00, last);
    other.putByte(1);
    part.putByte(0x10);  // the full page goes to the file now
    part.flushPage();
    const std::vector<std::uint8_t> bytes = readStream(*store, 96);
    ASSERT_EQ(bytes.size(), 257u);
    EXPECT_EQ(bytes[253], 0x00);
    EXPECT_EQ(bytes[249], 0x90);
}

TEST_F(TrackStoreTest, PatchOfAnOlderPageGoesToTheFile) {
    std::uint8_t event[3] = {0x90, 0x40, 0x64};
    part.writeEvent(0, event, 3);
    const std::int32_t first = part.lastEventPos;
    for (int i = 0; i < 100; ++i) {
        part.writeEvent(0, event, 3);
    }
    ASSERT_GT(part.nextPosition, 256);
    // The 101 records take 404 bytes, so the writer is in its second page and the first status, at
    // position 1, is no longer in its buffer.
    part.patchByte(0x00, first);
    part.flushPage();
    // A status of 00 still heads a three-byte record, so the records after it are split correctly.
    // The first 25 characters are exactly two records.
    EXPECT_EQ(dumpRecords(readStream(*store, 96), false).substr(0, 25),
              "+0 00 40 64 / +0 90 40 64");
}

// The delta can fill a page so that the status byte opens the stream's next
// page, which another stream may have pushed further up the file.
TEST_F(TrackStoreTest, EventPositionIsWhereTheStatusByteReallyLies) {
    for (int i = 0; i < 255; ++i) {
        part.putByte(0);
    }
    other.putByte(0);  // page 1 goes to the other stream
    std::uint8_t event[3] = {0x90, 0x40, 0x64};
    part.writeEvent(0, event, 3);  // delta at 255, status in page 2
    EXPECT_EQ(part.lastEventPos, 2 * 256);
    part.patchByte(0x00, part.lastEventPos);
    flushAll();
    const std::vector<std::uint8_t> bytes = readStream(*store, 96);
    ASSERT_EQ(bytes.size(), 259u);
    // Offsets in the bytes read back skip foreign pages: offset 256 of this stream is position 512
    // in the file.
    EXPECT_EQ(bytes[256], 0x00);
    EXPECT_EQ(readStream(*store, 97), std::vector<std::uint8_t>{0});
}

TEST(MessageLength, FollowsTheStatusByte) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::size_t length;
    };
    // The result is the length the message claims, even beyond the bytes given, so a caller must
    // compare the two before reading on. F7 81 00 announces 128 data bytes: 1 + 2 + 128 = 131. In
    // the last case four length bytes give the value 1, hence 1 + 4 + 1 = 6.
    const Case cases[] = {
        {{0x90, 0x3C, 0x64}, 3},
        {{0xB0, 0x07}, 3},  // cut short: more than available
        {{0xE5, 0, 0}, 3},
        {{0xC0, 0x50}, 2},
        {{0xD3, 0x10}, 2},
        {{0xF1, 0}, 2},
        {{0xF3, 0}, 2},
        {{0xF2, 0, 0}, 3},
        {{0xF6}, 1},
        {{0xF8}, 1},
        {{0x40}, 1},
        {{0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}, 7},
        {{0xF7, 0x81, 0x00}, 131},
        {{0xFF, 0x03, 0x03, 'a', 'b', 'c'}, 6},
        {{0xFF, 0x03}, 3},  // the length is missing
        {{0xF0, 0x81}, 3},  // the length quantity is cut
        // A fourth length byte ends the quantity even with its top bit set.
        {{0xF0, 0x80, 0x80, 0x80, 0x81, 0xF7}, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(messageLength(c.bytes.data(), c.bytes.size()), c.length)
            << hexBytes(c.bytes.data(), c.bytes.size());
    }
}

using TrackStoreDeathTest = TrackStoreTest;

TEST_F(TrackStoreDeathTest, FullStoreEndsTheRunWith255AndDeletesTheWorkFile) {
    // Forked, so that the child works in this test's directory.
    GTEST_FLAG_SET(death_test_style, "fast");
    store.reset();
    EXPECT_EXIT(
        {
            runState.trackStore = new TrackStore;
            TrackWriter w;
            w.attach(*runState.trackStore, 96);
            for (long i = 0; i < long{StorePageCount} * StorePageSize; ++i) {
                w.putByte(0);
            }
            std::fflush(stdout);
            ::dup2(2, 1);  // the report goes where the death test looks
            w.putByte(0);
        },
        testing::ExitedWithCode(255), "^\\[Error 014\\] データが多すぎて処理できません\n$");
    EXPECT_FALSE(dir.exists("ZarTmp02.tmp"));
}

}  // namespace
