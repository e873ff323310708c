// Pass 2 over work-file bytes: statement dispatch, skipping, the end of the
// work file and the store it leaves for the writer.
#include "song/song_pass.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "core/run_state.h"
#include "output/store_test_support.h"
#include "source/file_stream.h"

namespace {

const std::string Heading = "\n解読中...\n";
const std::string Location = "\nsong.mml(1)\n";

class SongPassTest : public StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        runSettings.sourceName = "song.mml";
    }
    void TearDown() override {
        delete std::exchange(runState.trackStore, nullptr);
        delete std::exchange(runState.workStream, nullptr);
        StoreTest::TearDown();
    }

    // Runs pass 2 over the work-file bytes; gives what was printed.
    std::string pass(const std::string& workFile) {
        runState.workStream = new TempStream;
        for (char c : workFile) {
            runState.workStream->writeNext(static_cast<unsigned char>(c));
        }
        runState.workStream->finishWrite();
        runState.passNumber = 1;
        runState.currentLine = 7;
        testing::internal::CaptureStdout();
        {
            SongPass songPass;
            result = songPass.run();
        }
        return testing::internal::GetCapturedStdout();
    }

    std::int16_t result = -1;
};

TEST_F(SongPassTest, PartStatementsGoToTheInterpreter) {
    EXPECT_EQ(pass("P1: h;\np2 :h;"), Heading + "P" + Location +
                                          "[Warning 008] 変な文字があります:'H'\n" + "P" +
                                          Location + "[Warning 008] 変な文字があります:'H'\n");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(runState.passNumber, 2);
    EXPECT_NE(runState.trackStore, nullptr);  // kept for the writer
}

TEST_F(SongPassTest, OtherStatementsAreSkippedToTheirEnd) {
    // Quotes protect a ';'; ^Z ends a statement; a kind that is no letter
    // is not shown.
    EXPECT_EQ(pass("Q: \"a;b\" h; A: x; 1: h; N:h;W:1 h; Z: h\x1A P: ;"), Heading + "QANWZP");
    EXPECT_EQ(result, 0);
}

TEST_F(SongPassTest, PerPartMetaTextIsRefusedInCompatibilityMode) {
    runSettings.compatMode = 1;
    EXPECT_EQ(pass("X: \"a;\"; P: ;"),
              Heading + "X" + Location + "[Error 031] Tev互換モードでは使えません\nP");
    EXPECT_EQ(runState.lastErrorCode, 31);
    EXPECT_EQ(result, 0);
}

TEST_F(SongPassTest, WorkFileEndingInsideAPartStatementEndsThePassNormally) {
    runSettings.resetMessages = 1;
    // The open repeat is reported as at the statement's ';'.
    EXPECT_EQ(pass("P: |"),
              Heading + "P" + Location + "[Error 027] 繰り返しが途中で終わりました\n");
    EXPECT_EQ(result, 0);
    ASSERT_NE(runState.trackStore, nullptr);
    // The streams were closed: the conductor's reset message is in the file.
    EXPECT_EQ(dumpRecords(readStream(*runState.trackStore, 0), true),
              "[0] +0 F0 05 7E 7F 09 01 F7");
    expectStoreInvariants(*runState.trackStore);
}

TEST_F(SongPassTest, EmptyWorkFile) {
    EXPECT_EQ(pass(""), Heading);
    EXPECT_EQ(result, 0);
}

// The store's work file refused is the same end as the first work file
// refused at the start: error 5 and status 255.
TEST_F(SongPassTest, StoreThatCannotBeCreatedEndsTheProgram) {
    runState.workStream = new TempStream;
    runState.workStream->finishWrite();
    runSettings.workDirectory = dir.path() + "/missing/";
    EXPECT_EXIT(
        {
            dup2(2, 1);
            SongPass songPass;
            songPass.run();
        },
        testing::ExitedWithCode(255), "テンポラリファイルを作成できません\n$");
}

}  // namespace
