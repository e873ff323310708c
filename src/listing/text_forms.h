// Song texts (titles, track names) written into JSON and SVG: both want
// UTF-8, while a song's texts are bytes in whatever encoding its source had.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A JSON string literal of the bytes, quotes included. A byte that is no part
// of a UTF-8 sequence (a Shift-JIS text) stands for the character of the same
// number.
std::string jsonText(const std::uint8_t* bytes, std::size_t count);
std::string jsonText(const std::string& text);

// The bytes as XML character data (also good inside attribute values), with
// the same reading of bytes that are no UTF-8; control characters, which
// XML cannot hold, become '?'.
std::string xmlText(const std::string& text);
