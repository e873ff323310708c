// Test support for the source reader and pass 1: scratch files, a pass 1 run
// on a source text, and the work file dumped as readable text.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/diagnostics.h"
#include "core/run_settings.h"
#include "core/run_state.h"
#include "preprocess/label_table.h"
#include "preprocess/preprocessor.h"
#include "source/file_stream.h"
#include "source/source_reader.h"
#include "support/scratch_dir.h"

// The work file as text: a LineMarker as <L line@offset>, a ColumnMarker as
// <C column> (<C column wide> with the high bytes of OffsetMarkers before it),
// an OffsetMarker before a LineMarker as <O byte>, a line feed as itself,
// other control bytes as <hh>.
inline std::string dumpWorkFile(const std::string& bytes) {
    std::string out;
    auto at = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char b = at(i);
        if (b == 2 && i + 1 < bytes.size()) {
            std::uint32_t high = 0;
            std::size_t next = i;
            while (next + 1 < bytes.size() && at(next) == 2) {
                high = high << 8 | at(next + 1);
                next += 2;
            }
            if (next + 2 < bytes.size() && at(next) == 0) {
                out +=
                    "<C" + std::to_string(high << 16 | at(next + 1) | at(next + 2) << 8) + " wide>";
                i = next + 2;
            } else {
                out += "<O" + std::to_string(at(i + 1)) + ">";
                i += 1;
            }
        } else if (b == 0 && i + 2 < bytes.size()) {
            out += "<C" + std::to_string(at(i + 1) | at(i + 2) << 8) + ">";
            i += 2;
        } else if (b == 1 && i + 6 < bytes.size()) {
            out += "<L" + std::to_string(at(i + 1) | at(i + 2) << 8) + "@" +
                   std::to_string(at(i + 3) | at(i + 4) << 8 | at(i + 5) << 16) +
                   (at(i + 6) == '\r' ? ">" : " no CR>");
            i += 6;
        } else if (b < 26 && b != '\n') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "<%02X>", b);
            out += hex;
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

// A clean run state with a reader, a work file and a label table in a fresh
// folder, as the driver sets them up before pass 1.
class Pass1Test : public ::testing::Test {
  protected:
    void SetUp() override {
        resetRunSettings();
        runState.lastErrorCode = 0;
        runSettings.workDirectory = folder.path() + "/";
        runState.sourceReader = new SourceReader();
        runState.workStream = new TempStream();
        runState.labelTable = new LabelTable();
    }
    void TearDown() override {
        delete runState.sourceReader;
        delete runState.workStream;
        delete runState.labelTable;
        runState.sourceReader = nullptr;
        runState.workStream = nullptr;
        runState.labelTable = nullptr;
        resetRunSettings();
        runState.lastErrorCode = 0;
    }

    SourceReader& reader() { return *runState.sourceReader; }

    // Writes the main file, runs pass 1 on it and gives the console output.
    std::string runPass1(const std::string& source, const std::string& name = "song.mml") {
        const std::string path = folder.write(name, source);
        runSettings.sourceName = path;
        reader().openRead(path);
        ::testing::internal::CaptureStdout();
        {
            Preprocessor pass;
            result = pass.run();
        }
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }

    // The work file has no name to read it by; its bytes come through the
    // stream, as pass 2 reads them.
    std::string workFile() const {
        TempStream& stream = *runState.workStream;
        std::string bytes;
        for (std::int32_t at = 0; at < stream.length; ++at) {
            bytes.push_back(static_cast<char>(stream.FileStream::readAt(at)));
        }
        return dumpWorkFile(bytes);
    }

    // The location heading and message of an error reported on a line.
    std::string errorAt(long line, const std::string& excerpt, const std::string& message) const {
        return "\n" + runSettings.sourceName + "(" + std::to_string(line) + ")\n" + excerpt +
               message + "\n";
    }

    ScratchDir folder;
    int result = -1;
};

inline const std::string Pass1Heading = "\nマクロ展開中...\n";
