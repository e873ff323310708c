// The converter program: command line, checks, files and the two steps.
#include "converter/converter_driver.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "converter/converter_arguments.h"
#include "converter/converter_console.h"
#include "converter/converter_messages.h"
#include "converter/converter_reports.h"
#include "converter/help_and_version.h"
#include "converter/translation_reader.h"
#include "converter/translation_state.h"
#include "converter/translation_steps.h"
#include "platform/file_system.h"
#include "platform/replacement_file.h"
#include "platform/system.h"
#include "platform/temp_directory.h"
#include "platform/work_file.h"

namespace converter {

namespace {

constexpr int ExitConverted = 0;
constexpr int ExitFailed = 1;
constexpr int ExitDeclined = 2;
// Written, but a command was unknown or a part statement cut off: the
// destination may lack what the source meant.
constexpr int ExitConvertedWithReports = 3;

// The conversion holds the source and the text of each step in memory. Tev
// sources are a few kilobytes; a larger input (or an endless one such as
// /dev/zero) is refused instead of taking the machine's memory.
constexpr std::size_t MaxSourceSize = 16 * 1024 * 1024;

std::string workDirectoryFromEnvironment() {
    std::string directory = platform::temporaryDirectoryFromEnvironment().value_or("");
    if (!directory.empty() && directory.back() != '/') {
        directory += '/';
    }
    return directory;
}

// Y or N; the end of the input answers N, so a closed pipe cannot keep the
// program waiting.
int askOverwrite(const Console& console) {
    console.write(OverwritePromptText);
    console.flush();
    int answer = 0;
    while (answer != 'Y' && answer != 'N') {
        const int key = platform::readKeyWithoutEcho();
        answer = key < 0 ? 'N' : upperAscii(key);
    }
    console.writeChar(answer);
    console.write("\n");
    return answer;
}

void reportFile(const Console& console, std::string_view prefix, const std::string& name) {
    console.write(prefix);
    console.write(name);
    console.write("\n");
}

void reportCannotOpen(const Console& console, const std::string& name) {
    reportFile(console, CannotOpenPrefix, name);
}

enum class ReadResult { Read, Failed, TooLarge };

// Reads to the end, or gives up once more than limit bytes have come.
ReadResult readWholeFile(platform::FileHandle handle, std::string& text,
                         std::size_t limit = std::string().max_size()) {
    constexpr long ChunkSize = 65536;
    std::string chunk(ChunkSize, '\0');
    for (;;) {
        const long got = platform::readFile(handle, chunk.data(), ChunkSize);
        if (got < 0) {
            return ReadResult::Failed;
        }
        if (got == 0) {
            return ReadResult::Read;
        }
        if (static_cast<std::size_t>(got) > limit - text.size()) {
            return ReadResult::TooLarge;
        }
        text.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

bool writeWholeFile(platform::FileHandle handle, const std::string& text) {
    const auto size = static_cast<long>(text.size());
    return platform::writeFile(handle, text.data(), size) == size;
}

// Owns an open file and closes it on every way out.
struct OpenFile {
    platform::FileHandle handle = platform::InvalidHandle;
    OpenFile() = default;
    explicit OpenFile(platform::FileHandle h) : handle(h) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { close(); }
    bool isOpen() const { return handle != platform::InvalidHandle; }
    void close() {
        if (isOpen()) {
            platform::closeFile(handle);
            handle = platform::InvalidHandle;
        }
    }
};

// The work file between the steps: private to the run and without a name
// (see platform::openWorkFile), so it is gone on every end of the program.
struct TemporaryFile {
    OpenFile file;
    bool open(const std::string& directory) {
        file.handle = platform::openWorkFile(directory);
        return file.isOpen();
    }
};

// The destination, written under a temporary name beside it and put in its
// place only once complete: a failed or interrupted conversion leaves no cut
// file, and an existing destination stays as it was.
struct DestinationFile {
    platform::Replacement replacement;
    OpenFile file;
    // A device or FIFO is written in place from a copy assembled in the work
    // directory.
    DestinationFile(const std::string& path, const std::string& workDirectory)
        : file(platform::createReplacement(path, replacement, workDirectory)) {}
    DestinationFile(const DestinationFile&) = delete;
    DestinationFile& operator=(const DestinationFile&) = delete;
    ~DestinationFile() { platform::discardReplacement(replacement); }
    bool commit() { return platform::commitReplacement(file.handle, replacement); }
};

int convert(const Console& console, const std::string& sourceName,
            const std::string& destinationName, const std::string& workDirectory) {
    OpenFile source(platform::openForReading(sourceName));
    std::string sourceText;
    const ReadResult read = source.isOpen()
                                ? readWholeFile(source.handle, sourceText, MaxSourceSize)
                                : ReadResult::Failed;
    if (read != ReadResult::Read) {
        reportFile(console, read == ReadResult::TooLarge ? TooLargePrefix : CannotOpenPrefix,
                   sourceName);
        return ExitFailed;
    }
    // An existing destination is overwritten under the name it really has.
    std::string destinationPath = platform::findExistingName(destinationName);
    if (destinationPath.empty()) {
        destinationPath = destinationName;
    }
    DestinationFile destination(destinationPath, workDirectory);
    if (!destination.file.isOpen()) {
        reportCannotOpen(console, destinationName);
        return ExitFailed;
    }
    TemporaryFile temporary;
    if (!temporary.open(workDirectory)) {
        console.write(CannotOpenTemporaryText);
        return ExitFailed;
    }

    TranslationState state;
    state.console = console;
    state.dryRunBudget = dryRunBudgetFor(sourceText.size());

    console.write(Step1Text);
    const std::string translated = runStep1(state, sourceText);
    if (state.expansionTooLarge) {
        reportOmitted(state);
        return ExitFailed;
    }
    std::string temporaryText;
    if (!writeWholeFile(temporary.file.handle, translated) ||
        !platform::seekFile(temporary.file.handle, 0) ||
        readWholeFile(temporary.file.handle, temporaryText) != ReadResult::Read) {
        console.write(CannotOpenTemporaryText);
        return ExitFailed;
    }

    console.write(Step2Text);
    source.close();
    const std::string converted = runStep2(state, temporaryText);
    reportOmitted(state);
    if (state.expansionTooLarge) {
        return ExitFailed;
    }
    if (!writeWholeFile(destination.file.handle, converted) || !destination.commit()) {
        reportFile(console, CannotWritePrefix, destinationName);
        return ExitFailed;
    }
    temporary.file.close();
    console.write(CreatedPrefix);
    console.write(destinationName);
    console.write("\n");
    return state.reports > 0 ? ExitConvertedWithReports : ExitConverted;
}

}  // namespace

}  // namespace converter

int runZarvoize(int argc, char** argv) {
    using namespace converter;
    platform::reserveStandardStreams();
    const Console console;
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    if (const std::optional<int> answered = answerHelpOrVersion(console, arguments)) {
        return *answered;
    }
    console.write(BannerText);
    platform::installTerminationCleanup();
    const std::string workDirectory = workDirectoryFromEnvironment();

    const ConverterArguments names = readConverterArguments(arguments);
    if (names.fileNameCount > 2) {
        console.write(ParameterText);
        return ExitFailed;
    }
    if (names.fileNameCount < 2) {
        if (names.fileNameCount == 1) {
            console.write(ParameterText);
        }
        console.write(UsageText);
        return ExitFailed;
    }
    // A name of a directory would otherwise be completed into the name of a
    // file inside it, some other file than the one meant.
    for (const std::string* name : {&names.sourceName, &names.destinationName}) {
        if (!namesAFile(*name)) {
            reportCannotOpen(console, *name);
            return ExitFailed;
        }
    }
    // Names that differ may still lead to the source itself (another
    // spelling that the case-insensitive lookup finds, or a link), which the
    // conversion would then destroy.
    if (sameFileName(names.sourceName, names.destinationName) ||
        platform::sameExistingFile(names.sourceName, names.destinationName)) {
        console.write(SameNameText);
        return ExitFailed;
    }
    if (platform::fileExists(names.destinationName) && askOverwrite(console) == 'N') {
        return ExitDeclined;
    }
    const int status = convert(console, names.sourceName, names.destinationName, workDirectory);
    console.flush();
    return status;
}
