// Numbered errors and warnings: their reports.
#include "core/diagnostics.h"

#include <array>
#include <cstdarg>
#include <cstdio>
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

struct KeyHash {
    std::uint64_t value = 0xcbf29ce484222325;  // FNV-1a
    void add(std::string_view bytes) {
        for (const char c : bytes) {
            value = (value ^ static_cast<unsigned char>(c)) * 0x100000001b3;
        }
        add(static_cast<std::int32_t>(bytes.size()));
    }
    void add(std::int32_t number) {
        for (int shift = 0; shift < 32; shift += 8) {
            value =
                (value ^ ((static_cast<std::uint32_t>(number) >> shift) & 0xFF)) * 0x100000001b3;
        }
    }
};

std::uint64_t reportKey(Severity severity, int code, const std::string& text,
                        const std::string& details) {
    KeyHash key;
    key.add(static_cast<std::int32_t>(severity));
    key.add(code);
    key.add(text);
    key.add(details);
    return key.value;
}

std::uint64_t identityKey(std::uint64_t report, const ReportPlaceIdentity& identity) {
    KeyHash key{report};
    key.add(1);
    for (const std::int32_t number : identity) {
        key.add(number);
    }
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

void showOnConsole(const Report& r, const ReportPlace& place, const std::string& details) {
    switch (settings().messageFormat) {
        case MessageFormat::Console: {
            writeText(place.display);
            std::array<char, ReportLineSize> heading{};
            std::snprintf(heading.data(), heading.size(),
                          r.severity == Severity::Error ? "[Error %.3d] " : "[Warning %.3d] ",
                          r.code);
            writeText(heading.data() + r.text.substr(0, r.text.size() - details.size()) + '\n');
            if (!details.empty()) {
                writeText(details.substr(1) + '\n');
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
bool report(Severity severity, int code, const std::string& text, const std::string& details = "",
            const std::function<ReportPlace()>* given = nullptr) {
    if (runState.shownReports >= settings().shownReportCap) {
        ++runState.omittedReports;
        return false;
    }
    const std::uint64_t said = reportKey(severity, code, text, details);
    ReportPlaceIdentity identity{};
    const bool identified = given == nullptr && stageHooks.identifyReportPlace != nullptr &&
                            stageHooks.identifyReportPlace(identity);
    if (identified && runState.shownReportKeys.contains(identityKey(said, identity))) {
        return false;
    }
    const ReportPlace place = given != nullptr                     ? (*given)()
                              : stageHooks.locateReport != nullptr ? stageHooks.locateReport()
                                                                   : ReportPlace{};
    // A place without a column is no byte of the source (the command line,
    // a file as a whole): such reports are all shown.
    if (identified) {
        runState.shownReportKeys.insert(identityKey(said, identity));
    } else if (place.column > 0 && !runState.shownReportKeys.insert(placeKey(said, place)).second) {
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
    r.text = text + details;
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

bool reportErrorText(ErrorCode code, const std::string& text, const std::string& details = "") {
    const int number = static_cast<int>(code);
    const bool shown = report(Severity::Error, number, text, details);
    runState.lastErrorCode = static_cast<std::int16_t>(number);
    return shown;
}

bool reportWarningText(WarningCode code, const std::string& text, const std::string& details = "") {
    return report(Severity::Warning, static_cast<int>(code), text, details);
}

void waitForKeyIfAsked() {
    if (settings().hasFlag(run_flags::pauseOnMessage)) {
        std::fflush(stdout);
        platform::readKeyWithoutEcho();
    }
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
    std::va_list arguments;
    va_start(arguments, code);
    const std::string text = filledText(errorText(static_cast<int>(code)), arguments);
    va_end(arguments);
    if (reportErrorText(code, text)) {
        waitForKeyIfAsked();
    }
}

void reportWarning(WarningCode code, ...) {
    if (onlyCounted()) {
        return;
    }
    std::va_list arguments;
    va_start(arguments, code);
    const std::string text = filledText(warningText(static_cast<int>(code)), arguments);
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
