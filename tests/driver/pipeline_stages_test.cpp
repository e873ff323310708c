// The life of the stage objects and the exit status chosen after each stage.
#include "driver/pipeline_stages.h"

#include <gtest/gtest.h>

#include <string>

#include "driver_test_support.h"

namespace {

// What the fake stage does, and what happened to it.
struct StagePlan {
    // The constructor records error 6; the stage is then destroyed without being run and the
    // status is 255.
    bool errorWhenCreated = false;
    // Returned by run(); a nonzero value fails the pass even when errors are ignored.
    int result = 0;
    // Records error 20 during run() without changing the value it returns.
    bool errorWhileRunning = false;
};
// Global because runPass and runWriter create the stage themselves and the tests hand it no
// arguments; set it, and clear the journal, before each call.
StagePlan plan;
std::string journal;

class FakeStage {
  public:
    FakeStage() {
        journal += "create ";
        if (plan.errorWhenCreated) {
            runState.lastErrorCode = 6;
        }
    }
    ~FakeStage() { journal += "destroy "; }
    int run() {
        journal += "run ";
        if (plan.errorWhileRunning) {
            runState.lastErrorCode = 20;
        }
        return plan.result;
    }
};

// Its entry follows "destroy" in the journal, which shows that the callback runs once the stage is
// gone. It is called after a failed run too, but not when creation failed.
void noteAfterRun() {
    journal += "after ";
}

class PipelineStagesTest : public DriverTest {};

TEST_F(PipelineStagesTest, PassStatus) {
    struct Case {
        StagePlan plan;
        bool ignoreErrors;
        int status;
        const char* journal;
        int lastError;
    } cases[] = {
        {{}, false, 0, "create run destroy after ", 0},
        {{false, 1, false}, false, 1, "create run destroy after ", 0},
        {{false, 0, true}, false, 1, "create run destroy after ", 20},
        {{false, 0, true}, true, 0, "create run destroy after ", 0},   // /IE forgives errors
        {{false, 3, true}, true, 1, "create run destroy after ", 20},  // but not a failed run
        {{true, 0, false}, false, 255, "create destroy ", 6},
        {{true, 0, false}, true, 255, "create destroy ", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.journal);
        // A code left by the case before, such as the 20 of the third, must not mix with what this
        // run records.
        runState.lastErrorCode = 0;
        runSettings.runFlags = c.ignoreErrors ? run_flags::ignoreErrors : 0;
        plan = c.plan;
        journal.clear();
        EXPECT_EQ(runPass<FakeStage>(exit_status::Pass1Failed, noteAfterRun), c.status);
        EXPECT_EQ(journal, c.journal);
        // Forgiving an error also clears its code: the fourth case ends with 0, while the fifth,
        // whose run failed, keeps 20.
        EXPECT_EQ(runState.lastErrorCode, c.lastError);
    }
}

TEST_F(PipelineStagesTest, WriterStatus) {
    struct Case {
        StagePlan plan;
        int status;
        const char* journal;
    } cases[] = {
        {{}, 0, "create run destroy "},
        {{false, 0, true}, 255, "create run destroy "},  // e.g. the output file not created
        {{true, 0, false}, 255, "create destroy "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.journal);
        runState.lastErrorCode = 0;
        plan = c.plan;
        journal.clear();
        // Unlike a pass, the writer ends with 255 for an error while running as well as for one at
        // creation.
        EXPECT_EQ(runWriter<FakeStage>(), c.status);
        EXPECT_EQ(journal, c.journal);
    }
}

TEST_F(PipelineStagesTest, SecondPassStatusUsesItsOwnCode) {
    // The same plan gives 1 with Pass1Failed, so the 2 comes from the code passed in. Without a
    // callback the journal ends at "destroy".
    plan = {false, 0, true};
    journal.clear();
    EXPECT_EQ(runPass<FakeStage>(exit_status::Pass2Failed), 2);
    EXPECT_EQ(journal, "create run destroy ");
}

}  // namespace
