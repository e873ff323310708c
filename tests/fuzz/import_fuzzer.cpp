// libFuzzer target: the MIDI file import on one file. The first byte chooses
// the part (0 to 32), the second the filter, the rest is the file. Whatever
// the file holds, the import reads nothing outside it and stores only whole
// records: the song, closed and written, must give a strictly valid MIDI file
// (or, where the writer refused the song, no file), and no work file is left.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/diagnostics.h"
#include "core/fatal_stop.h"
#include "core/run_settings.h"
#include "driver/pipeline.h"
#include "driver/pipeline_stages.h"
#include "e2e/e2e_support.h"
#include "output/smf_writer.h"
#include "part/song_context.h"
#include "song/midi_import.h"

namespace {

// A file of a few kilobytes gives a store and an output of about its size;
// the bound only keeps a fault from filling the disk.
constexpr rlim_t FileSizeLimit = 16L * 1024 * 1024;
constexpr std::size_t OptionBytes = 2;

std::jmp_buf stopPoint;
std::string workDirectory;

[[noreturn]] void returnToTarget(int) {
    std::longjmp(stopPoint, 1);
}

void removeWorkDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(workDirectory, ignored);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void clearWorkDirectory() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(workDirectory, ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

[[noreturn]] void broken(const char* promise, const std::string& detail = "") {
    std::fprintf(stderr, "broken promise: %s %s\n", promise, detail.c_str());
    std::abort();
}

// The import into a fresh song, the song closed and the writer run: the
// writer's status (a fatal stop anywhere gives 255).
int importAndWrite(const std::string& input, int part, std::uint8_t filter) {
    resetRunSettings();
    lastErrorCode = 0;
    runSettings.workDirectory = workDirectory + "/";
    runSettings.outputName = workDirectory + "/song.MID";
    volatile int status = 255;
    if (setjmp(stopPoint) == 0) {
        // As the song pass holds it: a fatal stop destroys the song too.
        auto song = std::make_unique<SongContext>();
        startStage(song);
        if (song->isReady()) {
            importMidiFile(*song, input, part, filter);
        }
        endStage(song);
        // The file's problems are reported and passed over; the writer must
        // still read whatever the import stored, as with /IE.
        lastErrorCode = 0;
        status = runWriter<SmfWriter>();
    }
    runExitHandler();
    return status;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zarvo-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) {
        std::abort();
    }
    workDirectory = pattern;
    std::atexit(removeWorkDirectory);
    ::setenv("TMP", workDirectory.c_str(), 1);
    // The console is not what is tested.
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDOUT_FILENO);
    ::close(null);
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{FileSizeLimit, FileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    installStageHooks();
    setStopHandler(returnToTarget);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < OptionBytes) {
        return 0;
    }
    const std::string input = workDirectory + "/in.mid";
    {
        std::ofstream file(input, std::ios::binary);
        file.write(reinterpret_cast<const char*>(data + OptionBytes),
                   static_cast<std::streamsize>(size - OptionBytes));
    }
    const int part = data[0] % (HighestImportPart + 1);
    const int status = importAndWrite(input, part, data[1]);
    std::fflush(stdout);

    const std::string output = workDirectory + "/song.MID";
    const bool written = std::filesystem::exists(output);
    if (status == 0) {
        const e2e::MidiFile file = e2e::decodeMidi(readFile(output));
        if (!written || !file.ok) {
            broken("the written song is no valid MIDI file:", file.error);
        }
    } else if (written) {
        broken("a failed writer left a MIDI file");
    }
    for (const auto& entry : std::filesystem::directory_iterator(workDirectory)) {
        const std::string name = entry.path().filename().string();
        if (name != "in.mid" && name != "song.MID") {
            broken("a file was left behind:", name);
        }
    }
    clearWorkDirectory();
    return 0;
}
