// Song texts written into JSON and SVG.
#include "listing/text_forms.h"

#include <cstdio>

namespace {

// The length of the UTF-8 sequence that starts at bytes[i], 0 when none does.
std::size_t utf8Length(const std::uint8_t* bytes, std::size_t count, std::size_t i) {
    const std::uint8_t b = bytes[i];
    // Stays 0 for bytes that cannot lead a sequence: 0x80 to 0xC1 and 0xF5 to 0xFF.
    std::size_t length = 0;
    if (b < 0x80) {
        length = 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
    }
    // A sequence cut off by the end of the text counts as none: a lead byte 0xC3 at i = 4 with
    // count 5 gives 4 + 2 > 5.
    if (length == 0 || i + length > count) {
        return 0;
    }
    // A broken sequence gives up its lead byte alone. The scan goes on at the next byte, so a
    // quote or '<' right after the lead is still seen and escaped.
    for (std::size_t k = 1; k < length; ++k) {
        if ((bytes[i + k] & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// Calls take(text) for every piece of the bytes: a whole UTF-8 sequence as it
// stands, or one stray byte as the UTF-8 form of the character of its number
// (with isStray set).
template <class Take>
void forEachCharacter(const std::uint8_t* bytes, std::size_t count, Take take) {
    // A one-byte piece is ASCII, since a stray byte is at least 0x80 and comes out as two bytes.
    // The callbacks rely on this when they test piece.size() before they compare first, which is
    // the source byte.
    for (std::size_t i = 0; i < count;) {
        const std::size_t length = utf8Length(bytes, count, i);
        if (length == 0) {
            // 0xE9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9, the UTF-8 form of U+00E9.
            const char latin[2] = {static_cast<char>(0xC0 | bytes[i] >> 6),
                                   static_cast<char>(0x80 | (bytes[i] & 0x3F))};
            take(std::string(latin, 2), bytes[i]);
            ++i;
        } else {
            take(std::string(reinterpret_cast<const char*>(bytes + i), length), bytes[i]);
            i += length;
        }
    }
}

}  // namespace

std::string jsonText(const std::uint8_t* bytes, std::size_t count) {
    std::string text = "\"";
    forEachCharacter(bytes, count, [&text](const std::string& piece, std::uint8_t first) {
        if (piece.size() == 1 && (first == '"' || first == '\\')) {
            text += '\\';
            text += piece;
        } else if (piece.size() == 1 && (first < 0x20 || first == 0x7F)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", first);
            text += escape;
        } else {
            text += piece;
        }
    });
    return text + "\"";
}

std::string jsonText(const std::string& text) {
    return jsonText(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::string xmlText(const std::string& text) {
    std::string out;
    forEachCharacter(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                     [&out](const std::string& piece, std::uint8_t first) {
                         if (piece.size() > 1) {
                             out += piece;
                         } else if (first == '&') {
                             // The apostrophe has no branch here and passes unchanged, so an
                             // attribute that holds this text must be written in double quotes.
                             out += "&amp;";
                         } else if (first == '<') {
                             out += "&lt;";
                         } else if (first == '>') {
                             out += "&gt;";
                         } else if (first == '"') {
                             out += "&quot;";
                         } else if (first < 0x20 || first == 0x7F) {
                             // Tab and line feed are below 0x20 too and end up here.
                             out += '?';
                         } else {
                             out += piece;
                         }
                     });
    return out;
}
