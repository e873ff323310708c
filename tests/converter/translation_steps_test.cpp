// Both steps over whole texts: statement kinds, and macros whose bodies are
// converted with the state of their first caller.
#include <gtest/gtest.h>

#include <string>

#include "conversion_helper.h"

namespace {

struct StepCase {
    const char* source;
    const char* temporary;
    const char* destination;
    const char* console;  // step 1, '|', step 2
};

void expectStepCases(const StepCase* begin, const StepCase* end) {
    for (const StepCase* c = begin; c != end; ++c) {
        const Conversion result = convertText(c->source);
        EXPECT_EQ(result.temporary, c->temporary) << "source: " << c->source;
        EXPECT_EQ(result.destination, c->destination) << "source: " << c->source;
        EXPECT_EQ(result.console, c->console) << "source: " << c->source;
    }
}

}  // namespace

TEST(TranslationSteps, StatementKinds) {
    const StepCase cases[] = {
        {"A:x;C:y;J:z;", "A:x;C:y;J:z;", "A:x;C:y;J:z;", "ACJ|ACJ"},
        {"F:f;G:g;I:i;K:k;L:l;S:s;T:t;V:v;", "F:f;G:g;I:i;K:k;L:l;S:s;T:t;V:v;",
         "C:F:f;C:G:g;C:I:i;C:K:k;C:L:l;C:S:s;C:T:t;C:V:v;", "FGIKLSTV|FGIKLSTV"},
        {"t1 tempo:120;", "t:120;", "C:t:120;", "T|T"},
        {"x: foo;\nP:c;", "\nP:c;", "\nP:c;", "X#xP|P"},
        {"C:\"a;b\" c;\n  A:1;", "C:\"a;b\" c;\n  A:1;", "C:\"a;b\" c;\n  A:1;", "CA|CA"},
        {"A:1;\x1A A:2;", "A:1;", "A:1;", "A|A"},
        {"A:1", "A:1", "A:1", "A|A"},
    };
    expectStepCases(std::begin(cases), std::end(cases));
}

TEST(TranslationSteps, MacroBodiesTakeTheStateOfTheirFirstCaller) {
    const StepCase cases[] = {
        {"M:3,o5c;\nP:,,,,M3;\n", "M:3,o5c;\nP:,,,,M3;\n", "M:3,o5c;\nP:,,,,M3;\n", "MP|MP"},
        {"M:3,o5c;\nP:M3;\n", "M:3,o5c;\nP:M3;\n", "M:3,o4c;\nP:M3;\n", "MP|MP"},
        // Only the first call counts.
        {"M:3,o5c;\nP:,,,,M3, M3;\n", "M:3,o5c;\nP:,,,,M3, M3;\n", "M:3,o5c;\nP:,,,,M3, M3;\n",
         "MP|MP"},
        {"m:3 o5c;", "m:3, o5c;", "m:3, o5c;", "M|M"},
        // The dry run leaves the part with the macro's octave offset.
        {"M:1,@4;\nP:M1 o4;\n", "M:1,@4;\nP:M1 o2;\n", "M:1,@38<;\nP:M1 o2;\n", "MP|MP"},
        // The body changed the channel, so its start is converted for a part
        // whose channel is not known.
        {"M:1,@0 c @83;\nP:M1 c;\n", "M:1,@0 c @83;\nP:M1 O2C/;\n",
         "M:1,*Ch(1)@7O3 c *Ch(10);\nP:M1 O2C/;\n", "MP|MP"},
    };
    expectStepCases(std::begin(cases), std::end(cases));
}

TEST(TranslationSteps, MacrosWithoutUsableDefinition) {
    const StepCase cases[] = {
        // Called before its definition: no dry run, no record.
        {"P:M1 o4;\nM:1,@4;\n", "P:M1 o3;\nM:1,@4;\n", "P:M1 o3;\nM:1,@4;\n", "PM|PM"},
        {"M:25,o5;\nP:M25 o4 M;\n", "M:25,o5;\nP:M25 o3 M;\n", "M:25,o5;\nP:M25 o3 M;\n", "MP|MP"},
        {"M:1,o5;\nP:,,,,,,,,,,M1;\n", "M:1,o5;\nP:,,,,,,,,,,M1;\n", "M:1,o5;\nP:,,,,,,,,,,M1;\n",
         "MP|MP"},
        // In step 2 a body that calls a macro further down finds no body of
        // that macro in the text being read.
        {"M:1,M2 o4;\nM:2,@4;\nP:M1;\n", "M:1,M2 o4;\nM:2,@4;\nP:M1;\n",
         "M:1,M2 o3;\nM:2,@38<;\nP:M1;\n", "MMP|MMP"},
    };
    expectStepCases(std::begin(cases), std::end(cases));
}

TEST(TranslationSteps, MacroCallingItselfEnds) {
    const Conversion result = convertText("M:1,cM1 o5;\nP:M1 o4;\n");
    EXPECT_EQ(result.temporary, "M:1,cM1 o5;\nP:M1 o3;\n");
    EXPECT_EQ(result.destination, "M:1,cM1 o4;\nP:M1 o3;\n");
}

// A macro that calls itself several times must not make the dry runs grow
// with every level of nesting: a macro is not run again inside its own run.
TEST(TranslationSteps, MacroCallingItselfSeveralTimesEnds) {
    const Conversion result = convertText("M:1,M1 M1 M1 M1 @4 o5;\nP:M1 o4;\n");
    EXPECT_EQ(result.temporary, "M:1,M1 M1 M1 M1 @4 o5;\nP:M1 o2;\n");
    // The calls in the written body are dry-run too, so @4 finds its own
    // octave offset in place already.
    EXPECT_EQ(result.destination, "M:1,M1 M1 M1 M1 @38 o3;\nP:M1 o2;\n");
    EXPECT_EQ(result.console, "MP|MP");
}

// Macros that call each other in a ring end the same way.
TEST(TranslationSteps, MacrosCallingEachOtherEnd) {
    const Conversion result = convertText("M:1,c;M:2,M1 M1 M1;M:1,M2 M2 M2 o5;P:M1 o4;");
    EXPECT_EQ(result.temporary, "M:1,c;M:2,M1 M1 M1;M:1,M2 M2 M2 o5;P:M1 o3;");
    EXPECT_EQ(result.console, "MMMP|MMMP");
}

TEST(TranslationSteps, MacroStatementsBeyondTheRecordsAreCopied) {
    std::string source;
    for (int i = 0; i < 1000; ++i) {
        source += "M:2,c;";
    }
    source += "M:1,o5;P:M1;";
    const Conversion result = convertText(source);
    EXPECT_EQ(result.temporary, source);
    EXPECT_EQ(result.destination, source);
}

TEST(TranslationSteps, MessagesOfDryRunsAppear) {
    const Conversion result = convertText("M:1,w;\nP:M1;\n");
    const std::string message = "\nLine 1 :「w」：未知の命令です\n";
    EXPECT_EQ(result.console, "MP" + message + "|M" + message + "P");
    EXPECT_EQ(result.destination, "M:1,;\nP:M1;\n");
}
