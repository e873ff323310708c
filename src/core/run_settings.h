// The settings of a run: its options and file names.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/report.h"
#include "platform/file_system.h"
#include "platform/path.h"

namespace run_flags {
constexpr std::uint8_t percentPortamento = 0x01;  // /P
constexpr std::uint8_t plainI = 0x02;             // /I, no effect
constexpr std::uint8_t hideStepWarnings = 0x04;   // /SN
constexpr std::uint8_t ignoreErrors = 0x08;       // /IE
constexpr std::uint8_t mark = 0x10;               // /MARK, no effect
constexpr std::uint8_t plainEW = 0x20;            // /EW, no effect
constexpr std::uint8_t pauseOnMessage = 0x40;     // /EP
constexpr std::uint8_t showTiming = 0x80;         // /TM
}  // namespace run_flags

// The reset messages of /RM, /RS and /RX, sent in this order at the start.
enum class ResetMessage : std::uint16_t {
    GmSystemOn = 0x01,  // /RM
    GsReset = 0x02,     // /RS
    XgSystemOn = 0x04,  // /RX
};

// How the standard streams are named in the reports and the progress lines
// when "-" stands for the source or the output.
constexpr const char* StandardInputName = "<stdin>";
constexpr const char* StandardOutputName = "<stdout>";

constexpr std::size_t SsgInitCapacity = 160;
// Beyond this many reports in one run only the count goes on (an error's code
// is still recorded), so a report inside a loop that the source makes long
// cannot flood the console.
constexpr long MaxShownReports = 1000;
constexpr std::size_t MaxWorkDirectory = 256;  // characters taken from TMP, TEMP, /W

struct RunSettings {
    std::string sourceName;     // once completed, at most platform::MaxPath - 1 bytes
    std::string workDirectory;  // ends with '/' unless empty
    std::string outputName;     // once completed, at most platform::MaxPath - 1 bytes
    std::uint16_t compatMode = 0;
    std::int16_t resolution = 48;
    std::uint16_t smfFormat = 1;
    std::int16_t stepCheckLevel = 32;
    std::int16_t bendPeriodDivisor = 32;
    std::int16_t tempoPeriodDivisor = 4;
    std::int16_t controlChangeLevel = 2;
    std::uint16_t resetMessages = 0;
    std::uint16_t xController = 11;
    std::array<std::uint8_t, SsgInitCapacity> ssgInitMessage{};
    std::uint16_t ssgInitLength = 0;
    std::uint8_t runFlags = 0;
    // --message-format: how the reports are printed.
    MessageFormat messageFormat = MessageFormat::Console;
    bool quiet = false;      // --quiet: the reports only
    bool checkOnly = false;  // --check: everything but the writing of the file
    bool lint = false;       // --lint: the warnings for the likely slips too
    // How many reports are shown before the rest are only counted. No option
    // changes it; a caller that compiles in its own process may lower it (the
    // fuzz target, which gains nothing from a thousand texts per run).
    long shownReportCap = MaxShownReports;
    // "-" for the source or the output: standard input, standard output.
    bool sourceFromStandardInput = false;
    bool outputToStandardOutput = false;

    // The banner, the progress of the passes and the closing lines: left out
    // when only the reports are wanted, and in the one-line formats, whose
    // readers take every line for a report.
    bool showsProgress() const { return !quiet && messageFormat == MessageFormat::Console; }
    // The writer's lines: a run that writes no file does not say it writes one.
    bool showsWriting() const { return showsProgress() && !checkOnly; }

    bool hasFlag(std::uint8_t flag) const { return (runFlags & flag) != 0; }
    bool wantsReset(ResetMessage m) const {
        return (resetMessages & static_cast<std::uint16_t>(m)) != 0;
    }
    void askForReset(ResetMessage m) { resetMessages |= static_cast<std::uint16_t>(m); }
};

// The defaults of a new run: the option defaults, the default SSG message and
// the work directory from TMP or TEMP.
RunSettings defaultRunSettings();

// The run's settings; reset to defaultRunSettings() by resetRunSettings(),
// which also starts the run's state (core/run_state.h) afresh.
extern RunSettings runSettings;
void resetRunSettings();

// The run's settings as the stages read them. Only the driver, which makes
// them from the command line, the configuration file and the O statement,
// changes them through runSettings (Settings.OnlyTheDriverChangesThem in
// ctest holds the other folders to this view).
inline const RunSettings& settings() {
    return runSettings;
}
