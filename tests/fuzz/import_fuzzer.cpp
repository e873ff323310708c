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
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/diagnostics.h"
#include "core/fatal_stop.h"
#include "core/run_settings.h"
#include "driver/pipeline.h"
#include "driver/pipeline_stages.h"
#include "fuzz/fuzz_session.h"
#include "output/smf_writer.h"
#include "part/song_context.h"
#include "song/midi_import.h"
#include "source/file_stream.h"

namespace {

// A file of a few kilobytes gives a store and an output of about its size;
// a file beyond what the program bounds any file to is a finding.
constexpr rlim_t FileSizeLimit = MaxCopiedInput;
constexpr std::size_t OptionBytes = 2;

// The import into a fresh song, the song closed and the writer run: the
// writer's status (a fatal stop anywhere gives 255).
int importAndWrite(const std::string& input, int part, std::uint8_t filter) {
    resetRunSettings();
    runState.lastErrorCode = 0;
    runSettings.workDirectory = fuzz::workDirectory + "/";
    runSettings.outputName = fuzz::workDirectory + "/song.MID";
    volatile int status = 255;
    if (setjmp(fuzz::stopPoint) == 0) {
        // As the song pass holds it: a fatal stop destroys the song too.
        auto song = std::make_unique<SongContext>();
        startStage(song);
        if (song->isReady()) {
            importMidiFile(*song, input, part, filter);
        }
        endStage(song);
        // The file's problems are reported and passed over; the writer must
        // still read whatever the import stored, as with /IE.
        runState.lastErrorCode = 0;
        status = runWriter<SmfWriter>();
    }
    runExitHandler();
    return status;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The console is not what is tested.
    fuzz::startSession(FileSizeLimit, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < OptionBytes) {
        return 0;
    }
    const std::string input = fuzz::workDirectory + "/in.mid";
    {
        std::ofstream file(input, std::ios::binary);
        file.write(reinterpret_cast<const char*>(data + OptionBytes),
                   static_cast<std::streamsize>(size - OptionBytes));
    }
    const int part = data[0] % (HighestImportPart + 1);
    const int status = importAndWrite(input, part, data[1]);
    std::fflush(stdout);

    fuzz::checkRunEnd(status, "in.mid");
    return 0;
}
