// The exit handler: every shared object that still exists is destroyed and
// the work file goes with it.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/fatal_stop.h"
#include "core/run_state.h"
#include "driver/pipeline.h"
#include "driver_test_support.h"
#include "preprocess/label_table.h"
#include "source/file_stream.h"
#include "source/source_reader.h"
#include "support/scratch_dir.h"

namespace {

// Fills the global runSettings with heap objects, as an unfinished run would leave them, and then
// ends the run in two ways: by calling runExitHandler in this process, and by stopProgram in a
// child process. In both cases the work file, which appears in workDirectory once a TempStream is
// created, has to be gone afterwards.
class ExitHandlerTest : public DriverTest {};

// Pass 1's output, more than the work stream's cache holds: its work file is
// then made. Gives the file's handle.
platform::FileHandle writeBeyondTheCache(TempStream& work) {
    for (int i = 0; i < StreamBlockSize * (StreamBlockCount + 1) + 1; ++i) {
        work.writeNext('a');
    }
    return work.fileHandle();
}

TEST_F(ExitHandlerTest, DestroysWhatIsLeftAndDeletesTheWorkFile) {
    ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    runSettings.workDirectory = dir.path() + "/";
    runState.sourceReader = new SourceReader();
    runState.workStream = new TempStream();
    createLabelTable();
    ASSERT_EQ(runState.lastErrorCode, 0);
    ASSERT_NE(runState.labelTable, nullptr);
    EXPECT_EQ(runState.labelTable->labelCount, 0);
    EXPECT_EQ(runState.labelTable->jumpCount, 0);
    const platform::FileHandle work = writeBeyondTheCache(*runState.workStream);
    ASSERT_NE(work, platform::InvalidHandle);
    EXPECT_NE(::fcntl(work, F_GETFD), -1);

    runExitHandler();
    EXPECT_EQ(runState.sourceReader, nullptr);
    EXPECT_EQ(runState.workStream, nullptr);
    EXPECT_EQ(runState.labelTable, nullptr);
    // Closed, and with it gone: it never had a name in the directory.
    EXPECT_EQ(::fcntl(work, F_GETFD), -1);
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

    runExitHandler();  // a second end finds nothing left to destroy
}

TEST_F(ExitHandlerTest, StopProgramEndsWithTheStatusAndNoWorkFile) {
    ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    EXPECT_EXIT(
        {
            runSettings.workDirectory = dir.path() + "/";
            runState.workStream = new TempStream();
            if (writeBeyondTheCache(*runState.workStream) == platform::InvalidHandle) {
                std::_Exit(1);
            }
            stopProgram(255);
        },
        ::testing::ExitedWithCode(255), "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
