// The base protocol of the language server: messages framed by a header with
// their Content-Length, read from a byte stream that arrives in pieces.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A bound on one message, so that a header announcing gigabytes cannot make
// the server wait for (and buffer) them.
constexpr std::size_t MaxMessageSize = 64 * 1024 * 1024;
// A header block longer than this holds no Content-Length worth waiting for.
constexpr std::size_t MaxHeaderSize = 4096;

enum class FramingError {
    None,
    // The header block has no usable Content-Length (missing, not a number,
    // too large): the stream cannot be resynchronised, the server must stop.
    BadHeader,
};

class MessageReader {
  public:
    // Appends bytes as they arrive.
    void feed(std::string_view bytes);
    // The next complete body, or nothing while it is incomplete or after an
    // error (then error() tells which).
    std::optional<std::string> next();
    FramingError error() const { return failure; }
    // True when bytes of an unfinished message are waiting.
    bool pending() const { return !buffer.empty(); }

  private:
    std::string buffer;
    FramingError failure = FramingError::None;
};

// The body with its header, as written to the client.
std::string frameMessage(std::string_view body);
