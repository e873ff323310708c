// The driver: the fixed sequence of stages and the exit status of a run.
#include "driver/pipeline.h"

#include <cstdio>
#include <cstdlib>

#include "core/diagnostics.h"
#include "core/run_settings.h"
#include "driver/file_names.h"
#include "driver/options.h"
#include "driver/pipeline_stages.h"
#include "output/smf_writer.h"
#include "platform/path.h"
#include "platform/system.h"
#include "preprocess/preprocessor.h"
#include "song/song_pass.h"
#include "source/file_stream.h"
#include "source/source_reader.h"

namespace {

constexpr const char* Banner = "\033[0mMML→SMF CONVERTER \033[33mZarvo\033[0m Version 1.01\n";
constexpr const char* ReadingMessage = "%sを読み込んでいます...";
constexpr const char* TimingMessage = ">>変換に\033[32m%ld\033[0m秒かかりました<<\n";

void exitHandlerAtExit() {
    runExitHandler();
}

// Settles the options and file names, creates the shared objects and opens the
// source. Gives 0 to go on, else the exit status.
int setUp(int argc, char** argv) {
    // The configuration comes first so that the command line overrides it.
    loadConfigFile(platform::programPath());
    parseOptions(argc, argv);

    runSettings.sourceReader = new SourceReader();
    runSettings.workStream = new TempStream();
    if (lastErrorCode != 0) {
        return exit_status::Fatal;
    }
    if (!deriveFileNames()) {
        return exit_status::Fatal;
    }
    // The name is shown even when the open failed.
    runSettings.sourceReader->openRead(runSettings.sourceName);
    std::printf(ReadingMessage, runSettings.sourceName.c_str());
    if (lastErrorCode != 0) {
        return exit_status::Fatal;
    }
    createLabelTable();
    return exit_status::Success;
}

// Pass 1, pass 2 and the writer, each ending the run when it fails.
int runStages() {
    int status = runPass<Preprocessor>(exit_status::Pass1Failed);
    if (status != exit_status::Success) {
        return status;
    }
    // The labels are only needed while pass 2 follows its jumps.
    status = runPass<SongPass>(exit_status::Pass2Failed, releaseLabelTable);
    if (status != exit_status::Success) {
        return status;
    }
    return runWriter<SmfWriter>();
}

}  // namespace

int runZarvo(int argc, char** argv) {
    platform::reserveStandardStreams();
    installStageHooks();
    // Before any work file can exist, so that a signal never leaves one behind.
    platform::installTerminationCleanup();
    std::atexit(exitHandlerAtExit);

    std::fputs(Banner, stderr);
    platform::seedRandom(static_cast<unsigned>(platform::currentSeconds()));
    if (argc < 2) {
        std::printf(UsageText);
        return exit_status::NoArguments;
    }
    // Taken always: an O statement of the source may ask for the timing too.
    const long startSeconds = platform::currentSeconds();

    int status = setUp(argc, argv);
    if (status == exit_status::Success) {
        status = runStages();
    }
    if (status == exit_status::Success && runSettings.hasFlag(run_flags::showTiming)) {
        std::printf(TimingMessage, platform::currentSeconds() - startSeconds);
    }
    runExitHandler();
    return status;
}
