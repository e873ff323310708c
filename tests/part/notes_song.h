// Test support: a part statement text interpreted by a fresh pass-2 state in
// its own directory, with dumps of the events its parts stored.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/run_settings.h"
#include "core/run_state.h"
#include "output/midi_quantity.h"
#include "output/store_test_support.h"
#include "output/track_store.h"
#include "part/part_interpreter.h"
#include "part/song_context.h"
#include "source/file_stream.h"
#include "support/scratch_dir.h"

class NotesSong {
  public:
    // body: the text after "P1:" of one or more part statements, each ending
    // with ';'. The work file is written as pass 1 leaves it for plain text.
    // configure, when given, changes the run settings before the song is
    // set up (options such as /Y3 that act at its construction).
    explicit NotesSong(const std::string& body, void (*configure)() = nullptr) {
        resetRunSettings();
        if (configure != nullptr) {
            configure();
        }
        runSettings.workDirectory = dir_.path() + "/";
        work_ = std::make_unique<TempStream>();
        for (char ch : body) {
            work_->writeNext(static_cast<unsigned char>(ch));
        }
        work_->finishWrite();
        work_->rewind();
        runState.workStream = work_.get();
        song_ = std::make_unique<SongContext>();
        store_ = runState.trackStore;
    }

    // A second song made meanwhile has reset the run settings: each song
    // destroys its own store, not the one the settings refer to.
    ~NotesSong() {
        song_.reset();
        if (runState.trackStore == store_) {
            runState.trackStore = nullptr;
        }
        delete store_;
        if (runState.workStream == work_.get()) {
            runState.workStream = nullptr;
        }
        work_.reset();
    }

    NotesSong(const NotesSong&) = delete;
    NotesSong& operator=(const NotesSong&) = delete;

    SongContext& song() { return *song_; }
    PartState& part(int number) { return song_->parts[static_cast<std::size_t>(number - 1)]; }

    // Interprets every statement; gives what was reported on the console.
    std::string run() {
        testing::internal::CaptureStdout();
        while (interpretPartStatement(*song_) == 0) {
        }
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    // Interprets the next statement only; gives what was reported.
    std::string runStatement() {
        testing::internal::CaptureStdout();
        interpretPartStatement(*song_);
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    // "tick HH HH HH" per event of part n's own stream, ticks absolute.
    std::string partEvents(int number) { return dump(part(number), false, ""); }

    // "i<track> <tag> tick HH HH HH" per event of every internal track.
    std::string internalEvents() {
        std::string out;
        for (int t = 0; t < InternalTrackCount; ++t) {
            out += dump(song_->internalTracks[static_cast<std::size_t>(t)], true,
                        "i" + std::to_string(t) + " ");
        }
        return out;
    }

    // As internalEvents, for tracks longer than one page: the song is closed
    // first (its pages written out), so nothing of it can be used afterwards.
    std::string closedInternalEvents() {
        song_.reset();
        std::string out;
        for (int t = 0; t < InternalTrackCount; ++t) {
            const std::vector<std::uint8_t> bytes = readStream(*runState.trackStore, t);
            out += decode(bytes.data(), bytes.size(), true, "i" + std::to_string(t) + " ");
        }
        return out;
    }

    // As partEvents, for a stream longer than one page; the song is closed
    // first, so its stream ends with the time-only event ("tick 10").
    std::string closedPartEvents(int number) {
        song_.reset();
        const std::vector<std::uint8_t> bytes =
            readStream(*runState.trackStore, PartStreamBase + number - 1);
        return decode(bytes.data(), bytes.size(), false, "");
    }

    // Ticks of the note-ons (velocity above 0) of part n, then " | " and the
    // part's time: the rhythm of a melody in one line.
    std::string rhythm(int number) {
        std::istringstream lines(partEvents(number));
        std::string out;
        long tick = 0;
        unsigned status = 0, key = 0, velocity = 0;
        std::string line;
        while (std::getline(lines, line)) {
            if (std::sscanf(line.c_str(), "%ld %x %x %x", &tick, &status, &key, &velocity) == 4 &&
                (status & 0xF0) == 0x90 && velocity != 0) {
                out += std::to_string(tick) + " ";
            }
        }
        return out + "| " + std::to_string(part(number).time);
    }

  private:
    // The test songs are small: every stream still lies in the one page its
    // writer holds in the cache.
    static std::string dump(const TrackWriter& w, bool tagged, const std::string& prefix) {
        if (w.nextPosition == 0) {
            return "";
        }
        const std::int32_t page = (w.nextPosition - 1) / StorePageSize * StorePageSize;
        EXPECT_EQ(w.store->findOwnedPage(w.streamNumber, 0), page) << "stream of one page";
        return decode(w.buffer, static_cast<std::size_t>(w.nextPosition - page), tagged, prefix);
    }

    static std::string decode(const std::uint8_t* bytes, std::size_t end, bool tagged,
                              const std::string& prefix) {
        std::string out;
        long tick = 0;
        std::size_t at = 0;
        while (at < end) {
            std::string line = prefix;
            if (tagged) {
                line += std::to_string(bytes[at++]) + " ";
            }
            std::size_t used = 0;
            tick += decodeQuantity(bytes + at, end - at, used);
            at += used;
            const std::uint8_t status = bytes[at];
            const std::size_t count = status < 0x10 ? 3 : messageLength(bytes + at, end - at);
            line += std::to_string(tick);
            for (std::size_t i = 0; i < count && at < end; ++i, ++at) {
                char hex[4];
                std::snprintf(hex, sizeof hex, " %02X", bytes[at]);
                line += hex;
            }
            out += line + "\n";
        }
        return out;
    }

    ScratchDir dir_;  // first, so that it goes last
    std::unique_ptr<TempStream> work_;
    std::unique_ptr<SongContext> song_;
    TrackStore* store_ = nullptr;  // made by the song, destroyed after it
};
