// The driver: the fixed sequence of stages and the exit status of a run.
#include "driver/pipeline.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>

#include "core/console_colour.h"
#include "core/console_texts.h"
#include "core/diagnostics.h"
#include "core/message_language.h"
#include "core/run_settings.h"
#include "core/run_state.h"
#include "core/stage_hooks.h"
#include "driver/file_names.h"
#include "driver/help_and_version.h"
#include "driver/inspection.h"
#include "driver/inspection_request.h"
#include "driver/options.h"
#include "driver/pipeline_stages.h"
#include "output/smf_writer.h"
#include "output/source_map.h"
#include "platform/path.h"
#include "platform/standard_streams.h"
#include "platform/system.h"
#include "preprocess/preprocessor.h"
#include "song/song_pass.h"
#include "song/source_lint.h"
#include "source/file_stream.h"
#include "source/source_location.h"
#include "source/source_reader.h"

namespace {

// The colour sequences are filled in, so that NO_COLOR can leave them out.
constexpr const char* Banner = "%sMML→SMF CONVERTER %sZarvo%s Version %s\n";

// The banner comes before the options are read (and even without any), so
// the words that leave it out are looked for on their own.
bool wantsBanner(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view word(argv[i]);
        if (word == "--") {
            break;
        }
        if (word == "--quiet" || word == "--message-format=gcc" ||
            word == "--message-format=json") {
            return false;
        }
    }
    return true;
}

void exitHandlerAtExit() {
    runExitHandler();
}

// An output that would take the place of a file the run reads (the source,
// an include or an imported file, by another name or through a link) is
// refused as the same name, as a name that cannot be used for it.
bool refusesOutputName() {
    if (runSettings.checkOnly || runSettings.outputToStandardOutput) {
        return false;  // nothing takes any file's place
    }
    if (!isInputFile(runSettings.outputName)) {
        return false;
    }
    reportError(ErrorCode::InvalidFileName, runSettings.outputName.c_str());
    return true;
}

// The writer's reports are about the output file, not about a source line.
int runOutputStage() {
    const auto locate = std::exchange(stageHooks.locateReport, locateOutputReport);
    const auto identify = std::exchange(stageHooks.identifyReportPlace, nullptr);
    const int status = refusesOutputName() ? exit_status::Fatal : runWriter<SmfWriter>();
    stageHooks.locateReport = locate;
    stageHooks.identifyReportPlace = identify;
    return status;
}

// Settles the options and file names, creates the shared objects and opens the
// source. Gives 0 to go on, else the exit status.
int setUp(int argc, char** argv) {
    // The configuration comes first so that the command line overrides it.
    loadConfigFile(platform::programPath());
    parseOptions(argc, argv);
    if (runSettings.outputToStandardOutput && !runSettings.checkOnly &&
        !platform::keepStandardOutputForData()) {
        reportError(ErrorCode::CannotOpenFile, StandardOutputName);
    }

    runState.sourceReader = new SourceReader();
    runState.workStream = new TempStream();
    if (runState.lastErrorCode != 0) {
        return exit_status::Fatal;
    }
    if (!deriveFileNames()) {
        return exit_status::Fatal;
    }
    // The name is shown even when the open failed. An output in the source's
    // place is caught before anything is compiled for nothing.
    SourceReader& reader = *runState.sourceReader;
    const int opened = runSettings.sourceFromStandardInput
                           ? reader.openStandardInput(runSettings.sourceName)
                           : reader.openRead(runSettings.sourceName);
    if (opened == 0) {
        runState.workStream->limitFor(runState.sourceReader->length);
        refusesOutputName();
    }
    if (runSettings.showsProgress()) {
        std::printf(consoleText(ConsoleText::Reading), runSettings.sourceName.c_str());
    }
    if (runState.lastErrorCode != 0) {
        return exit_status::Fatal;
    }
    createLabelTable();
    return exit_status::Success;
}

// Pass 1, pass 2 and the writer, each ending the run when it fails.
int runStages() {
    // The source as written, before pass 1 turns it into something else.
    if (settings().lint) {
        reportLintOfSource();
    }
    int status = runPass<Preprocessor>(exit_status::Pass1Failed);
    if (status != exit_status::Success) {
        return status;
    }
    // The labels are only needed while pass 2 follows its jumps.
    status = runPass<SongPass>(exit_status::Pass2Failed, releaseLabelTable);
    if (status != exit_status::Success) {
        return status;
    }
    return runOutputStage();
}

}  // namespace

int runZarvo(int argc, char** argv) {
    platform::reserveStandardStreams();
    chooseMessageLanguage();
    if (const std::optional<int> answered = answerHelpOrVersion(argc, argv)) {
        return *answered;
    }
    const InspectionRequest inspection = parseInspection(argc, argv);
    installStageHooks();
    // Before any work file can exist, so that a signal never leaves one behind.
    platform::installTerminationCleanup();
    std::atexit(exitHandlerAtExit);

    if (wantsBanner(argc, argv)) {
        std::fprintf(stderr, Banner, colourSequence(colour::Reset), colourSequence(colour::Name),
                     colourSequence(colour::Reset), ZarvoVersion);
    }
    platform::seedRandom(static_cast<unsigned>(platform::currentSeconds()));
    if (inspection.any() || !inspection.problem.empty()) {
        return runInspection(inspection);
    }
    return runCompiler(argc, argv);
}

int runCompiler(int argc, char** argv, const CompilerCall& call) {
    if (argc < 2) {
        std::fputs(usageText(), stdout);
        return exit_status::NoArguments;
    }
    resetRunSettings();
    runSettings.shownReportCap = std::clamp(call.shownReportCap, 0L, MaxShownReports);
    runState.sourceMap = call.sourceMap;
    runState.includedText = call.sourceMap != nullptr ? &call.sourceMap->included : nullptr;
    // Taken always: an O statement of the source may ask for the timing too.
    const long startSeconds = platform::currentSeconds();

    int status = setUp(argc, argv);
    // The tools' formats name the included file a report's text came from,
    // so their runs keep the record of where included text lies; a default
    // run keeps none.
    IncludedText included;
    if (runState.includedText == nullptr && settings().messageFormat != MessageFormat::Console) {
        runState.includedText = &included;
    }
    if (status == exit_status::Success) {
        status = runStages();
    }
    if (status == exit_status::Success && call.afterWriting) {
        call.afterWriting();
    }
    runState.sourceMap = nullptr;
    runState.includedText = nullptr;
    closeReports();
    if (status == exit_status::Success && runSettings.hasFlag(run_flags::showTiming) &&
        runSettings.showsProgress()) {
        std::printf(consoleText(ConsoleText::Timing), colourSequence(colour::Figure),
                    platform::currentSeconds() - startSeconds, colourSequence(colour::Reset));
    }
    runExitHandler();
    return status;
}
