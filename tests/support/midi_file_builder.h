// Test support: Standard MIDI Files built byte by byte, whole or damaged on
// purpose, for the tests of the import.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace smf {

// The bytes as they are given, each 0 to 255.
inline std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

inline std::string bigEndian(std::uint32_t value, int count) {
    std::string out;
    for (int i = count - 1; i >= 0; --i) {
        out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    }
    return out;
}

// The variable-length quantity, in its shortest form.
inline std::string quantity(std::uint32_t value) {
    std::string out(1, static_cast<char>(value & 0x7F));
    while ((value >>= 7) != 0) {
        out.insert(out.begin(), static_cast<char>(0x80 | (value & 0x7F)));
    }
    return out;
}

// "MThd" with length 6, format, track count and division.
inline std::string header(int format, int tracks, int division) {
    return "MThd" + bigEndian(6, 4) + bigEndian(static_cast<std::uint32_t>(format), 2) +
           bigEndian(static_cast<std::uint32_t>(tracks), 2) +
           bigEndian(static_cast<std::uint32_t>(division), 2);
}

// "MTrk" with the length of the events, which are taken as they are (the end
// of track included only when the caller writes it).
inline std::string track(const std::string& events) {
    return "MTrk" + bigEndian(static_cast<std::uint32_t>(events.size()), 4) + events;
}

inline const std::string EndOfTrack = bytes({0x00, 0xFF, 0x2F, 0x00});

}  // namespace smf
