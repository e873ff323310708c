// Option words of the command line, "Zarvo.cfg" and the O statements: the
// word classification and one handler per option letter.
#include "driver/options.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/diagnostics.h"
#include "core/midi_vocabulary.h"
#include "core/run_settings.h"
#include "core/run_state.h"
#include "platform/file_system.h"
#include "platform/path.h"
#include "source/lexical.h"

namespace {

// A whole note (4 quarters) must still fit a 16-bit length.
constexpr std::int16_t MaxResolution = 8191;
constexpr std::int16_t MinStepCheckLevel = 4;
constexpr std::uint16_t ExpressionController = midi::controller::Expression;
constexpr std::uint16_t VolumeController = midi::controller::Volume;

char upper(char ch) {
    return static_cast<char>(upperAscii(static_cast<unsigned char>(ch)));
}

void invalidOption(const char* word) {
    reportWarning(WarningCode::InvalidOption, word);
}

// Like the C library's decimal text-to-long conversion with a 32-bit long
// (saturating at its limits), of which only the low 16 bits are kept.
std::int16_t optionNumber(const char* text) {
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    constexpr std::int64_t LongMax = 2147483647;
    std::int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > LongMax + 1) {
            value = LongMax + 1;
        }
    }
    if (negative) {
        value = -value;
    } else if (value > LongMax) {
        value = LongMax;
    }
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

// Values that the song context divides by or steps with: zero or less would
// divide by zero or never advance, so they are refused like any bad option.
void setPositive(const char* word, const char* digits, std::int16_t& field) {
    std::int16_t n = optionNumber(digits);
    if (n <= 0) {
        invalidOption(word);
        return;
    }
    field = n;
}

// Collects the SSG initialisation message of /Y from hexadecimal digit pairs.
void parseSsgMessage(const char* word, const char* text) {
    std::size_t count = 0;
    int highNibble = -1;
    for (; *text != '\0'; ++text) {
        int digit = hexDigitValue(static_cast<unsigned char>(*text));
        if (digit < 0) {
            invalidOption(word);
            count = 0;
            highNibble = -1;
            continue;
        }
        if (highNibble < 0) {
            highNibble = digit;
            continue;
        }
        runSettings.ssgInitMessage[count++] = static_cast<std::uint8_t>(highNibble << 4 | digit);
        highNibble = -1;
        if (count == SsgInitCapacity) {
            reportWarning(WarningCode::SsgMessageTooLong);
            runSettings.ssgInitLength = 0;
            return;
        }
    }
    if (highNibble >= 0) {
        invalidOption(word);
        count = 0;
    }
    runSettings.ssgInitLength = static_cast<std::uint16_t>(count);
}

// Each handler gets the whole word (for the warning) and the text after the
// option letter.
using OptionHandler = void (*)(const char* word, const char* rest);

void optionD(const char* word, const char* rest) {
    std::int16_t n = optionNumber(rest);
    if (*rest == '\0' || n <= 0 || n > MaxResolution) {
        invalidOption(word);
        return;
    }
    runSettings.resolution = n;
}

void optionS(const char* word, const char* rest) {
    if (upper(rest[0]) == 'N') {
        if (rest[1] == '\0') {
            runSettings.runFlags |= run_flags::hideStepWarnings;
        } else {
            invalidOption(word);
        }
        return;
    }
    std::int16_t n = optionNumber(rest);
    if (n == 0) {
        invalidOption(word);
    } else if (n < MinStepCheckLevel) {
        reportWarning(WarningCode::StepLevelTooLong);
    } else {
        runSettings.stepCheckLevel = n;
    }
}

void optionF(const char* word, const char* rest) {
    if (*rest == '\0') {
        runSettings.smfFormat = 0;
        return;
    }
    std::int16_t n = optionNumber(rest);
    if (n == 0 || n == 1) {
        runSettings.smfFormat = static_cast<std::uint16_t>(n);
    } else {
        invalidOption(word);
    }
}

void optionT(const char* word, const char* rest) {
    switch (upper(rest[0])) {
        case 'P':
            setPositive(word, rest + 1, runSettings.bendPeriodDivisor);
            break;
        case 'T':
            setPositive(word, rest + 1, runSettings.tempoPeriodDivisor);
            break;
        case 'C':
            setPositive(word, rest + 1, runSettings.controlChangeLevel);
            break;
        case 'M':
            if (rest[1] == '\0') {
                runSettings.runFlags |= run_flags::showTiming;
            }
            break;
        default:
            invalidOption(word);
            break;
    }
}

void optionX(const char* word, const char* rest) {
    char second = upper(rest[0]);
    if (second == 'E' && rest[1] == '\0') {
        runSettings.xController = ExpressionController;
    } else if (second == 'V' && rest[1] == '\0') {
        runSettings.xController = VolumeController;
    } else {
        invalidOption(word);
    }
}

void optionP(const char* word, const char* rest) {
    if (*rest == '\0') {
        runSettings.runFlags |= run_flags::percentPortamento;
    } else {
        invalidOption(word);
    }
}

void optionI(const char*, const char* rest) {
    if (*rest == '\0') {
        runSettings.runFlags |= run_flags::plainI;
    } else if (upper(rest[0]) == 'E' && rest[1] == '\0') {
        runSettings.runFlags |= run_flags::ignoreErrors;
    }
}

void optionW(const char* word, const char* rest) {
    if (*rest == '\0') {
        invalidOption(word);
        return;
    }
    std::string directory = std::string(rest).substr(0, MaxWorkDirectory);
    if (directory.back() != '/') {
        directory += '/';
    }
    runSettings.workDirectory = directory;
}

void optionY(const char* word, const char* rest) {
    if (*rest == '\0') {
        runSettings.compatMode = 3;
    } else if (*rest >= '1' && *rest <= '3') {
        runSettings.compatMode = static_cast<std::uint16_t>(*rest - '0');
        if (rest[1] == '@') {
            parseSsgMessage(word, rest + 2);
        }
    } else if (*rest == '@') {
        runSettings.compatMode = 3;
        parseSsgMessage(word, rest + 1);
    } else {
        invalidOption(word);
    }
}

void optionM(const char* word, const char* rest) {
    if (upper(rest[0]) == 'A' && upper(rest[1]) == 'R' && upper(rest[2]) == 'K') {
        runSettings.runFlags |= run_flags::mark;
    } else {
        invalidOption(word);
    }
}

void optionE(const char* word, const char* rest) {
    switch (upper(rest[0])) {
        case '\0':
            break;
        case 'W':
            runSettings.runFlags |= run_flags::plainEW;
            break;
        case 'P':
            runSettings.runFlags |= run_flags::pauseOnMessage;
            break;
        default:
            invalidOption(word);
            break;
    }
}

void optionR(const char* word, const char* rest) {
    if (*rest == '\0') {
        invalidOption(word);
        return;
    }
    if (rest[1] != '\0') {
        return;  // two or more letters after R are passed over silently
    }
    switch (upper(rest[0])) {
        case 'M':
            runSettings.askForReset(ResetMessage::GmSystemOn);
            break;
        case 'S':
            runSettings.askForReset(ResetMessage::GsReset);
            break;
        case 'X':
            runSettings.askForReset(ResetMessage::XgSystemOn);
            break;
        default:
            invalidOption(word);
            break;
    }
}

struct OptionEntry {
    char letter;
    OptionHandler handler;
};

constexpr std::array<OptionEntry, 12> OptionTable = {{
    {'D', optionD},
    {'S', optionS},
    {'F', optionF},
    {'T', optionT},
    {'X', optionX},
    {'P', optionP},
    {'I', optionI},
    {'W', optionW},
    {'Y', optionY},
    {'M', optionM},
    {'E', optionE},
    {'R', optionR},
}};

struct LongOption {
    std::string_view word;
    void (*apply)();
};

// The options of the tools around the compiler, spelt as such tools spell
// them; the old options keep their letters.
constexpr std::array<LongOption, 6> LongOptions = {{
    {"--quiet", [] { runSettings.quiet = true; }},
    {"--check", [] { runSettings.checkOnly = true; }},
    {"--lint", [] { runSettings.lint = true; }},
    {"--message-format=console", [] { runSettings.messageFormat = MessageFormat::Console; }},
    {"--message-format=gcc", [] { runSettings.messageFormat = MessageFormat::Gcc; }},
    {"--message-format=json", [] { runSettings.messageFormat = MessageFormat::Json; }},
}};

void handleOption(const char* word) {
    if (word[0] == '-' && word[1] == '-') {
        for (const LongOption& option : LongOptions) {
            if (option.word == word) {
                option.apply();
                return;
            }
        }
        invalidOption(word);
        return;
    }
    char letter = upper(word[1]);
    for (const OptionEntry& entry : OptionTable) {
        if (entry.letter == letter && letter != '\0') {
            entry.handler(word, word + 2);
            return;
        }
    }
    invalidOption(word);
}

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           equalIgnoringAsciiCase(text.substr(text.size() - suffix.size()), suffix);
}

bool isOutputName(std::string_view name) {
    return endsWithIgnoringCase(name, ".MID") || endsWithIgnoringCase(name, ".MIDI") ||
           endsWithIgnoringCase(name, ".STD") || endsWithIgnoringCase(name, ".MFF");
}

void handleFileName(const char* word) {
    if (runState.passNumber != 0) {
        invalidOption(word);  // the source cannot name the files it is compiled from or into
        return;
    }
    // Kept whole: a cut name would name some other file. Completing the
    // names checks that they fit.
    std::string name(word);
    if (isOutputName(word)) {
        runSettings.outputName = name;
        runSettings.outputToStandardOutput = false;
    } else {
        runSettings.sourceName = name;
        runSettings.sourceFromStandardInput = false;
    }
}

// "-" is standard input while no source is named, standard output after it.
void handleStandardStream(const char* word) {
    if (runState.passNumber != 0) {
        invalidOption(word);
        return;
    }
    if (runSettings.sourceName.empty()) {
        runSettings.sourceName = StandardInputName;
        runSettings.sourceFromStandardInput = true;
    } else {
        runSettings.outputName = StandardOutputName;
        runSettings.outputToStandardOutput = true;
    }
}

}  // namespace

bool isAbsolutePathWord(const char* word) {
    // Only the first component decides, so that a name whose directories are
    // still missing is a name (and fails as one) rather than an option.
    // Exact names only: "/TMP" is the option /TM even where "/tmp" exists.
    return platform::namesRootEntry(word);
}

void parseOptions(int count, const char* const* words) {
    bool optionsEnded = false;
    for (int i = 1; i < count; ++i) {
        const char* word = words[i];
        if (optionsEnded) {
            handleFileName(word);
        } else if (std::string_view(word) == "--") {
            optionsEnded = true;
        } else if (std::string_view(word) == "-") {
            handleStandardStream(word);
        } else if ((word[0] == '/' || word[0] == '-') && !isAbsolutePathWord(word)) {
            handleOption(word);
        } else {
            handleFileName(word);
        }
    }
}
