// The MIDI file writer: header, chunks, the merge by time, chunk ends and its
// console lines. Every file is also read back by midicsv.
#include "output/smf_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "e2e/e2e_support.cpp"  // midicsv read-back, linked into this binary only
#include "output/midi_quantity.h"
#include "part/event_sink.h"
#include "part/song_test_support.h"

namespace {

struct WrittenFile {
    std::string header;               // the 14 header bytes in hex, "MThd" left out
    std::vector<std::string> chunks;  // each chunk's data in hex
    std::string console;
    bool readable = false;
};

class SmfWriterTest : public SongTest {
  protected:
    void SetUp() override {
        SongTest::SetUp();
        runSettings.outputName = dir.file("out.mid");
    }

    SongContext& begin() {
        SongContext& s = start();
        EXPECT_TRUE(s.isReady());
        return s;
    }

    PartState& select(int index) {
        song->currentPart = &song->parts[static_cast<std::size_t>(index)];
        return *song->currentPart;
    }

    void emit(std::vector<std::uint8_t> bytes) {
        emitEvent(partSink(*song, *song->currentPart), bytes.data(),
                  static_cast<int>(bytes.size()));
    }
    void emitAt(std::int32_t time, std::vector<std::uint8_t> bytes) {
        emitEventAt(partSink(*song, *song->currentPart), time, bytes.data(),
                    static_cast<int>(bytes.size()));
    }

    // Closes the song, runs the writer and takes the file apart.
    WrittenFile write() {
        close();
        testing::internal::CaptureStdout();
        {
            SmfWriter writer;
            writer.run();
        }
        WrittenFile f;
        f.console = testing::internal::GetCapturedStdout();
        EXPECT_EQ(runState.trackStore, nullptr);
        EXPECT_FALSE(dir.exists("ZarTmp02.tmp"));
        const std::string bytes = dir.read("out.mid");
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        if (bytes.size() < 14 || bytes.compare(0, 4, "MThd") != 0) {
            ADD_FAILURE() << "no header";
            return f;
        }
        f.header = hexBytes(data + 4, 10);
        std::size_t at = 14;
        while (at + 8 <= bytes.size()) {
            EXPECT_EQ(bytes.compare(at, 4, "MTrk"), 0);
            const std::size_t length = (std::size_t{data[at + 4]} << 24) |
                                       (std::size_t{data[at + 5]} << 16) |
                                       (std::size_t{data[at + 6]} << 8) | data[at + 7];
            EXPECT_LE(at + 8 + length, bytes.size());
            f.chunks.push_back(hexBytes(data + at + 8, std::min(length, bytes.size() - at - 8)));
            at += 8 + length;
        }
        EXPECT_EQ(at, bytes.size());
        f.readable = e2e::midicsvReads(dir.file("out.mid"));
        return f;
    }
};

const std::vector<std::uint8_t> NoteOn60 = {0x90, 0x3C, 0x64};
const std::vector<std::uint8_t> NoteOff60 = {0x90, 0x3C, 0x00};
const std::vector<std::uint8_t> NoteOn64 = {0x90, 0x40, 0x64};
const std::vector<std::uint8_t> NoteOff64 = {0x90, 0x40, 0x00};

TEST_F(SmfWriterTest, EmptySongInFormat1) {
    begin();
    const WrittenFile f = write();
    EXPECT_EQ(f.header, "00 00 00 06 00 01 00 01 00 30");
    EXPECT_EQ(f.chunks, std::vector<std::string>{"00 FF 2F 00"});
    EXPECT_EQ(f.console, "\n" + runSettings.outputName +
                             "を書き込んでいます...\nWriting... ﾍｯﾀﾞ(ﾌｫｰﾏｯﾄ1 / 1ﾄﾗｯｸ)\n"
                             "Writing... ﾄﾗｯｸ 1(4 bytes)\nMIDIデータ完成！\n");
    EXPECT_TRUE(f.readable);
}

TEST_F(SmfWriterTest, EmptySongInFormat0) {
    runSettings.smfFormat = 0;
    begin();
    const WrittenFile f = write();
    EXPECT_EQ(f.header, "00 00 00 06 00 00 00 01 00 30");
    EXPECT_EQ(f.chunks, std::vector<std::string>{"00 FF 2F 00"});
    EXPECT_NE(f.console.find("Writing... ﾍｯﾀﾞ(ﾌｫｰﾏｯﾄ0 / 1ﾄﾗｯｸ)\n"), std::string::npos);
    EXPECT_TRUE(f.readable);
}

TEST_F(SmfWriterTest, DivisionIsTheResolution) {
    runSettings.resolution = 480;
    begin();
    EXPECT_EQ(write().header, "00 00 00 06 00 01 00 01 01 E0");
}

class TwoParts : public SmfWriterTest {
  protected:
    // Part 1 plays a note of 42 ticks and rests 6; part 2 the same and then
    // rests 48 more.
    void play() {
        begin();
        select(0);
        emit(NoteOn60);
        song->parts[0].advance(42);
        emit(NoteOff60);
        song->parts[0].advance(6);
        select(1);
        emit(NoteOn64);
        song->parts[1].advance(42);
        emit(NoteOff64);
        song->parts[1].advance(54);
    }
};

TEST_F(TwoParts, Format1GivesTheConductorAndOneTrackPerPart) {
    play();
    const WrittenFile f = write();
    EXPECT_EQ(f.header, "00 00 00 06 00 01 00 03 00 30");
    EXPECT_EQ(f.chunks, (std::vector<std::string>{
                            "00 FF 2F 00",
                            "00 90 3C 64 2A 90 3C 00 06 FF 2F 00",
                            "00 91 40 64 2A 91 40 00 36 FF 2F 00",
                        }));
    EXPECT_EQ(f.console, "\n" + runSettings.outputName +
                             "を書き込んでいます...\nWriting... ﾍｯﾀﾞ(ﾌｫｰﾏｯﾄ1 / 3ﾄﾗｯｸ)\n"
                             "Writing... ﾄﾗｯｸ 1(4 bytes)\nWriting... ﾄﾗｯｸ 2(12 bytes)\n"
                             "Writing... ﾄﾗｯｸ 3(12 bytes)\nMIDIデータ完成！\n");
    EXPECT_TRUE(f.readable);
}

TEST_F(TwoParts, Format0MergesByTimeInStreamOrder) {
    runSettings.smfFormat = 0;
    play();
    const WrittenFile f = write();
    EXPECT_EQ(f.chunks, std::vector<std::string>{
                            "00 90 3C 64 00 91 40 64 2A 90 3C 00 00 91 40 00 36 FF 2F 00"});
    EXPECT_TRUE(f.readable);
}

TEST_F(SmfWriterTest, InternalTracksComeBeforePartStreamsAtEqualTimes) {
    runSettings.smfFormat = 0;
    begin();
    select(0);
    emit(NoteOn60);            // stream 96 at 0
    emitAt(0, {0xB0, 7, 90});  // stream 0 at 0
    song->parts[0].advance(10);
    const WrittenFile f = write();
    EXPECT_EQ(f.chunks, std::vector<std::string>{"00 B0 07 5A 00 90 3C 64 0A FF 2F 00"});
}

// A note-off of a key stored in a later stream than a new strike of the same
// key at the same tick must still end the old note, not the new one; other
// events keep the stream order.
TEST_F(SmfWriterTest, NoteOffComesBeforeANewStrikeOfItsKeyAtEqualTimes) {
    runSettings.smfFormat = 0;
    begin();
    select(0);
    emit(NoteOn60);  // stream 96 at 0
    song->parts[0].advance(48);
    emit(NoteOff60);                 // stream 96 at 48
    emitAt(48, {0x90, 0x40, 0x64});  // stream 0 at 48: another key
    select(1);
    emitAt(48, NoteOn60);  // stream 0: the same key on channel 1
    select(0);
    emitAt(48, NoteOn60);  // stream 0: the new strike of the key
    song->parts[0].advance(10);
    const WrittenFile f = write();
    EXPECT_EQ(f.chunks, std::vector<std::string>{"00 90 3C 64 30 90 40 64 00 91 3C 64 "
                                                 "00 90 3C 00 00 90 3C 64 0A FF 2F 00"});
}

TEST_F(SmfWriterTest, DeletedEventCarriesItsTime) {
    begin();
    select(0);
    emit(NoteOn60);
    song->parts[0].advance(10);
    emitNullEvent(partSink(*song, *song->currentPart));
    song->parts[0].advance(32);
    emit(NoteOff60);
    emit(NoteOn64);
    const WrittenFile f = write();
    EXPECT_EQ(f.chunks[1], "00 90 3C 64 2A 90 3C 00 00 90 40 64 00 FF 2F 00");
}

// A part's records of every kind, many pages of them, come out the same
// whether the writer copies them as they stand or decodes them one by one:
// each written event's delta is the time since the last written one.
TEST_F(SmfWriterTest, PartRecordsOfEveryKindAcrossPages) {
    begin();
    select(0);
    std::vector<std::uint8_t> expected;
    std::int32_t sinceWritten = 0;
    auto step = [&](std::int32_t ticks, std::vector<std::uint8_t> bytes) {
        song->parts[0].advance(ticks);
        sinceWritten += ticks;
        emit(bytes);
        if (bytes[0] < 0x80) {
            return;  // a deleted event only carries time
        }
        std::uint8_t quantity[4];
        const int n = encodeQuantity(sinceWritten, quantity);
        expected.insert(expected.end(), quantity, quantity + n);
        expected.insert(expected.end(), bytes.begin(), bytes.end());
        sinceWritten = 0;
    };
    for (int i = 0; i < 150; ++i) {
        const auto key = static_cast<std::uint8_t>(40 + i % 30);
        step(i % 7 == 0 ? 0 : 12, {0x90, key, 0x64});
        step(i % 11 == 0 ? 200 : 30, {0x90, key, 0x00});
        if (i % 13 == 0) {
            step(5, {0x00, 0x00, 0x00});
        }
        if (i % 17 == 0) {
            step(3, {0xC0, static_cast<std::uint8_t>(i % 128)});
        }
        if (i % 19 == 0) {
            step(0, {0xD0, 0x40});
        }
        if (i % 23 == 0) {
            step(1, {0xFF, 0x01, 0x03, 'a', 'b', 'c'});
        }
    }
    const WrittenFile f = write();
    ASSERT_EQ(f.chunks.size(), 2u);
    EXPECT_TRUE(f.readable);
    expected.insert(expected.end(), {0x00, 0xFF, 0x2F, 0x00});
    EXPECT_EQ(f.chunks[1], hexBytes(expected.data(), expected.size()));
}

TEST_F(SmfWriterTest, ConductorEventsAndMetaTextGoToTheFirstTrack) {
    begin();
    select(0);
    std::uint8_t text[6] = {0xFF, 0x01, 0x03, 'a', 'b', 'c'};
    emitEventAt(conductorSink(*song, song->parts[0]), 10, text, 6);
    emit(NoteOn60);
    song->parts[0].advance(48);
    const WrittenFile f = write();
    // The conductor ends right after its last event, not at the song's end.
    EXPECT_EQ(f.chunks[0], "0A FF 01 03 61 62 63 00 FF 2F 00");
    EXPECT_EQ(f.chunks[1], "00 90 3C 64 30 FF 2F 00");
    EXPECT_TRUE(f.readable);
}

TEST_F(SmfWriterTest, PartWithEventsOnlyInInternalTracksGetsItsTrack) {
    begin();
    select(0);
    emit(NoteOn60);
    song->parts[0].advance(48);
    select(2);  // part 3 writes only at absolute times
    emitAt(12, {0x90, 0x40, 0x64});
    emitAt(36, {0x90, 0x40, 0x00});
    const WrittenFile f = write();
    EXPECT_EQ(f.header, "00 00 00 06 00 01 00 03 00 30");
    ASSERT_EQ(f.chunks.size(), 3u);
    EXPECT_EQ(f.chunks[1], "00 90 3C 64 30 FF 2F 00");
    EXPECT_EQ(f.chunks[2], "0C 92 40 64 18 92 40 00 00 FF 2F 00");
    EXPECT_NE(f.console.find("3ﾄﾗｯｸ"), std::string::npos);
    EXPECT_TRUE(f.readable);
}

// Two parts whose late note-offs share an internal track: each part's track
// ends with its own last event.
TEST_F(SmfWriterTest, TrackEndsAtThePartsEndOrAfterItsLastEvent) {
    begin();
    for (int p : {0, 1}) {
        select(p);
        emit(NoteOn60);
        emitAt(60, NoteOff60);  // gate longer than the 48-tick note
        song->parts[static_cast<std::size_t>(p)].advance(48);
    }
    song->parts[1].advance(48);  // part 2 rests on to 96
    const WrittenFile f = write();
    ASSERT_EQ(f.chunks.size(), 3u);
    EXPECT_EQ(f.chunks[1], "00 90 3C 64 3C 90 3C 00 00 FF 2F 00");
    EXPECT_EQ(f.chunks[2], "00 91 3C 64 3C 91 3C 00 24 FF 2F 00");
    EXPECT_TRUE(f.readable);
}

// A gap that no four-byte quantity can hold would have to be shortened: the
// file would play wrong, so it is reported and not put in place, and an older
// file of the name stays as it was.
TEST_F(SmfWriterTest, GapBeyondFourBytesIsReportedAndNoFileTakesThePlace) {
    dir.write("out.mid", "older");
    begin();
    select(0);
    emit(NoteOn60);
    song->parts[0].advance(200000000);
    emitNullEvent(partSink(*song, *song->currentPart));
    song->parts[0].advance(100000000);
    emit(NoteOff60);
    close();
    testing::internal::CaptureStdout();
    {
        SmfWriter writer;
        writer.run();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[Error 020] 数値が範囲外です\n"), std::string::npos);
    EXPECT_EQ(out.find("MIDIデータ完成！"), std::string::npos);
    EXPECT_EQ(dir.read("out.mid"), "older");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(SmfWriterTest, OutputThatCannotBeCreatedGivesError2) {
    begin();
    runSettings.outputName = dir.file("missing/out.mid");
    close();
    testing::internal::CaptureStdout();
    {
        SmfWriter writer;
        writer.run();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(
        out.find("[Error 002] ファイル\"" + runSettings.outputName + "\"をオープンできません\n"),
        std::string::npos);
    EXPECT_EQ(out.find("Writing"), std::string::npos);
    EXPECT_FALSE(dir.exists("ZarTmp02.tmp"));
}

}  // namespace
