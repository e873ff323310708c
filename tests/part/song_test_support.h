// Test support for pass 2: a song context on a fresh work directory, and the
// streams of its store as text once the context is closed.
#pragma once

#include <memory>
#include <string>

#include "core/run_state.h"
#include "output/store_test_support.h"
#include "part/song_context.h"

class SongTest : public StoreTest {
  protected:
    void TearDown() override {
        song.reset();
        delete runState.trackStore;
        runState.trackStore = nullptr;
        StoreTest::TearDown();
    }

    // Builds the context with the settings the test has made.
    SongContext& start() {
        song = std::make_unique<SongContext>();
        return *song;
    }

    // Closes the context (time-only ends, pages flushed) and keeps the store.
    void close() { song.reset(); }

    std::string stream(int k) {
        return dumpRecords(readStream(*runState.trackStore, k), k < InternalTrackCount);
    }

    std::unique_ptr<SongContext> song;
};
