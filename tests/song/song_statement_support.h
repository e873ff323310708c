// Test support for the statements of pass 2: a source text run through both
// passes in a fresh folder, the reports it gave and the events each output
// track received.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/diagnostics.h"
#include "core/run_settings.h"
#include "core/run_state.h"
#include "output/midi_quantity.h"
#include "output/store_test_support.h"
#include "output/track_store.h"
#include "preprocess/label_table.h"
#include "preprocess/preprocessor.h"
#include "song/song_pass.h"
#include "source/file_stream.h"
#include "source/source_reader.h"
#include "support/scratch_dir.h"

class SongStatementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetRunSettings();
        runState.lastErrorCode = 0;
        runSettings.workDirectory = folder.path() + "/";
    }
    void TearDown() override {
        delete std::exchange(runState.trackStore, nullptr);
        delete std::exchange(runState.sourceReader, nullptr);
        delete std::exchange(runState.workStream, nullptr);
        delete std::exchange(runState.labelTable, nullptr);
        resetRunSettings();
        runState.lastErrorCode = 0;
    }

    // Runs pass 1 and pass 2 over the source as the driver does; gives
    // everything printed.
    std::string compile(const std::string& source) {
        const std::string path = folder.write("song.mml", source);
        runSettings.sourceName = path;
        runState.sourceReader = new SourceReader();
        runState.workStream = new TempStream();
        runState.labelTable = new LabelTable();
        runState.sourceReader->openRead(path);
        ::testing::internal::CaptureStdout();
        {
            Preprocessor pass1;
            pass1.run();
        }
        runState.workStream->rewind();
        {
            SongPass pass2;
            pass2.run();
        }
        std::fflush(stdout);
        printed = ::testing::internal::GetCapturedStdout();
        return printed;
    }

    // The "[Error ...]" and "[Warning ...]" reports of the last compile, each
    // ended by a line feed (the highlight of the source excerpt before them
    // left out).
    std::string reports() const {
        std::istringstream lines(printed);
        std::string out;
        for (std::string line; std::getline(lines, line);) {
            std::size_t at = line.find("[Error");
            if (at == std::string::npos) {
                at = line.find("[Warning");
            }
            if (at != std::string::npos) {
                out += line.substr(at) + "\n";
            }
        }
        return out;
    }

    // "tick HH HH ..." per event of output track n (0 the conductor, 1 to 32
    // the parts) in time order, from every stream that holds events of it.
    // Deleted and time-only records are left out.
    std::string track(int n) const {
        struct Line {
            long tick;
            std::string text;
        };
        std::vector<Line> lines;
        TrackStore& store = *runState.trackStore;
        for (int k = 0; k < StreamCount; ++k) {
            const bool internal = k < InternalTrackCount;
            if (!internal && k - PartStreamBase + 1 != n) {
                continue;
            }
            const std::vector<std::uint8_t> bytes = readStream(store, k);
            long tick = 0;
            std::size_t at = 0;
            while (at < bytes.size()) {
                const int tag = internal ? bytes[at++] : n;
                std::size_t used = 0;
                tick += decodeQuantity(bytes.data() + at, bytes.size() - at, used);
                at += used;
                if (at >= bytes.size()) {
                    ADD_FAILURE() << "stream " << k << " ends inside a record";
                    break;
                }
                const std::uint8_t status = bytes[at];
                std::size_t length = status < 0x10 ? 3 : status < 0x80 ? 1 : 0;
                if (length == 0) {
                    length = messageLength(bytes.data() + at, bytes.size() - at);
                }
                if (length > bytes.size() - at) {
                    ADD_FAILURE() << "stream " << k << " ends inside an event";
                    break;
                }
                if (tag == n && status >= 0x80) {
                    lines.push_back(
                        {tick, std::to_string(tick) + " " + hexBytes(bytes.data() + at, length)});
                }
                at += length;
            }
        }
        std::stable_sort(lines.begin(), lines.end(),
                         [](const Line& a, const Line& b) { return a.tick < b.tick; });
        std::string out;
        for (const Line& line : lines) {
            out += line.text + "\n";
        }
        return out;
    }

    ScratchDir folder;
    std::string printed;
};
