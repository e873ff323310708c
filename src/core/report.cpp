// One report as data, and its one-line forms for tools.
#include "core/report.h"

#include <array>
#include <cstdio>
#include <utility>

namespace {

// Built at the first call, so a sink can be set or called even while other globals are still being
// initialised. The reference lets setReportSink replace the same object that deliverToSink calls.
ReportSink& sink() {
    static ReportSink theSink;
    return theSink;
}

const char* severityName(Severity severity) {
    return severity == Severity::Error ? "error" : "warning";
}

char severityLetter(Severity severity) {
    return severity == Severity::Error ? 'E' : 'W';
}

// The code is padded to at least three digits, so error 20 gives "[E020]". Even the longest int,
// with its sign, fits the 16 bytes together with the brackets, the letter and the terminator.
std::string codeTag(const Report& report) {
    std::array<char, 16> tag{};
    std::snprintf(tag.data(), tag.size(), "[%c%03d]", severityLetter(report.severity), report.code);
    return tag.data();
}

// The length of the UTF-8 sequence starting at text[at], 0 when it is none.
std::size_t utf8SequenceLength(const std::string& text, std::size_t at) {
    // Plain char may be signed, and then no byte from 0x80 up would pass the range checks below.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    // 0xC0 and 0xC1 are left out because they could only start overlong forms; continuation bytes
    // and 0xF5 upwards start nothing and end in the 0 below.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused here, before the loop reads its bytes.
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return 0;
        }
    }
    // Overlong forms and surrogates are no characters either.
    const unsigned char second = byte(at + 1);
    // For example E0 80 AF would be an overlong '/', and F4 90 would begin a value above U+10FFFF.
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90)) {
        return 0;
    }
    return length;
}

}  // namespace

void setReportSink(ReportSink newSink) {
    sink() = std::move(newSink);
}

void deliverToSink(const Report& report) {
    // Calling an empty std::function throws, so having no sink must be tested first.
    if (sink()) {
        sink()(report);
    }
}

std::string gccReportLine(const Report& report) {
    std::string line = report.file.empty() ? std::string("zarvo") : report.file;
    if (!report.file.empty() && report.line > 0) {
        line += ':' + std::to_string(report.line);
        if (report.column > 0) {
            line += ':' + std::to_string(report.column);
        }
    }
    line += ": ";
    line += severityName(report.severity);
    line += ": " + codeTag(report) + ' ' + report.text + '\n';
    return line;
}

// Branches that consume one byte fall through to the increment at the end; a valid multi-byte
// sequence is copied whole and advances the index itself.
std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto ch = static_cast<unsigned char>(text[i]);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += static_cast<char>(ch);
        } else if (ch == '\n') {
            out += "\\n";
        } else if (ch == '\t') {
            out += "\\t";
        } else if (ch < 0x20 || ch == 0x7F) {
            std::array<char, 8> escape{};
            std::snprintf(escape.data(), escape.size(), "\\u%04x", ch);
            out += escape.data();
        } else if (ch < 0x80) {
            out += static_cast<char>(ch);
        } else if (const std::size_t length = utf8SequenceLength(text, i); length > 0) {
            out.append(text, i, length);
            i += length;
            continue;
        } else {
            out += "\\ufffd";
        }
        ++i;
    }
    out += '"';
    return out;
}

std::string jsonReportLine(const Report& report) {
    std::string line = "{\"severity\":\"";
    line += severityName(report.severity);
    line += "\",\"code\":" + std::to_string(report.code);
    line += ",\"file\":" + jsonString(report.file);
    line += ",\"line\":" + std::to_string(report.line);
    line += ",\"column\":" + std::to_string(report.column);
    line += ",\"length\":" + std::to_string(report.length);
    line += ",\"text\":" + jsonString(report.text);
    line += ",\"source\":" + jsonString(report.source);
    line += ",\"sourceOffset\":" + std::to_string(report.sourceOffset);
    // Counted from the raw bytes, not the escaped text: a tab counts as 1 although it is written
    // as two characters.
    line += ",\"sourceLength\":" + std::to_string(report.source.size());
    line += ",\"lineLength\":" + std::to_string(report.lineLength);
    line += "}\n";
    return line;
}
