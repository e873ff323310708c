// The base protocol of the language server: messages framed by a header with
// their Content-Length.
#include "lsp/message_framing.h"

#include <cctype>
#include <charconv>

namespace {

// Collects arriving bytes in one buffer and takes complete messages off its front.
// MessageReader::next finds the blank line that ends a header, lets contentLength read the
// announced size, and removes header and body together once both are there. An incomplete message
// stays untouched in the buffer, so the caller feeds more and asks again; one feed may also
// complete several messages. The first framing error sticks: next returns nothing from then on.
// frameMessage does the reverse for output.
constexpr std::string_view HeaderEnd = "\r\n\r\n";
constexpr std::string_view LengthField = "content-length";

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts are needed because std::tolower is undefined for a negative char, which a byte
        // above 0x7F can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// The announced length, or nothing when the header has none that is usable.
std::optional<std::size_t> contentLength(std::string_view header) {
    std::optional<std::size_t> length;
    while (!header.empty()) {
        const std::size_t end = header.find("\r\n");
        const std::string_view line = header.substr(0, end);
        header = end == std::string_view::npos ? std::string_view{} : header.substr(end + 2);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos ||
            !equalsIgnoringCase(trimmed(line.substr(0, colon)), LengthField)) {
            continue;
        }
        const std::string_view digits = trimmed(line.substr(colon + 1));
        std::size_t value = 0;
        const auto [rest, code] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // from_chars stops at the first character that is no digit, so "12x" leaves rest short of
        // the end and is refused, as are "-1" and a number that overflows.
        if (code != std::errc{} || rest != digits.data() + digits.size() || digits.empty() ||
            value > MaxMessageSize) {
            return std::nullopt;
        }
        // The loop goes on after a match: of several usable fields the last one counts, while one
        // unusable field rejects the whole header.
        length = value;
    }
    return length;
}

}  // namespace

void MessageReader::feed(std::string_view bytes) {
    buffer.append(bytes);
}

std::optional<std::string> MessageReader::next() {
    if (failure != FramingError::None) {
        return std::nullopt;
    }
    const std::size_t end = buffer.find(HeaderEnd);
    if (end == std::string::npos) {
        if (buffer.size() > MaxHeaderSize) {
            failure = FramingError::BadHeader;
        }
        return std::nullopt;
    }
    if (end > MaxHeaderSize) {
        failure = FramingError::BadHeader;
        return std::nullopt;
    }
    const std::optional<std::size_t> length =
        contentLength(std::string_view(buffer).substr(0, end));
    if (!length) {
        failure = FramingError::BadHeader;
        return std::nullopt;
    }
    const std::size_t start = end + HeaderEnd.size();
    // For "Content-Length: 2" and the body "{}", end is 17, start 21 and the buffer needs 23
    // bytes. The subtraction cannot wrap, since the header's end was found inside the buffer.
    if (buffer.size() - start < *length) {
        return std::nullopt;
    }
    std::string body = buffer.substr(start, *length);
    buffer.erase(0, start + *length);
    return body;
}

std::string frameMessage(std::string_view body) {
    std::string framed = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    framed.append(body);
    return framed;
}
