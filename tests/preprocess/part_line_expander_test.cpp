// Part statements in the work file: numbered and named macro references with
// their arguments, comments, extended commands and the column markers.
#include <gtest/gtest.h>

#include <string>

#include "preprocess/pass1_test_support.h"

namespace {

struct ExpansionCase {
    const char* source;
    const char* work;
};

using PartLineExpanderTest = Pass1Test;

TEST_F(PartLineExpanderTest, ReferencesAreReplacedByTheirTexts) {
    const ExpansionCase cases[] = {
        // Numbered macro; the marker after it gives the column where the file resumes.
        {"M:1,cde;\nP1:M1 f;", "M:;<L2@9>\nP1:<C3>cde<C5> f;"},
        // Named macro with an argument, then called in another case with none.
        {"D:x,C\\1D;\nP1:'x(E) 'X();", "D:;<L2@10>\nP1:<C3>CED<C8> CD<C13>;"},
        // \(12) reads argument 12, \3 of a two-argument call is empty, \( without
        // a digit is a plain backslash and parenthesis.
        {"D:y,[\\(12)\\3\\(a];\nP1:'y(1,2,3,4,5,6,7,8,9,10,11,twelve)'y(a,b);",
         "D:;<L2@18>\nP1:<C3>[twelve3\\(a]<C37>[\\(a]<C44>;"},
        // A ';' inside an argument ends the whole expansion.
        {"D:z,a\\1b;\nP1:'z(x;y)c;", "D:;<L2@10>\nP1:<C3>ax<C10>c;"},
        // \1 in a numbered macro is empty.
        {"M:2,a\\1b;\nP1:M2;", "M:;<L2@10>\nP1:<C3>ab<C5>;"},
        // A macro text referring to another: no apostrophe, M or inner ';' is left.
        {"M:3,e;\nD:in,d M3 f;\nD:out,c 'in() g;\nP1:'OUT();",
         "M:;<L2@7>\nD:;<L3@20>\nD:;<L4@37>\nP1:<C3>c d e f g<C9>;"},
        // Lower-case m is a reference too; a text that ended at ^Z ends its
        // expansion at the end of what was stored.
        {"M:4,ab\x1AP1:m4 c;", "M:;<C7>P1:<C10>ab<C12> c;"},
    };
    for (const ExpansionCase& c : cases) {
        SCOPED_TRACE(c.source);
        TearDown();
        SetUp();
        const std::string out = runPass1(c.source);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(runState.lastErrorCode, 0) << out;
        EXPECT_EQ(workFile(), c.work);
    }
}

TEST_F(PartLineExpanderTest, ArgumentParts) {
    const std::string define = "D:q,<\\1/\\2>;\n";
    const ExpansionCase cases[] = {
        // A quoted part keeps its comma and its quotes.
        {"P1:'q(\"a,b\",(c,d));", "<\"a,b\"/(c,d)>"},
        // A backslash puts the next character into the argument.
        {"P1:'q(a\\,b,c\\));", "<a,b/c)>"},
        {"P1:'q(\"x\\\"y\",z);", "<\"x\"y\"/z>"},
        // No escapes in a parenthesised part.
        {"P1:'q((a\\),b);", "<(a\\)/b>"},
        // A backslash that is the second byte of a Shift-JIS character stays.
        {"P1:'q(\x95\\,z);", "<\x95\\/z>"},
        {"P1:'q(\xE0\x40\\,z);", "<\xE0@,z/>"},
        // Arguments may use the arguments of the macro that makes the call.
        {"D:w,'q(\\1,\\2\\2);\nP1:'w(s,t);", "<s/tt>"},
    };
    for (const ExpansionCase& c : cases) {
        SCOPED_TRACE(c.source);
        TearDown();
        SetUp();
        runPass1(define + c.source);
        EXPECT_EQ(runState.lastErrorCode, 0);
        const std::string work = workFile();
        const std::size_t body = work.find("P1:<C3>");
        ASSERT_NE(body, std::string::npos) << work;
        const std::string expanded = work.substr(body + 7);
        EXPECT_EQ(expanded.substr(0, expanded.find("<C")), c.work) << work;
    }
}

TEST_F(PartLineExpanderTest, CommentsExtendedCommandsAndBars) {
    const ExpansionCase cases[] = {
        {"P1:c:d::comment::e::tail\nf *x('M1:)g;", "P1:<C3>c<C5>d<C17>e<L2@25>\n<C0>f *x('M1:)g;"},
        // A single ':' leaves the work file; the marker keeps the columns after it.
        {"P1:c|d :\ne;", "P1:<C3>c|<C5>d <C8><L2@9>\ne;"},
        {"P1:c:d4;", "P1:<C3>c<C5>d4;"},
        {"P1:a::x;y\nb;", "P1:<C3>a<L2@10>\n<C0>b;"},
    };
    for (const ExpansionCase& c : cases) {
        SCOPED_TRACE(c.source);
        TearDown();
        SetUp();
        runPass1(c.source);
        EXPECT_EQ(runState.lastErrorCode, 0);
        EXPECT_EQ(workFile(), c.work);
    }
}

TEST_F(PartLineExpanderTest, BadReferences) {
    struct BadCase {
        const char* source;
        const char* work;
        int error;
    };
    const BadCase cases[] = {
        {"P1:M c;", "P1:<C3>c;", 9},
        {"P1:M800 c;", "P1:<C3> c;", 8},
        {"P1:M7 c;", "P1:<C3> c;", 11},
        {"P1:'nope(x)c;", "P1:<C3>(x)c;", 11},
        {"D:a,q;\nP1:'a x;", "D:;<L2@7>\nP1:<C3>;", 33},
        {"D:a,q;\nP1:'a(x\x1A)y;", "D:;<L2@7>\nP1:<C3><C8>)y;", 23},
        {"D:r,[\\0\\33];\nP1:'r();", "D:;<L2@13>\nP1:<C3>[!]<C7>;", 35},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.source);
        TearDown();
        SetUp();
        runPass1(c.source);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(runState.lastErrorCode, c.error);
        EXPECT_EQ(workFile(), c.work);
    }
}

// A macro that refers to itself stops at the 16th frame: the reference that
// would open the 17th reports error 37 once and pass 1 ends normally.
TEST_F(PartLineExpanderTest, SelfRecursiveMacrosTerminate) {
    const ExpansionCase cases[] = {
        {"D:r,c'r();\nP1:'r();", "D:;<L2@11>\nP1:<C3>cccccccccccccccc<C7>;"},
        // A reference at the very end of its text ends that text first: the
        // frames in use do not grow, the nesting does.
        {"M:5,dM5;\nP1:M5;",
         "M:;<L2@9>\nP1:<C3>d<C5>d<C5>d<C5>d<C5>d<C5>d<C5>d<C5>d<C5>d<C5>d<C5>d<C5>d<C5>d<C5>d<C5>"
         "d<"
         "C5>d<C5>;"},
        // Through two references per text the refusals do not multiply.
        {"M:6,aM6M6;\nP1:M6 b;", "M:;<L2@11>\nP1:<C3>aaaaaaaaaaaaaaaa<C5> b;"},
    };
    for (const ExpansionCase& c : cases) {
        SCOPED_TRACE(c.source);
        TearDown();
        SetUp();
        const std::string out = runPass1(c.source);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(runState.lastErrorCode, 37);
        EXPECT_EQ(workFile(), c.work);
        std::size_t reports = 0;
        for (std::size_t at = out.find("[Error 037]"); at != std::string::npos;
             at = out.find("[Error 037]", at + 1)) {
            ++reports;
        }
        EXPECT_EQ(reports, 1u) << out;
    }
}

TEST_F(PartLineExpanderTest, ArgumentListLimits) {
    std::string many;
    for (int i = 1; i <= 34; ++i) {
        many += std::to_string(i) + (i < 34 ? "," : "");
    }
    runPass1("D:a,[\\(32)\\1];\nP1:'a(" + many + ")x;");
    EXPECT_EQ(runState.lastErrorCode, 33);
    EXPECT_EQ(workFile(), "D:;<L2@15>\nP1:<C3>[321]<C" + std::to_string(7 + many.size()) + ">x;");

    TearDown();
    SetUp();
    const std::string longArgument(2100, 'x');
    runPass1("D:b,[\\1|\\2];\nP1:'b(" + longArgument + ",y)z;");
    EXPECT_EQ(runState.lastErrorCode, 33);
    EXPECT_EQ(workFile(), "D:;<L2@13>\nP1:<C3>[" + std::string(2023, 'x') + "|]<C" +
                              std::to_string(7 + longArgument.size() + 2) + ">z;");
}

}  // namespace
