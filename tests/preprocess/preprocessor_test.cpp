// Pass 1 statement by statement: what each kind leaves in the work file, on
// the console and in the label table; includes and option statements.
#include "preprocess/preprocessor.h"

#include <gtest/gtest.h>

#include <string>

#include "core/run_state.h"
#include "preprocess/pass1_test_support.h"

namespace {

using PreprocessorTest = Pass1Test;

struct StatementCase {
    const char* source;
    const char* work;
    const char* letters;  // the progress display after the heading
};

TEST_F(PreprocessorTest, StatementKinds) {
    const StatementCase cases[] = {
        {"P1: c4;", "P1:<C3> c4;", "P"},
        {"p1:c;\nt:120;", "p1:<C3>c;<L2@6>\nt:120;", "PT"},
        // Comments and definitions leave their header and ';'; what follows on
        // the line says its column.
        {"C:abc\";\"def;X:\"a;b\";", "C:;<C12>X:\"a;b\";", "CX"},
        {"C:a\nb;\nP1:c;", "C:;<L3@7>\nP1:<C3>c;", "CP"},
        {"C:\"abc", "C:\";", "C"},
        {"D:x,\"c;d", "D:\";", "D"},
        // A statement without ':' takes the next statements into its header.
        {"Tabc;P1:c;", "Tabc;P1:c;", "T"},
        // An import is copied whole; so is any kind pass 2 handles.
        {"N:song.mid,1;", "N:song.mid,1;", "N"},
        {"I:x;J2:y;R:a\n;", "I:x;J2:y;R:a<L2@13>\n;", "IJR"},
        // No final ';': the last statement ends with the input.
        {"P1:c d", "P1:<C3>c d", "P"},
        {"  \n", "  <L2@3>\n", ""},
        // ^Z ends the file at once; neither it nor what follows is copied.
        {"P1:c;\x1AP2:d;", "P1:<C3>c;", "P"},
        {"P1:c;\r\n\x1A\r\n", "P1:<C3>c;<L2@7>\n", "P"},
        // Bytes below 26 other than line feeds are dropped; the byte after
        // them says its column.
        {"X:\x01\x02z\t;", "X:<C4>z<C6>;", "X"},
        {"\tP1:\tc\v\fd;", "<C1>P1:<C4><C5>c<C8>d;", "P"},
    };
    for (const StatementCase& c : cases) {
        SCOPED_TRACE(c.source);
        TearDown();
        SetUp();
        const std::string out = runPass1(c.source);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(runState.lastErrorCode, 0) << out;
        EXPECT_EQ(out, Pass1Heading + c.letters);
        EXPECT_EQ(workFile(), c.work);
    }
}

TEST_F(PreprocessorTest, AnErrorBeforeThePassIsGivenBack) {
    runState.lastErrorCode = 6;
    const std::string out = runPass1("P1:c;");
    EXPECT_EQ(result, 6);
    EXPECT_EQ(out, Pass1Heading);
    EXPECT_EQ(runState.passNumber, 0);
}

TEST_F(PreprocessorTest, LabelsStoreTheirWorkFilePositions) {
    runPass1("A:loop;P1:c;\nA: Two end;\nP2:d;");
    EXPECT_EQ(workFile(), "A:;<L1@0>\n<C7>P1:<C10>c;<L2@13>\nA:;<L2@13>\n<C11><L3@25>\nP2:<C3>d;");
    const LabelTable& labels = *runState.labelTable;
    ASSERT_EQ(labels.labelCount, 2);
    EXPECT_STREQ(labels.labels[0].name.data(), "loop");
    EXPECT_EQ(labels.labels[0].position, 3);
    EXPECT_STREQ(labels.labels[1].name.data(), "Two");
    EXPECT_EQ(labels.labels[1].position, 33);
}

TEST_F(PreprocessorTest, TheThirtyThirdLabelIsRefused) {
    std::string source;
    for (int i = 1; i <= 33; ++i) {
        source += "A:L" + std::to_string(i) + ";";
    }
    const std::string out = runPass1(source);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(runState.lastErrorCode, 36);
    EXPECT_EQ(runState.labelTable->labelCount, 32);
    EXPECT_STREQ(runState.labelTable->labels[31].name.data(), "L32");
    EXPECT_NE(out.find("[Error 036] ラベルが多すぎます\n"), std::string::npos) << out;
}

TEST_F(PreprocessorTest, MacroStatementErrors) {
    struct ErrorCase {
        const char* source;
        const char* work;
        int error;
    };
    const ErrorCase cases[] = {
        {"M:x,c;P1:d;", "M:;<C6>P1:<C9>d;", 9},
        {"M:800,c;P1:d;", "M:;<C8>P1:<C11>d;", 8},
        {"M:-1,c;P1:d;", "M:;<C7>P1:<C10>d;", 8},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.source);
        TearDown();
        SetUp();
        runPass1(c.source);
        EXPECT_EQ(runState.lastErrorCode, c.error);
        EXPECT_EQ(workFile(), c.work);
    }
}

TEST_F(PreprocessorTest, TheFourHundredAndFirstNameIsRefused) {
    std::string source;
    for (int i = 0; i < 400; ++i) {
        source += "D:n" + std::to_string(i) + ",a;";
    }
    source += "D:n0,b;P1:'n399();";
    const std::string out = runPass1(source);
    EXPECT_EQ(runState.lastErrorCode, 34);
    EXPECT_NE(out.find("[Error 034] マクロが多すぎます\n"), std::string::npos);
    const std::string tail = "P1:<C" + std::to_string(source.size() - 8) + ">a<C" +
                             std::to_string(source.size() - 1) + ">;";
    const std::string work = workFile();
    ASSERT_GE(work.size(), tail.size());
    EXPECT_EQ(work.substr(work.size() - tail.size()), tail);
}

TEST_F(PreprocessorTest, OptionStatementsPassTheirWords) {
    const std::string out = runPass1("O:/D96  /SN=x /F0;\no: /P\n/TP8;P1:c;");
    EXPECT_EQ(runState.lastErrorCode, 0);
    EXPECT_EQ(out, Pass1Heading + "OOP");
    EXPECT_EQ(runSettings.resolution, 96);
    EXPECT_TRUE(runSettings.hasFlag(run_flags::hideStepWarnings));
    EXPECT_EQ(runSettings.smfFormat, 1);  // after '=' the statement is ignored
    EXPECT_TRUE(runSettings.hasFlag(run_flags::percentPortamento));
    EXPECT_EQ(runSettings.bendPeriodDivisor, 8);
    // The statement after the option statement that ended on line 3 is on
    // line 3 for pass 2 too.
    EXPECT_EQ(workFile(), "O:;<L2@19>\no:;<L3@25>\n<C5>P1:<C8>c;");
}

// File names on an option line are refused with the location shown.
TEST_F(PreprocessorTest, AFileNameOnAnOptionLineIsAWarning) {
    const std::string out = runPass1("O:song2.mml;");
    EXPECT_EQ(out, Pass1Heading + "O" +
                       errorAt(1, "O:song2.mm\033[45ml\033[0m;\n",
                               "[Warning 002] song2.mml:無効なオプションです"));
    EXPECT_EQ(runSettings.sourceName.find("song2"), std::string::npos);
    EXPECT_EQ(runState.lastErrorCode, 0);
}

// The words fill the whole 2000-byte buffer; a word that no longer fits ends
// the list.
TEST_F(PreprocessorTest, AnOptionStatementFillsItsBuffer) {
    std::string words;
    for (int i = 0; i < 997; ++i) {
        words += "x ";
    }
    runPass1("O:" + words + "/P /I /IE;");
    EXPECT_TRUE(runSettings.hasFlag(run_flags::percentPortamento));
    EXPECT_TRUE(runSettings.hasFlag(run_flags::plainI));
    EXPECT_FALSE(runSettings.hasFlag(run_flags::ignoreErrors));
    EXPECT_EQ(runState.lastErrorCode, 0);
}

TEST_F(PreprocessorTest, IncludeFiles) {
    const std::string inc = folder.write("inc.mml", "P3:e\n;\x1AP9:lost;");
    const std::string main = "P1:c;\nN:" + inc + ";\nP2:d;\n";
    const std::string out = runPass1(main);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(runState.lastErrorCode, 0) << out;
    EXPECT_EQ(out, Pass1Heading + "PN\033[34mP\033[0mP");
    const std::size_t afterInclude = 6 + 3 + inc.size();  // "P1:c;\n" and "N:" ... ";"
    EXPECT_EQ(workFile(), "P1:<C3>c;<L2@6>\nN:;P3:e\n;<C" + std::to_string(3 + inc.size()) +
                              "><L3@" + std::to_string(afterInclude + 1) + ">\nP2:<C3>d;<L4@" +
                              std::to_string(afterInclude + 7) + ">\n");
}

// A statement that an included file leaves open is ended with that file, so
// that pass 2 does not take the including file's next statement into it. A
// statement ended by ^Z is complete already.
TEST_F(PreprocessorTest, AnIncludedFileEndsItsLastStatement) {
    const struct {
        const char* included;
        const char* work;
    } cases[] = {
        {"P3:e", "P3:e;"},
        {"P3:e\x1A", "P3:e\x1A;"},
        {"X:\"a;b", "X:\"a;b\";"},
        {"X:a\x1A", "X:a\x1A"},
        {"C:x", "C:;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.included);
        TearDown();
        SetUp();
        const std::string inc = folder.write("inc.mml", c.included);
        runPass1("N:" + inc + ";P2:d;");
        EXPECT_EQ(runState.lastErrorCode, 0);
        EXPECT_EQ(workFile(), "N:;" + std::string(c.work) + "<C" + std::to_string(3 + inc.size()) +
                                  ">P2:<C" + std::to_string(6 + inc.size()) + ">d;");
    }
}

TEST_F(PreprocessorTest, IncludeNesting) {
    // inc1 ... inc16 open sixteen levels; the seventeenth include is refused.
    for (int i = 1; i <= 17; ++i) {
        folder.write(
            "inc" + std::to_string(i) + ".mml",
            i < 17 ? "N:" + folder.file("inc" + std::to_string(i + 1) + ".mml") + ";" : "P:x;");
    }
    const std::string out = runPass1("C:first;\nN:" + folder.file("inc1.mml") + ";P1:c;");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(runState.lastErrorCode, 37);
    std::string letters = "CN\033[34m";  // each level opened turns the colour on
    for (int i = 1; i < 16; ++i) {
        letters += "N\033[34m";
    }
    EXPECT_EQ(out, Pass1Heading + letters + "N\n" + runSettings.sourceName +
                       "(2)\n[Error 037] MMLファイルのネストが深すぎます\n\033[0mP");
    const std::string work = workFile();
    EXPECT_EQ(work.find('x'), std::string::npos);
    EXPECT_EQ(work.substr(work.size() - 2), "c;");

    // Sixteen levels are fine.
    TearDown();
    SetUp();
    for (int i = 1; i <= 16; ++i) {
        folder.write(
            "inc" + std::to_string(i) + ".mml",
            i < 16 ? "N:" + folder.file("inc" + std::to_string(i + 1) + ".mml") + ";" : "P:deep;");
    }
    runPass1("N:" + folder.file("inc1.mml") + ";");
    EXPECT_EQ(runState.lastErrorCode, 0);
    EXPECT_NE(workFile().find("P:deep;"), std::string::npos);
}

TEST_F(PreprocessorTest, IncludeFailures) {
    std::string out = runPass1("N: x.mml;P1:c;");
    EXPECT_EQ(runState.lastErrorCode, 2);
    EXPECT_EQ(out, Pass1Heading + "N" +
                       errorAt(1, "N: x.mml\033[45m;\033[0mP1:c;\n",
                               "[Error 002] ファイル\" x.mml\"をオープンできません") +
                       "P");
    EXPECT_EQ(workFile(), "N:;<C9>P1:<C12>c;");

    TearDown();
    SetUp();
    const std::string longName(300, 'n');
    out = runPass1("N:" + longName + ";P1:c;");
    EXPECT_EQ(runState.lastErrorCode, 3);
    EXPECT_NE(out.find("[Error 003] ファイル名\"" + std::string(259, 'n') + "\"が無効です\n"),
              std::string::npos);
    EXPECT_EQ(workFile(), "N:;<C303>P1:<C306>c;");
}

// Line numbers of the main file go on after an include; an error inside the
// included file is shown at the include statement's line without an excerpt.
TEST_F(PreprocessorTest, LinesAfterAnInclude) {
    const std::string inc = folder.write("inc.mml", "P:a\nb\nc\n M;\n");
    const std::string out = runPass1("C:x;\nN:" + inc + ";\nP1:\nM;");
    EXPECT_EQ(runState.lastErrorCode, 9);
    EXPECT_EQ(out, Pass1Heading + "CN\033[34mP\n" + runSettings.sourceName +
                       "(2)\n[Error 009] マクロ番号が指定されていません\n\033[0mP\n" +
                       runSettings.sourceName + "(4)\n\033[45mM\033[0m;\n" +
                       "[Error 009] マクロ番号が指定されていません\n");
}

}  // namespace
