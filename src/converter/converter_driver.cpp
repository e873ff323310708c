// The converter program: command line, checks, files and the two steps.
#include "converter/converter_driver.h"

#include <array>
#include <cstdio>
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
#include "core/message_language.h"
#include "platform/file_system.h"
#include "platform/replacement_file.h"
#include "platform/system.h"
#include "platform/temp_directory.h"
#include "platform/unnamed_copy.h"
#include "platform/work_file.h"

namespace converter {

namespace {

constexpr int ExitConverted = 0;
constexpr int ExitFailed = 1;
constexpr int ExitDeclined = 2;
// Written, but a command was unknown or a part statement cut off: the
// destination may lack what the source meant.
constexpr int ExitConvertedWithReports = 3;

// Tev sources are a few kilobytes; a larger input (or an endless one such as
// /dev/zero) is refused, and the dry runs' budget grows with the size.
constexpr std::size_t ConsoleBufferSize = 64 * 1024;

constexpr std::int64_t MaxSourceSize = 16 * 1024 * 1024;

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

void reportFile(const Console& console, const ConverterText& prefix, const std::string& name) {
    console.write(prefix);
    console.write(name);
    console.write("\n");
}

void reportCannotOpen(const Console& console, const std::string& name) {
    reportFile(console, CannotOpenPrefix, name);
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

enum class SourceResult { Ready, Failed, TooLarge, CopyFailed };

// Makes the source readable at any offset with a known size: a regular file
// as it is, anything else (a pipe, a FIFO, a device) first copied to its end
// into a work file without a name, which then stands for it.
SourceResult prepareSource(OpenFile& source, const std::string& workDirectory, std::int64_t& size) {
    if (!source.isOpen()) {
        return SourceResult::Failed;
    }
    if (!platform::isRegularFile(source.handle)) {
        platform::FileHandle copy = platform::InvalidHandle;
        const platform::CopyResult copied =
            platform::copyIntoUnnamedFile(source.handle, workDirectory, MaxSourceSize, copy);
        if (copied != platform::CopyResult::Copied) {
            return copied == platform::CopyResult::TooLong      ? SourceResult::TooLarge
                   : copied == platform::CopyResult::ReadFailed ? SourceResult::Failed
                                                                : SourceResult::CopyFailed;
        }
        source.close();
        source.handle = copy;
    }
    size = platform::fileSize(source.handle);
    if (size < 0) {
        return SourceResult::Failed;
    }
    return size > MaxSourceSize ? SourceResult::TooLarge : SourceResult::Ready;
}

// One step from the file in into the file out (both read and written in
// blocks); false when the output could not be written to its end.
bool runFileStep(TranslationState& state, int step, platform::FileHandle in, std::int64_t size,
                 platform::FileHandle out, bool& readFailed) {
    if (!state.input.readFile(in, static_cast<std::size_t>(size)) || !state.output.writeFile(out)) {
        readFailed = true;
        return false;
    }
    runStep(state, step);
    readFailed = state.input.failed();
    return state.output.finish();
}

// existingDestination: the name the destination is found under, empty when
// there is none.
int convert(const Console& console, const std::string& sourceName,
            const std::string& destinationName, const std::string& existingDestination,
            const std::string& workDirectory) {
    OpenFile source(platform::openForReading(sourceName));
    std::int64_t sourceSize = 0;
    const SourceResult prepared = prepareSource(source, workDirectory, sourceSize);
    if (prepared == SourceResult::CopyFailed) {
        console.write(CannotOpenTemporaryText);
        return ExitFailed;
    }
    if (prepared != SourceResult::Ready) {
        reportFile(console, prepared == SourceResult::TooLarge ? TooLargePrefix : CannotOpenPrefix,
                   sourceName);
        return ExitFailed;
    }
    // An existing destination is overwritten under the name it really has.
    DestinationFile destination(existingDestination.empty() ? destinationName : existingDestination,
                                workDirectory);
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
    state.dryRunBudget = dryRunBudgetFor(static_cast<std::size_t>(sourceSize));

    console.write(Step1Text);
    bool readFailed = false;
    const bool temporaryWritten =
        runFileStep(state, 1, source.handle, sourceSize, temporary.file.handle, readFailed);
    if (state.expansionTooLarge) {
        reportOmitted(state);
        return ExitFailed;
    }
    if (readFailed) {
        reportCannotOpen(console, sourceName);
        return ExitFailed;
    }
    if (!temporaryWritten) {
        console.write(CannotOpenTemporaryText);
        return ExitFailed;
    }

    console.write(Step2Text);
    source.close();
    const auto temporarySize = static_cast<std::int64_t>(state.output.size());
    const bool destinationWritten = runFileStep(state, 2, temporary.file.handle, temporarySize,
                                                destination.file.handle, readFailed);
    reportOmitted(state);
    if (state.expansionTooLarge) {
        return ExitFailed;
    }
    if (readFailed) {
        console.write(CannotOpenTemporaryText);
        return ExitFailed;
    }
    if (!destinationWritten || !destination.commit()) {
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
    // The progress letters come one per statement: gathered into large
    // writes instead of a system call each (the prompt and the end flush).
    static std::array<char, ConsoleBufferSize> consoleBuffer;
    std::setvbuf(stdout, consoleBuffer.data(), _IOFBF, consoleBuffer.size());
    chooseMessageLanguage();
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
    // Looked up once (a name not found as written is looked for in its
    // directory ignoring case).
    const std::string existingDestination = platform::findExistingName(names.destinationName);
    if (sameFileName(names.sourceName, names.destinationName) ||
        (!existingDestination.empty() &&
         platform::sameExistingFile(names.sourceName, existingDestination))) {
        console.write(SameNameText);
        return ExitFailed;
    }
    if (!existingDestination.empty() && askOverwrite(console) == 'N') {
        return ExitDeclined;
    }
    const int status = convert(console, names.sourceName, names.destinationName,
                               existingDestination, workDirectory);
    console.flush();
    return status;
}
