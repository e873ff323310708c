// Test support for waveforms: W statement bodies defined ahead of the part
// statements of a NotesSong, and a definition's code as text.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "control/control_song.h"
#include "core/diagnostics.h"
#include "core/run_settings.h"
#include "core/run_state.h"
#include "song/waveform_statement.h"
#include "source/file_stream.h"
#include "source/lexical.h"

// The song's text starts with `count` W statement bodies, each ending with
// ';'; they are defined as the W statement does, after no earlier error
// (which would mark them unplayable). Gives what was reported.
inline std::string defineWaveforms(NotesSong& s, int count = 1) {
    runState.lastErrorCode = 0;
    testing::internal::CaptureStdout();
    for (int i = 0; i < count; ++i) {
        defineWaveform(s.song(), *runState.workStream);
        skipUntil(*runState.workStream, ';');
    }
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// The code bytes of a definition up to its first 127, blank-separated.
inline std::string codeOf(const WaveformDefinition& definition) {
    std::string out;
    for (std::uint8_t byte : definition.code) {
        out += (out.empty() ? "" : " ") + std::to_string(byte);
        if (byte == 127) {
            break;
        }
    }
    return out;
}

// The events of internalEvents() without their track numbers, ordered by
// time (events of one time keep their order): "tick HH HH HH".
inline std::string byTime(const std::string& internalEvents) {
    std::istringstream in(internalEvents);
    std::vector<std::pair<long, std::string>> events;
    std::string line;
    while (std::getline(in, line)) {
        int skipped = 0;
        long tick = 0;
        std::sscanf(line.c_str(), "i%*d %*d %n", &skipped);
        const std::string rest = line.substr(static_cast<std::size_t>(skipped));
        std::sscanf(rest.c_str(), "%ld", &tick);
        events.emplace_back(tick, rest);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& e : events) {
        out += e.second + "\n";
    }
    return out;
}
