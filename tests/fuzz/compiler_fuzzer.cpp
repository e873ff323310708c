// libFuzzer target: the whole compiler on one source. The first byte chooses
// options, the rest is the MML text. Besides what the sanitizers catch, a run
// must keep its promises: status 0 only with a strictly valid MIDI file, no
// file at all after a failure, and no work file left behind.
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
#include <string>
#include <string_view>
#include <vector>

#include "core/fatal_stop.h"
#include "driver/pipeline.h"
#include "fuzz/fuzz_session.h"
#include "platform/system.h"
#include "song/source_lint.h"
#include "source/file_stream.h"

namespace {

// A source may include /dev/zero, or expand macros without end: the
// program's own bounds stop it (64 MB from a pipe or device, 16 MB of work
// file for a source of this size). A file beyond the largest of them is a
// broken bound, which libFuzzer reports as a finding.
constexpr rlim_t FileSizeLimit = MaxCopiedInput;

// A few shown reports reach every line of the code that places and shows
// them; a thousand per run, which the corpus's loops reach easily, made a
// third of the target's time.
constexpr long ShownReportCap = 20;

const char* const OptionWords[8] = {"/F0", "/Y1", "/Y2", "/IE", "/D480", "/RM", "/SN", "/P"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The console is not what is tested, and /EP must not wait for a key.
    fuzz::startSession(FileSizeLimit, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    {
        std::ofstream source(fuzz::workDirectory + "/song.mml", std::ios::binary);
        source.write(reinterpret_cast<const char*>(data + 1),
                     static_cast<std::streamsize>(size - 1));
    }
    std::vector<std::string> words{"zarvo"};
    for (int bit = 0; bit < 8; ++bit) {
        if ((data[0] >> bit & 1) != 0) {
            words.emplace_back(OptionWords[bit]);
        }
    }
    words.emplace_back("song.mml");

    // The lint reads the same text: its findings lie inside it, in order.
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::int32_t previous = 0;
    for (const LintFinding& f : lintSource(text)) {
        if (f.start < previous || f.length < 1 ||
            static_cast<std::size_t>(f.start) + static_cast<std::size_t>(f.length) > text.size() ||
            f.line < 1) {
            std::abort();
        }
        previous = f.start;
    }
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    // The random velocity must not make a run depend on the clock.
    platform::seedRandom(1);
    volatile int status = -1;
    if (setjmp(fuzz::stopPoint) == 0) {
        CompilerCall call;
        call.shownReportCap = ShownReportCap;
        status = runCompiler(static_cast<int>(argv.size() - 1), argv.data(), call);
    } else {
        status = 255;  // a fatal stop came back here, its clean-up done
    }
    std::fflush(stdout);

    fuzz::checkRunEnd(status, "song.mml");
    return 0;
}
