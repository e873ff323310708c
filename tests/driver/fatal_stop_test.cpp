// A fatal stop taken over by a stop handler, as a fuzz target takes it: the
// stage that was running and every shared object are destroyed before the
// handler gets control, no file of the run is left, and the next run in the
// same process works as the first.
#include "core/fatal_stop.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csetjmp>
#include <csignal>
#include <set>
#include <string>
#include <vector>

#include "core/run_state.h"
#include "driver/pipeline.h"
#include "driver/pipeline_stages.h"
#include "driver_test_support.h"
#include "e2e/e2e_support.cpp"  // the file checks, linked into this binary only
#include "platform/system.h"
#include "support/scratch_dir.h"

namespace {

std::jmp_buf stopPoint;
int stopStatus = 0;

[[noreturn]] void returnToTest(int status) {
    stopStatus = status;
    std::longjmp(stopPoint, 1);
}

// Lowers the file size limit for the life of the object; a write beyond it
// fails instead of raising SIGXFSZ.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered{bytes, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

class FatalStopTest : public DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        ASSERT_FALSE(dir.path().empty());
        ::setenv("TMP", dir.path().c_str(), 1);
        setStopHandler(returnToTest);
    }
    void TearDown() override {
        setStopHandler(nullptr);
        DriverTest::TearDown();
    }

    // Runs the compiler on the source in dir; the status of its end, or of
    // the stop that came back here. The file size limit, if any, holds only
    // while it runs.
    int compile(const std::string& source, rlim_t limit = RLIM_INFINITY) {
        dir.write("song.mml", source);
        std::vector<std::string> words{"zarvo", dir.file("song.mml")};
        std::vector<char*> argv{words[0].data(), words[1].data(), nullptr};
        volatile int status = -1;
        testing::internal::CaptureStdout();
        {
            FileSizeLimit limited(limit);
            if (setjmp(stopPoint) == 0) {
                status = runCompiler(2, argv.data());
            } else {
                status = stopStatus;
            }
        }
        console = testing::internal::GetCapturedStdout();
        return status;
    }

    ScratchDir dir;
    std::string console;
};

TEST_F(FatalStopTest, ReturnsToTheHandlerWithNothingLeft) {
    struct Case {
        const char* stage;
        std::string source;
    };
    // The work file of pass 1 and the track store of pass 2 outgrow the limit
    // (the store beyond what its cache holds), before the writer starts.
    const Case cases[] = {
        {"pass 1", "P1: " + std::string(200000, 'c') + ";\n"},
        {"pass 2", "P1: |cdefgab>c<|30000;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        dir.write("song.MID", "older");
        EXPECT_EQ(compile(c.source, 64 * 1024), 255);
        EXPECT_NE(console.find("[Error 016] テンポラリファイルに書き込めません\n"),
                  std::string::npos);
        EXPECT_EQ(console.find("を書き込んでいます"), std::string::npos) << console;
        EXPECT_EQ(runState.runningStage.object, nullptr);
        EXPECT_EQ(runState.sourceReader, nullptr);
        EXPECT_EQ(runState.workStream, nullptr);
        EXPECT_EQ(runState.trackStore, nullptr);
        EXPECT_EQ(runState.labelTable, nullptr);
        EXPECT_EQ(dir.read("song.MID"), "older");
        EXPECT_EQ(e2e::directoryEntries(dir.path()),
                  (std::set<std::string>{"song.MID", "song.mml"}));
    }
    // The process goes on as after any run.
    EXPECT_EQ(compile("P1: c;\n"), 0) << console;
    EXPECT_TRUE(e2e::decodeMidi(dir.read("song.MID")).ok);
    EXPECT_EQ(e2e::directoryEntries(dir.path()), (std::set<std::string>{"song.MID", "song.mml"}));
}

}  // namespace
