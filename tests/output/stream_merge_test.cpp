// The merge of a format 1 chunk: after the internal tracks were merged once
// and their events kept, it puts the part's own events among those kept for
// its track, and must give the same bytes as merging all streams afresh.
#include "output/stream_merge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "output/chunk_writer.h"
#include "output/stream_cursor.h"
#include "part/event_sink.h"
#include "part/song_test_support.h"
#include "source/file_stream.h"

namespace {

// A fixed linear congruential generator: the same cases on every library.
struct Lcg {
    std::uint32_t state;
    int below(int n) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(n));
    }
};

constexpr int Parts = 4;

class StreamMergeTest : public SongTest {
  public:
    // Chunks of the store's streams written into one file: the tracks
    // `fresh` each by a merge of its own, then the tracks `replayed` in turn
    // by one merge that kept the internal tracks' events first, as the writer
    // does. Each chunk's bytes in hex.
    std::vector<std::string> writeChunks(const std::vector<int>& fresh,
                                         const std::vector<int>& replayed) {
        TrackStore& store = *runState.trackStore;
        std::array<StreamCursor, StreamCount> cursors{};
        for (int k = 0; k < StreamCount; ++k) {
            cursors[static_cast<std::size_t>(k)].attach(store, k);
        }
        FileStream file;
        EXPECT_EQ(file.create(dir.file("chunks")), 0);
        ChunkWriter chunks(file);
        std::vector<std::pair<std::int32_t, std::int32_t>> spans;
        auto chunk = [&](StreamMerge& merge, int track) {
            const std::int32_t field = chunks.beginChunk();
            merge.writeEvents(track);
            const std::int32_t length = chunks.finishChunk(field);
            spans.emplace_back(field + 4, length);
        };
        for (int track : fresh) {
            StreamMerge merge(cursors, chunks, nullptr);
            chunk(merge, track);
        }
        StreamMerge merge(cursors, chunks, nullptr);
        EXPECT_TRUE(merge.keepInternalEvents(store.channelsWritten));
        for (int track : replayed) {
            chunk(merge, track);
        }
        EXPECT_TRUE(file.finishWrite());
        std::vector<std::string> texts;
        for (const auto& [at, length] : spans) {
            std::vector<std::uint8_t> bytes;
            for (std::int32_t i = 0; i < length; ++i) {
                bytes.push_back(static_cast<std::uint8_t>(file.readAt(at + i)));
            }
            texts.push_back(hexBytes(bytes.data(), bytes.size()));
        }
        return texts;
    }

    PartState& part(int p) { return song->parts[static_cast<std::size_t>(p)]; }
    void emitAt(int part, std::int32_t time, std::vector<std::uint8_t> bytes) {
        emitEventAt(partSink(*song, song->parts[static_cast<std::size_t>(part)]), time,
                    bytes.data(), static_cast<int>(bytes.size()));
    }
    void emit(int part, std::vector<std::uint8_t> bytes) {
        emitEvent(partSink(*song, song->parts[static_cast<std::size_t>(part)]), bytes.data(),
                  static_cast<int>(bytes.size()));
    }

    // Parts on two shared channels striking and ending a few keys in their
    // own streams and at nearby absolute times, so that strikes and
    // note-offs of a key meet at equal ticks across parts and tracks, with
    // conductor events, texts, deleted events and program changes among them.
    void playRandomSong(std::uint32_t seed) {
        start();
        ASSERT_TRUE(song->isReady());
        Lcg rng{seed};
        for (int p = 0; p < Parts; ++p) {
            song->parts[static_cast<std::size_t>(p)].channel = static_cast<std::uint8_t>(p % 2);
        }
        for (int step = 0; step < 120; ++step) {
            if (rng.below(10) == 0) {  // a part goes over to another channel
                part(rng.below(Parts)).channel = static_cast<std::uint8_t>(rng.below(3));
            }
            for (int p = 0; p < Parts; ++p) {
                const std::int32_t now = song->parts[static_cast<std::size_t>(p)].time;
                for (int n = rng.below(4); n > 0; --n) {
                    const auto key = static_cast<std::uint8_t>(60 + 2 * rng.below(3));
                    const auto velocity = static_cast<std::uint8_t>(rng.below(2) * 100);
                    const std::int32_t at = now + 6 * rng.below(3);
                    switch (rng.below(9)) {
                        case 0:
                        case 1:
                            emit(p, {0x90, key, velocity});
                            break;
                        case 2:
                            emit(p, {0x80, key, 0x40});
                            break;
                        case 3:
                        case 4:
                        case 5:
                            emitAt(p, at, {0x90, key, velocity});
                            break;
                        case 6:
                            emitAt(p, at, {0x80, key, 0x40});
                            break;
                        case 7: {
                            std::uint8_t tempo[6] = {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
                            std::uint8_t text[5] = {0xFF, 0x01, 0x02, 'o', 'k'};
                            if (rng.below(2) == 0) {
                                emitEventAt(conductorSink(*song, song->parts[0]), at, tempo, 6);
                            } else {
                                emitEventAt(
                                    partSink(*song, song->parts[static_cast<std::size_t>(p)]), at,
                                    text, 5);
                            }
                            break;
                        }
                        default:
                            if (rng.below(2) == 0) {
                                emitAt(p, at, {0x00, 0x00, 0x00});
                            } else {
                                emitAt(p, at, {0xC0, key});
                            }
                            break;
                    }
                }
            }
            song->advanceAllParts(6 * rng.below(3));
        }
        close();
    }
};

TEST_F(StreamMergeTest, ChunksFromKeptEventsAreThoseOfAFreshMerge) {
    const std::vector<int> tracks = {ConductorTrack, 1, 2, 3, 4};
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        playRandomSong(seed);
        const std::vector<std::string> chunks = writeChunks(tracks, tracks);
        ASSERT_EQ(chunks.size(), 2 * tracks.size());
        for (std::size_t t = 0; t < tracks.size(); ++t) {
            EXPECT_GT(chunks[t].size(), 40u);  // a few events, not only the end
            EXPECT_EQ(chunks[tracks.size() + t], chunks[t]) << "track " << tracks[t];
        }
        delete runState.trackStore;
        runState.trackStore = nullptr;
    }
}

// Cases of equal ticks, each played by a few calls, with the parts' chunks
// expected from both merges:
// - A strike of part 2 that comes first at a tick takes part 2's note-off of
//   its key out of a later internal track first, and that puts the note-off
//   of part 1 behind it in that track before part 1's own strike of that key
//   in the track between: part 1's order depends on part 2's events, so the
//   internal tracks that hold nothing of part 1 cannot be left out.
// - A strike in the only internal track left still comes after the part's
//   own note-off of that key at its tick.
// - A note-off put into the part's own stream by a patch (a stored event
//   given back its status) on another channel than the part's is still
//   moved before another part's strike on that channel.
struct EqualTicksCase {
    const char* name;
    void (*play)(StreamMergeTest&);
    std::vector<std::string> partChunks;
};

class EqualTicks : public StreamMergeTest, public testing::WithParamInterface<EqualTicksCase> {};

const EqualTicksCase EqualTicksCases[] = {
    {"AnotherPartsStrikeTakesItsNoteOffFirst",
     [](StreamMergeTest& c) {
         c.part(0).channel = 0;
         c.part(1).channel = 1;
         c.emitAt(1, 10, {0x90, 60, 100});  // internal track 0
         c.emitAt(1, 95, {0xB0, 7, 100});   // keeps track 0 past tick 10
         c.emitAt(0, 10, {0x90, 64, 100});  // track 1
         c.emitAt(0, 90, {0xB0, 7, 100});   // and track 1
         c.emitAt(1, 10, {0x80, 60, 64});   // track 2
         c.emitAt(0, 10, {0x80, 64, 64});   // track 2, behind part 2's note-off
     },
     {"0A 80 40 40 00 90 40 64 50 B0 07 64 00 FF 2F 00",
      "0A 81 3C 40 00 91 3C 64 55 B1 07 64 00 FF 2F 00"}},
    {"StrikeInTheLastInternalTrackLeft",
     [](StreamMergeTest& c) {
         c.emit(0, {0x90, 60, 100});
         c.part(0).advance(48);
         c.emit(0, {0x90, 60, 0});
         c.emitAt(0, 48, {0x90, 60, 100});  // internal track 0, alone
         c.part(0).advance(12);
         c.emit(1, {0x90, 62, 100});
     },
     {"00 90 3C 64 30 90 3C 00 00 90 3C 64 0C FF 2F 00", "00 91 3E 64 00 FF 2F 00"}},
    {"PatchedNoteOffOnAnotherChannel",
     [](StreamMergeTest& c) {
         c.part(0).channel = 0;
         c.part(1).channel = 1;
         c.part(0).advance(10);
         c.emit(0, {0x80, 60, 64});
         c.part(0).patchByte(0x81, c.part(0).lastEventPos);
         c.emitAt(1, 10, {0x90, 60, 100});  // internal track 0
         c.emitAt(1, 50, {0xB0, 7, 1});     // keeps track 0 past tick 10
         c.emitAt(0, 10, {0xB0, 7, 100});   // track 1
     },
     {"0A 81 3C 40 00 B0 07 64 00 FF 2F 00", "0A 91 3C 64 28 B1 07 01 00 FF 2F 00"}},
};

TEST_P(EqualTicks, PartsChunksFromBothMerges) {
    start();
    ASSERT_TRUE(song->isReady());
    GetParam().play(*this);
    close();
    const std::vector<std::string> chunks = writeChunks({1, 2}, {1, 2});
    ASSERT_EQ(chunks.size(), 4u);
    EXPECT_EQ(chunks[0], GetParam().partChunks[0]);
    EXPECT_EQ(chunks[1], GetParam().partChunks[1]);
    EXPECT_EQ(chunks[2], chunks[0]);
    EXPECT_EQ(chunks[3], chunks[1]);
}

INSTANTIATE_TEST_SUITE_P(Merges, EqualTicks, testing::ValuesIn(EqualTicksCases),
                         [](const testing::TestParamInfo<EqualTicksCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
