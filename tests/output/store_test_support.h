// Test support for the track store: a fresh work directory per test, the
// bytes of a stream read back, its records as text and the store's
// invariants.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/run_settings.h"
#include "output/midi_quantity.h"
#include "output/track_store.h"
#include "support/scratch_dir.h"

// Each test gets its own work directory and default settings.
class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetRunSettings();
        runState.lastErrorCode = 0;
        runSettings.workDirectory = dir.path() + "/";
    }
    void TearDown() override {
        resetRunSettings();
        runState.lastErrorCode = 0;
    }

    ScratchDir dir;
};

// Reads a stream back the way the MIDI writer does: its owned pages in order,
// up to its end position. The pages must have been flushed.
inline std::vector<std::uint8_t> readStream(TrackStore& store, int stream) {
    std::vector<std::uint8_t> bytes;
    if (store.usedFlags[static_cast<std::size_t>(stream)] == 0) {
        return bytes;
    }
    std::int32_t position = store.findOwnedPage(stream, 0);
    const std::int32_t end = store.endPositions[static_cast<std::size_t>(stream)];
    while (position >= 0 && position < end) {
        store.readPage(stream, position);
        const std::int32_t pageEnd = position - position % StorePageSize + StorePageSize;
        for (; position < end && position < pageEnd; ++position) {
            bytes.push_back(
                store.buffer(stream)[static_cast<std::size_t>(position % StorePageSize)]);
        }
        if (position < end) {
            position = store.findOwnedPage(stream, position);
        }
    }
    return bytes;
}

inline std::string hexBytes(const std::uint8_t* bytes, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%s%02X", i > 0 ? " " : "", bytes[i]);
        text += hex;
    }
    return text;
}

// The records of a stream as "[tag] +delta HH HH ..." joined by " / " (the tag
// only for internal tracks). Event bodies are split by the store's layout.
inline std::string dumpRecords(const std::vector<std::uint8_t>& bytes, bool internal) {
    std::string text;
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (!text.empty()) {
            text += " / ";
        }
        if (internal) {
            text += "[" + std::to_string(bytes[at++]) + "] ";
        }
        std::size_t used = 0;
        const std::int32_t delta = decodeQuantity(bytes.data() + at, bytes.size() - at, used);
        at += used;
        text += "+" + std::to_string(delta);
        if (at >= bytes.size()) {
            text += " <cut>";
            break;
        }
        const std::uint8_t status = bytes[at];
        std::size_t length = 1;
        if (status < 0x10) {
            length = 3;
        } else if (status >= 0x80) {
            length = messageLength(bytes.data() + at, bytes.size() - at);
        }
        if (length > bytes.size() - at) {
            length = bytes.size() - at;
        }
        text += " " + hexBytes(bytes.data() + at, length);
        at += length;
    }
    return text;
}

// Every stream's pages ascend by construction of the page map; what can go
// wrong is the end position: it must lie in the stream's last page, and a
// stream without pages must be empty.
inline void expectStoreInvariants(const TrackStore& store) {
    for (int k = 0; k < StreamCount; ++k) {
        const std::int32_t end = store.endPositions[static_cast<std::size_t>(k)];
        std::int32_t last = -1;
        for (std::int32_t p = store.findOwnedPage(k, 0); p >= 0;
             p = store.findOwnedPage(k, p + StorePageSize)) {
            last = p;
        }
        if (last < 0) {
            EXPECT_EQ(end, 0) << "stream " << k;
            EXPECT_EQ(store.usedFlags[static_cast<std::size_t>(k)], 0) << "stream " << k;
        } else {
            EXPECT_GT(end, last) << "stream " << k;
            EXPECT_LE(end, last + StorePageSize) << "stream " << k;
        }
    }
}
