// A caller that compiles in-process gets each report as a record, in every
// message format, and the console shows the same reports.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "core/report.h"
#include "driver/pipeline.h"
#include "driver_test_support.h"
#include "support/scratch_dir.h"

namespace {

class ReportSinkTest : public DriverTest {
  protected:
    void SetUp() override {
        DriverTest::SetUp();
        ASSERT_FALSE(dir.path().empty());
        ::setenv("TMP", dir.path().c_str(), 1);
        setReportSink([this](const Report& r) { reports.push_back(r); });
    }
    void TearDown() override {
        setReportSink(nullptr);
        DriverTest::TearDown();
    }

    int compile(const std::string& source, const std::vector<std::string>& options,
                const CompilerCall& call = {}) {
        dir.write("song.mml", source);
        std::vector<std::string> words{"zarvo"};
        words.insert(words.end(), options.begin(), options.end());
        words.push_back(dir.file("song.mml"));
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        testing::internal::CaptureStdout();
        const int status = runCompiler(static_cast<int>(words.size()), argv.data(), call);
        console = testing::internal::GetCapturedStdout();
        return status;
    }

    ScratchDir dir;
    std::vector<Report> reports;
    std::string console;
};

TEST_F(ReportSinkTest, EveryFormatHandsOverTheSameRecords) {
    // A warning of an option before any pass, one of pass 2 with its list of
    // lengths, and an error of pass 2.
    const std::string song = "P: c4 , c2;\nP3: c4 @300;\n";
    const std::vector<std::string> formats = {"--message-format=console", "--message-format=gcc",
                                              "--message-format=json"};
    for (const std::string& format : formats) {
        SCOPED_TRACE(format);
        reports.clear();
        EXPECT_EQ(compile(song, {format, "/Q"}), 2);
        ASSERT_EQ(reports.size(), 3u) << console;
        EXPECT_EQ(reports[0].severity, Severity::Warning);
        EXPECT_EQ(reports[0].code, 2);
        EXPECT_EQ(reports[0].file, "");
        EXPECT_EQ(reports[0].line, 0);
        EXPECT_EQ(reports[0].text, "/Q:無効なオプションです");

        EXPECT_EQ(reports[1].severity, Severity::Warning);
        EXPECT_EQ(reports[1].code, 1);
        EXPECT_EQ(reports[1].file, dir.file("song.mml"));
        EXPECT_EQ(reports[1].text, "ステップがずれています: 1:48 / 2:96");
        EXPECT_EQ(reports[1].line, 1);
        EXPECT_EQ(reports[1].source, "P: c4 , c2;");

        EXPECT_EQ(reports[2].severity, Severity::Error);
        EXPECT_EQ(reports[2].code, 20);
        EXPECT_EQ(reports[2].line, 2);
        EXPECT_EQ(reports[2].column, 11);
        EXPECT_EQ(reports[2].length, 1);
        EXPECT_EQ(reports[2].source, "P3: c4 @300;");
        EXPECT_EQ(reports[2].text, "数値が範囲外です");
    }
    // The console keeps its display: the list of lengths on a line of its own.
    compile(song, {});
    EXPECT_NE(console.find("[Warning 001] ステップがずれています:\n1:48 / 2:96\n"),
              std::string::npos)
        << console;
}

// The language server's child, the browser module and these tests compile
// one song after another in one process: what one run reported, or what was
// reported between runs, must not change the status or the reports of the
// next run.
TEST_F(ReportSinkTest, EachRunStartsWithNoReportsBehindIt) {
    const std::string faulty = "P3: c4 @300;\n";
    const std::string clean = "P: c4;\n";
    struct Case {
        const char* name;
        long reportedBetween;  // errors reported outside a run, between the two
        std::string first;
        std::string second;
        int status;
        std::vector<int> codes;
    };
    const std::vector<Case> cases = {
        {"an error does not fail the next run", 0, faulty, clean, 0, {}},
        {"the same fault at the same place is shown again", 0, faulty, faulty, 2, {20}},
        {"reports made between runs count for none of them",
         MaxShownReports,
         faulty,
         faulty,
         2,
         {20}},
        {"an error made between runs fails none of them", 1, clean, clean, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        compile(c.first, {});
        testing::internal::CaptureStdout();
        for (long i = 0; i < c.reportedBetween; ++i) {
            reportErrorWithDetails(ErrorCode::OutOfMemory, "");
        }
        testing::internal::GetCapturedStdout();
        reports.clear();
        EXPECT_EQ(compile(c.second, {}), c.status) << console;
        std::vector<int> codes;
        for (const Report& r : reports) {
            codes.push_back(r.code);
        }
        EXPECT_EQ(codes, c.codes) << console;
        EXPECT_EQ(console.find("省略"), std::string::npos) << console;
    }
}

// A caller may show fewer reports than the thousand of a default run (the
// fuzz target does); the rest are counted as for the default cap, the status
// is the same, and the next run has the default again.
TEST_F(ReportSinkTest, ACallerMayShowFewerReports) {
    // Each value out of range is an error at a place of its own.
    const auto errors = [](int count) {
        std::string song = "P3: c4";
        for (int i = 0; i < count; ++i) {
            song += " @300";
        }
        return song + ";\n";
    };
    struct Case {
        const char* name;
        int errors;
        long cap;
        std::size_t shown;
        const char* omitted;  // the closing line, "" for none
    };
    const std::vector<Case> cases = {
        {"below the reports", 5, 3, 3, "\n以降の2件のエラーと警告は表示を省略しました\n"},
        {"none shown", 5, 0, 0, "\n以降の5件のエラーと警告は表示を省略しました\n"},
        {"as many as the reports", 5, 5, 5, ""},
        {"never above the default", MaxShownReports + 10, MaxShownReports + 5, MaxShownReports,
         "\n以降の10件のエラーと警告は表示を省略しました\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompilerCall call;
        call.shownReportCap = c.cap;
        reports.clear();
        EXPECT_EQ(compile(errors(c.errors), {}, call), 2);
        EXPECT_EQ(reports.size(), c.shown);
        for (const Report& r : reports) {
            EXPECT_EQ(r.code, 20);
        }
        if (*c.omitted != '\0') {
            EXPECT_NE(console.find(c.omitted), std::string::npos) << console;
        } else {
            EXPECT_EQ(console.find("省略"), std::string::npos) << console;
        }

        reports.clear();
        EXPECT_EQ(compile(errors(5), {}), 2);
        EXPECT_EQ(reports.size(), 5u) << console;
        EXPECT_EQ(console.find("省略"), std::string::npos) << console;
    }
}

}  // namespace
