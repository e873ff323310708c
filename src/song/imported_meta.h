// The meta events of an imported file that a player cannot read, and how a
// report names one.
#pragma once

#include <cstdint>
#include <string>

// A tempo, time or key signature that a player cannot read (a wrong
// length, a tempo of 0 µs, no beats in a bar, more than seven sharps or
// flats) would reach the song's file and make every player of it go wrong
// from there on. The name of the kind, or nullptr for a usable event.
const char* unusableMetaKind(int type, const std::uint8_t* data, std::uint32_t length);

// The kind and the bytes of the event as the file has them, the data cut
// after a few bytes.
std::string namedMetaEvent(const char* kind, int type, const std::uint8_t* data,
                           std::uint32_t length);
