// Numbered errors and warnings: their reports.
#include "core/diagnostics.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "core/console_texts.h"
#include "core/message_language.h"
#include "core/message_texts.h"
#include "core/report.h"
#include "core/run_settings.h"
#include "core/stage_hooks.h"
#include "platform/system.h"

namespace {

constexpr std::size_t ReportLineSize = 512;

// The shown reports' keys (RunState::shownReportKeys) are at most the run's
// shownReportCap, so a collision of 64-bit hashes is out of reach.
static_assert(ReportKeySet::Slots >= 2 * MaxShownReports);

// A report made again at the same place is the common case of a long run (a
// repeat of a faulty bar makes one per pass, tens of millions in all): its
// key is worked out a word at a time, not a byte at a time.
struct KeyHash {
    std::uint64_t value = 0x9e3779b97f4a7c15;
    // splitmix64's finaliser over the value and the next word.
    void mix(std::uint64_t word) {
        std::uint64_t z = value ^ (word + 0x9e3779b97f4a7c15 + (value << 6) + (value >> 2));
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        value = z ^ (z >> 31);
    }
    void add(std::string_view bytes) {
        mix(std::hash<std::string_view>{}(bytes));
        mix(bytes.size());
    }
    void add(std::int32_t number) { mix(static_cast<std::uint32_t>(number)); }
    void add(std::int32_t high, std::int32_t low) {
        mix(std::uint64_t{static_cast<std::uint32_t>(high)} << 32 |
            static_cast<std::uint32_t>(low));
    }
};

std::uint64_t reportKey(Severity severity, int code, std::string_view text,
                        std::string_view details) {
    KeyHash key;
    key.add(static_cast<std::int32_t>(severity), code);
    key.add(text);
    if (!details.empty()) {
        key.add(details);
    }
    return key.value;
}

std::uint64_t identityKey(std::uint64_t report, const ReportPlaceIdentity& identity) {
    static_assert(std::tuple_size_v<ReportPlaceIdentity> == 4);
    KeyHash key{report};
    key.add(1);
    key.add(identity[0], identity[1]);
    key.add(identity[2], identity[3]);
    return key.value;
}

std::uint64_t placeKey(std::uint64_t report, const ReportPlace& place) {
    KeyHash key{report};
    key.add(2);
    key.add(place.file);
    key.add(place.source);
    key.add(place.sourceOffset);
    key.add(place.line);
    key.add(place.column);
    key.add(place.length);
    return key.value;
}

// The text filled from the arguments. The text comes from our own tables;
// only the report's arguments are outside data, and they are filled in as
// arguments, never as a format.
std::string filledText(const char* text, std::va_list arguments) {
    // Most texts take no arguments: they are their own filling. The others
    // take a character or a text, filled in here without the machinery of
    // vsnprintf, which made most of the cost of a report made again.
    const char* conversion = std::strchr(text, '%');
    if (conversion == nullptr) {
        return text;
    }
    bool simple = true;
    for (const char* c = conversion; c != nullptr; c = std::strchr(c + 2, '%')) {
        if (c[1] != 'c' && c[1] != 's') {
            simple = false;
            break;
        }
    }
    if (simple) {
        std::string filled;
        const char* rest = text;
        for (; conversion != nullptr; conversion = std::strchr(rest, '%')) {
            filled.append(rest, conversion);
            if (conversion[1] == 'c') {
                filled += static_cast<char>(va_arg(arguments, int));
            } else {
                const char* argument = va_arg(arguments, const char*);
                filled += argument != nullptr ? argument : "(null)";
            }
            rest = conversion + 2;
        }
        return filled + rest;
    }
    std::va_list measuring;
    va_copy(measuring, arguments);
    const int size = std::vsnprintf(nullptr, 0, text, measuring);
    va_end(measuring);
    if (size <= 0) {
        return "";
    }
    std::string filled(static_cast<std::size_t>(size) + 1, '\0');
    std::vsnprintf(filled.data(), filled.size(), text, arguments);
    filled.resize(static_cast<std::size_t>(size));
    return filled;
}

void writeText(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void showOnConsole(const Report& r, const ReportPlace& place, std::string_view details) {
    switch (settings().messageFormat) {
        case MessageFormat::Console: {
            writeText(place.display);
            std::array<char, ReportLineSize> heading{};
            std::snprintf(heading.data(), heading.size(),
                          r.severity == Severity::Error ? "[Error %.3d] " : "[Warning %.3d] ",
                          r.code);
            writeText(heading.data() + r.text.substr(0, r.text.size() - details.size()) + '\n');
            if (!details.empty()) {
                writeText(std::string(details.substr(1)) + '\n');
            }
            break;
        }
        case MessageFormat::Gcc:
            writeText(gccReportLine(r));
            break;
        case MessageFormat::Json:
            writeText(jsonReportLine(r));
            break;
    }
}

// Shows the report, or only counts it once the run's cap has been shown.
// False when it was not shown. Details, when there are any, end the text and
// start with the blank that joins them to it on one line.
// A place the caller finds itself stands for the one the stage would find.
bool report(Severity severity, int code, std::string_view text, std::string_view details = {},
            const std::function<ReportPlace()>* given = nullptr) {
    if (runState.shownReports >= settings().shownReportCap) {
        ++runState.omittedReports;
        return false;
    }
    const std::uint64_t said = reportKey(severity, code, text, details);
    ReportPlaceIdentity identity{};
    const bool identified = given == nullptr && stageHooks.identifyReportPlace != nullptr &&
                            stageHooks.identifyReportPlace(identity);
    const std::uint64_t identityKeyOfPlace = identified ? identityKey(said, identity) : 0;
    if (identified && runState.shownReportKeys.contains(identityKeyOfPlace)) {
        return false;
    }
    const ReportPlace place = given != nullptr                     ? (*given)()
                              : stageHooks.locateReport != nullptr ? stageHooks.locateReport()
                                                                   : ReportPlace{};
    // A place without a column is no byte of the source (the command line,
    // a file as a whole): such reports are all shown.
    if (identified) {
        runState.shownReportKeys.insert(identityKeyOfPlace);
    } else if (place.column > 0 && !runState.shownReportKeys.insert(placeKey(said, place))) {
        return false;
    }
    ++runState.shownReports;
    Report r;
    r.severity = severity;
    r.code = code;
    r.file = place.file;
    r.line = place.line;
    r.column = place.column;
    r.length = place.length;
    r.text = std::string(text);
    r.text += details;
    r.source = place.source;
    r.sourceOffset = place.sourceOffset;
    r.lineLength = place.lineLength;
    showOnConsole(r, place, details);
    deliverToSink(r);
    return true;
}

// Once the run's cap has been shown a report is only counted, without filling
// in its text: a repeat can make tens of millions of them.
bool onlyCounted() {
    if (runState.shownReports < settings().shownReportCap) {
        return false;
    }
    ++runState.omittedReports;
    return true;
}

bool reportErrorText(ErrorCode code, std::string_view text, std::string_view details = {}) {
    const int number = static_cast<int>(code);
    const bool shown = report(Severity::Error, number, text, details);
    runState.lastErrorCode = static_cast<std::int16_t>(number);
    return shown;
}

bool reportWarningText(WarningCode code, std::string_view text, std::string_view details = {}) {
    return report(Severity::Warning, static_cast<int>(code), text, details);
}

void waitForKeyIfAsked() {
    if (settings().hasFlag(run_flags::pauseOnMessage)) {
        std::fflush(stdout);
        platform::readKeyWithoutEcho();
    }
}

// A text without arguments is used as it stands in the table: a report made
// again costs no copy of it. A text with arguments is filled into filled,
// which the view then points at.
std::string_view tableText(const char* table, std::va_list arguments, std::string& filled) {
    if (std::strchr(table, '%') == nullptr) {
        return table;
    }
    filled = filledText(table, arguments);
    return filled;
}

std::string joinedDetails(const std::string& details) {
    return details.empty() ? "" : ' ' + details;
}

}  // namespace

void reportError(ErrorCode code, ...) {
    if (onlyCounted()) {
        runState.lastErrorCode = static_cast<std::int16_t>(code);
        return;
    }
    std::string filled;
    std::va_list arguments;
    va_start(arguments, code);
    const std::string_view text = tableText(errorText(static_cast<int>(code)), arguments, filled);
    va_end(arguments);
    if (reportErrorText(code, text)) {
        waitForKeyIfAsked();
    }
}

void reportWarning(WarningCode code, ...) {
    if (onlyCounted()) {
        return;
    }
    std::string filled;
    std::va_list arguments;
    va_start(arguments, code);
    const std::string_view text = tableText(warningText(static_cast<int>(code)), arguments, filled);
    va_end(arguments);
    if (reportWarningText(code, text)) {
        waitForKeyIfAsked();
    }
}

// The texts of these codes have no arguments.
void reportErrorWithDetails(ErrorCode code, const std::string& details) {
    if (reportErrorText(code, errorText(static_cast<int>(code)), joinedDetails(details))) {
        waitForKeyIfAsked();
    }
}

void reportWarningWithDetails(WarningCode code, const std::string& details) {
    if (reportWarningText(code, warningText(static_cast<int>(code)), joinedDetails(details))) {
        waitForKeyIfAsked();
    }
}

void reportLint(LintCode code, const std::function<ReportPlace()>& locate) {
    const int number = static_cast<int>(code);
    if (report(Severity::Warning, number, warningText(number), "", &locate)) {
        waitForKeyIfAsked();
    }
}

void closeReports() {
    if (runState.omittedReports > 0) {
        // Not a report: in the one-line formats it stays out of their lines.
        std::fprintf(settings().messageFormat == MessageFormat::Console ? stdout : stderr,
                     consoleText(ConsoleText::OmittedReports), runState.omittedReports);
    }
    runState.shownReports = 0;
    runState.omittedReports = 0;
    runState.shownReportKeys.clear();
}
