// Driver test support: a clean run state per test and text dumps of it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/diagnostics.h"
#include "core/run_settings.h"
#include "driver/options.h"

// Every field that differs from the defaults, as "name=value" words.
inline std::string changedSettings(const RunSettings& s) {
    // The defaults are worked out anew on each call, and their work directory comes from the
    // environment, so "work" shows only where the settings differ from what TMP, TEMP or TMPDIR
    // give now.
    const RunSettings d = defaultRunSettings();
    std::ostringstream out;
    auto field = [&out](const char* name, auto value, auto base) {
        if (value != base) {
            out << name << '=' << value << ' ';
        }
    };
    // The order of these calls is the order of the words in the result, which tests compare as one
    // string, such as "source=other.mml resolution=120 reset=5 flags=132".
    field("source", s.sourceName, d.sourceName);
    field("output", s.outputName, d.outputName);
    field("work", s.workDirectory, d.workDirectory);
    field("compat", s.compatMode, d.compatMode);
    field("resolution", s.resolution, d.resolution);
    field("format", s.smfFormat, d.smfFormat);
    field("step", s.stepCheckLevel, d.stepCheckLevel);
    field("bend", s.bendPeriodDivisor, d.bendPeriodDivisor);
    field("tempo", s.tempoPeriodDivisor, d.tempoPeriodDivisor);
    field("cc", s.controlChangeLevel, d.controlChangeLevel);
    field("reset", s.resetMessages, d.resetMessages);
    field("x", s.xController, d.xController);
    field("flags", static_cast<int>(s.runFlags), static_cast<int>(d.runFlags));
    // Unequal lengths settle it at once; otherwise the loop stops at the first differing byte.
    bool sameMessage = s.ssgInitLength == d.ssgInitLength;
    for (std::size_t i = 0; sameMessage && i < s.ssgInitLength; ++i) {
        sameMessage = s.ssgInitMessage[i] == d.ssgInitMessage[i];
    }
    if (!sameMessage) {
        out << "ssg=";
        for (std::size_t i = 0; i < s.ssgInitLength; ++i) {
            // Two digits and the terminating zero: 0xB0 becomes "B0".
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", s.ssgInitMessage[i]);
            out << hex;
        }
        out << ' ';
    }
    std::string text = out.str();
    // With nothing changed the text is empty, and pop_back on an empty string is undefined.
    if (!text.empty()) {
        text.pop_back();
    }
    return text;
}

// Runs of whitespace count as one separator, so a blank line gives no words.
inline std::vector<std::string> splitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// Parses the words as a command line and gives what was printed.
inline std::string parseWords(const std::vector<std::string>& words) {
    // The pointers borrow from words, which must stay unchanged until parsing ends; "zarvo" fills
    // the program name's place at index 0.
    std::vector<const char*> argv{"zarvo"};
    for (const std::string& word : words) {
        argv.push_back(word.c_str());
    }
    ::testing::internal::CaptureStdout();
    parseOptions(static_cast<int>(argv.size()), argv.data());
    // Pushes out what stdio still buffers before the capture is read.
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

inline std::string warning2(const std::string& word) {
    return "[Warning 002] " + word + ":無効なオプションです\n";
}

// Each test starts from the defaults, with TMP and TEMP as the test left them.
class DriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetRunSettings();
        runState.lastErrorCode = 0;
    }
    // Resets again so that no settings or error code reach a later test that lacks this fixture.
    void TearDown() override {
        resetRunSettings();
        runState.lastErrorCode = 0;
    }
};
