// The one-line forms of a report for tools: GCC style and JSON.
#include "core/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

Report reportOf(Severity severity, int code, const std::string& file, int line, int column,
                const std::string& text) {
    Report r;
    r.severity = severity;
    r.code = code;
    r.file = file;
    r.line = line;
    r.column = column;
    r.length = 1;
    r.text = text;
    r.source = "P1: c4 @300 d;";
    r.lineLength = 14;
    return r;
}

TEST(ReportLines, GccLineNamesWhatIsKnown) {
    struct Case {
        Report report;
        std::string line;
    };
    const std::vector<Case> cases = {
        {reportOf(Severity::Error, 20, "/s/a.mml", 3, 11, "数値が範囲外です"),
         "/s/a.mml:3:11: error: [E020] 数値が範囲外です\n"},
        {reportOf(Severity::Warning, 8, "a.mml", 12, 1, "x"), "a.mml:12:1: warning: [W008] x\n"},
        // An included file shows the main file's line, without a column.
        {reportOf(Severity::Error, 38, "a.mml", 4, 0, "y"), "a.mml:4: error: [E038] y\n"},
        // The output file has no line.
        {reportOf(Severity::Error, 2, "/o/a.MID", 0, 0, "z"), "/o/a.MID: error: [E002] z\n"},
        // Before any pass: the program stands for the file.
        {reportOf(Severity::Warning, 2, "", 0, 0, "/Q:w"), "zarvo: warning: [W002] /Q:w\n"},
        {reportOf(Severity::Warning, 101, "a.mml", 2, 5, "lint"),
         "a.mml:2:5: warning: [W101] lint\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gccReportLine(c.report), c.line);
    }
}

TEST(ReportLines, JsonLineHoldsEveryField) {
    Report r = reportOf(Severity::Warning, 8, "dir/a \"b\".mml", 2, 7, "変な文字があります:'!'");
    r.length = 3;
    EXPECT_EQ(jsonReportLine(r),
              "{\"severity\":\"warning\",\"code\":8,\"file\":\"dir/a \\\"b\\\".mml\",\"line\":2,"
              "\"column\":7,\"length\":3,\"text\":\"変な文字があります:'!'\","
              "\"source\":\"P1: c4 @300 d;\",\"sourceOffset\":0,\"sourceLength\":14,"
              "\"lineLength\":14}\n");
}

// Of a long line the report carries an excerpt: where it starts in the line,
// how many bytes of the line it holds and how long the whole line is.
TEST(ReportLines, JsonLineSaysWhereAnExcerptLies) {
    Report r = reportOf(Severity::Error, 20, "a.mml", 1, 2001, "x");
    r.source = "c d @300 e";
    r.sourceOffset = 1995;
    r.lineLength = 40000;
    const std::string line = jsonReportLine(r);
    EXPECT_NE(line.find(",\"source\":\"c d @300 e\",\"sourceOffset\":1995,\"sourceLength\":10,"
                        "\"lineLength\":40000}\n"),
              std::string::npos)
        << line;
}

TEST(ReportLines, JsonStringEscapesWhatJsonForbids) {
    struct Case {
        std::string text;
        std::string literal;
    };
    const std::vector<Case> cases = {
        {"plain", "\"plain\""},
        {"a\\b\"c", "\"a\\\\b\\\"c\""},
        {"tab\there\nline", "\"tab\\there\\nline\""},
        {std::string("nul\0esc\x1B", 8), "\"nul\\u0000esc\\u001b\""},
        {"音符", "\"音符\""},
        // Shift-JIS or cut UTF-8 is no text JSON can carry.
        {"\x83\x65\x83\x93", "\"\\ufffde\\ufffd\\ufffd\""},
        {"\xE9\x9F", "\"\\ufffd\\ufffd\""},
        {"\xC0\xAF", "\"\\ufffd\\ufffd\""},  // an overlong '/'
    };
    for (const Case& c : cases) {
        EXPECT_EQ(jsonString(c.text), c.literal) << c.text;
    }
}

TEST(ReportLines, SinkGetsEachReportUntilCleared) {
    std::vector<int> codes;
    setReportSink([&codes](const Report& r) { codes.push_back(r.code); });
    deliverToSink(reportOf(Severity::Error, 20, "a", 1, 1, "t"));
    deliverToSink(reportOf(Severity::Warning, 8, "a", 1, 1, "t"));
    setReportSink(nullptr);
    deliverToSink(reportOf(Severity::Error, 7, "a", 1, 1, "t"));
    EXPECT_EQ(codes, (std::vector<int>{20, 8}));
}

}  // namespace
