// Reading a stream of the store back record by record: the records that lie
// whole in their page and those that cross into the stream's next page, which
// need not be the next page of the file.
#include "output/stream_cursor.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "output/store_test_support.h"
#include "output/track_writer.h"

namespace {

class StreamCursorTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        store = std::make_unique<TrackStore>();
        ASSERT_TRUE(store->isReady());
        part.attach(*store, 96);
        other.attach(*store, 97);
        internal.attach(*store, 0);
    }

    static void write(TrackWriter& w, std::int32_t delta, std::vector<std::uint8_t> bytes) {
        w.writeEvent(delta, bytes.data(), static_cast<int>(bytes.size()));
    }

    // "tag +delta HH HH ..." per record, and "end" where the stream ends.
    std::string readBack(int stream) {
        StreamCursor cursor;
        cursor.attach(*store, stream);
        std::string text;
        if (!cursor.holdsRecords()) {
            return "none";
        }
        StreamEvent e;
        std::int16_t tag = -1;
        for (std::int32_t delta; (delta = cursor.readRecord(tag, e)) >= 0;) {
            text +=
                std::to_string(tag) + " +" + std::to_string(delta) + " " + hexBytes(&e.status, 1);
            if (e.size() > 0) {
                text += " " + hexBytes(e.data(), e.size());
            }
            text += e.complete ? " / " : " <cut> / ";
        }
        return text + "end";
    }

    std::unique_ptr<TrackStore> store;
    TrackWriter part;
    TrackWriter other;
    InternalTrack internal;
};

TEST_F(StreamCursorTest, ReadsRecordsAcrossPagesOfOtherStreams) {
    // 63 note records of four bytes fill the part's page to 252 bytes; the
    // next record crosses into its second page, which comes after a page of
    // the other stream and one of an internal track.
    for (int i = 0; i < 63; ++i) {
        write(part, 1, {0x90, 60, 100});
    }
    for (int i = 0; i < 64; ++i) {
        write(other, 0, {0x80, 61, 0});
    }
    internal.outputTrack = 5;
    write(internal, 7, {0xC0, 12});
    write(part, 200, {0xB0, 7, 90});                    // 5 bytes: crosses at 256
    write(part, 0, {0xF0, 3, 0x41, 0x10, 0xF7});        // a long record
    write(part, 3, {0xFF, 0x51, 3, 0x07, 0xA1, 0x20});  // a meta event
    write(part, 2, {0x10});                             // time only
    part.flushPage();
    other.flushPage();
    internal.flushPage();
    ASSERT_EQ((*store->pageMap)[0], 96);
    ASSERT_EQ((*store->pageMap)[1], 97);
    ASSERT_EQ((*store->pageMap)[2], 0);
    ASSERT_EQ((*store->pageMap)[3], 96);

    std::string expected;
    for (int i = 0; i < 63; ++i) {
        expected += "1 +1 90 3C 64 / ";
    }
    expected += "1 +200 B0 07 5A / 1 +0 F0 03 41 10 F7 / 1 +3 FF 51 03 07 A1 20 / 1 +2 10 / end";
    EXPECT_EQ(readBack(96), expected);
    EXPECT_EQ(readBack(0), "5 +7 C0 0C / end");
    EXPECT_EQ(readBack(98), "none");
}

// A stream that ends inside a record gives the record as cut and then ends.
TEST_F(StreamCursorTest, ARecordCutByTheStreamEndIsIncomplete) {
    write(part, 4, {0x90, 60, 100});
    write(part, 5, {0xF0, 3, 0x41});
    part.flushPage();
    EXPECT_EQ(readBack(96), "1 +4 90 3C 64 / 1 +5 F0 03 41 <cut> / end");
}

}  // namespace
