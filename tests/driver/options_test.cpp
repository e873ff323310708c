// Option words: their effects on the run settings and the warnings they print.
#include "driver/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/run_state.h"
#include "driver_test_support.h"
#include "platform/file_system.h"
#include "support/scratch_dir.h"

namespace {

const std::string Warning3 = "[Warning 003] ステップずれ検出レベルが長すぎます\n";
const std::string Warning4 = "[Warning 004] SSG初期化メッセージが長すぎます\n";

struct OptionCase {
    const char* words;
    const char* settings;  // changedSettings() afterwards
    std::string printed;
};

class OptionsTest : public DriverTest {};

TEST_F(OptionsTest, OptionWordsTable) {
    const OptionCase cases[] = {
        {"/d96 /f0", "resolution=96 format=0", ""},
        {"-D120", "resolution=120", ""},
        {"/D96abc", "resolution=96", ""},
        {"/D8191", "resolution=8191", ""},
        {"/F", "format=0", ""},
        {"/F1", "", ""},
        {"/F2", "", warning2("/F2")},
        {"/S3", "", Warning3},
        {"/S-2", "", Warning3},
        {"/S0", "", warning2("/S0")},
        {"/Sx", "", warning2("/Sx")},
        {"/S", "", warning2("/S")},
        {"/S8", "step=8", ""},
        {"/S65540", "step=4", ""},  // only the low 16 bits count
        {"/SN", "flags=4", ""},
        {"/sn", "flags=4", ""},
        {"/SNX", "", warning2("/SNX")},
        {"/TM", "flags=128", ""},
        {"/tm", "flags=128", ""},
        {"/TMX", "", ""},
        {"/TQ", "", warning2("/TQ")},
        {"/T", "", warning2("/T")},
        {"/tp16 /TT8 /Tc4", "bend=16 tempo=8 cc=4", ""},
        {"/XV", "x=7", ""},
        {"/xv /XE", "", ""},
        {"/XEX", "", warning2("/XEX")},
        {"/X", "", warning2("/X")},
        {"/P", "flags=1", ""},
        {"/PX", "", warning2("/PX")},
        {"/I", "flags=2", ""},
        {"/ie", "flags=8", ""},
        {"/IX /IEX", "", ""},
        {"/MARK", "flags=16", ""},
        {"/markup", "flags=16", ""},
        {"/MAR", "", warning2("/MAR")},
        {"/E", "", ""},
        {"/EW /ewx", "flags=32", ""},
        {"/ep", "flags=64", ""},
        {"/EX", "", warning2("/EX")},
        {"/RM /rs /RX", "reset=7", ""},
        {"/RMX /RQQ", "", ""},
        {"/RQ", "", warning2("/RQ")},
        {"/R", "", warning2("/R")},
        {"/Q /G1", "", warning2("/Q") + warning2("/G1")},
        // a lone "-": standard input, or standard output once there is a source
        {"-", "source=<stdin>", ""},
        {"s.mml -", "source=s.mml output=<stdout>", ""},
        {"- -", "source=<stdin> output=<stdout>", ""},
        {"- o.mid", "source=<stdin> output=o.mid", ""},
        {"- s.mml", "source=s.mml", ""},
        {"-- -", "source=-", ""},
        {"/W", "", warning2("/W")},
        {"/Wwork", "work=work/", ""},
        {"/Wwork/", "work=work/", ""},
        {"/Y", "compat=3", ""},
        {"/Y2", "compat=2", ""},
        {"/Y1x", "compat=1", ""},
        {"/Y2@90", "compat=2 ssg=90", ""},
        {"/Y@", "compat=3 ssg=", ""},
        {"/Y3@b0007f", "compat=3 ssg=B0007F", ""},
        {"/Y@B00", "compat=3 ssg=", warning2("/Y@B00")},
        {"/Y@1G2345", "compat=3 ssg=2345", warning2("/Y@1G2345")},
        {"/Y4", "", warning2("/Y4")},
        {"/Yx", "", warning2("/Yx")},
        {"x.std", "output=x.std", ""},
        {"x.midi X.MIDI", "output=X.MIDI", ""},
        {"x.mid.mml", "source=x.mid.mml", ""},
        {"x.mmx", "source=x.mmx", ""},
        {"a.MiD b.mml", "source=b.mml output=a.MiD", ""},
        {"one.mml two.mml", "source=two.mml", ""},
        {"-- /D96 -x", "source=-x", ""},
        {"-- x.mff", "output=x.mff", ""},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.words);
        resetRunSettings();
        EXPECT_EQ(parseWords(splitWords(c.words)), c.printed);
        EXPECT_EQ(changedSettings(runSettings), c.settings);
        EXPECT_EQ(runState.lastErrorCode, 0);
    }
}

// Values the song context cannot compute with are refused and the previous
// value stays.
TEST_F(OptionsTest, UnusableValuesKeepThePreviousOne) {
    const OptionCase cases[] = {
        {"/D96 /D0", "resolution=96", warning2("/D0")},
        {"/D-5", "", warning2("/D-5")},
        {"/D8192", "", warning2("/D8192")},
        {"/D", "", warning2("/D")},
        {"/D99999999999", "", warning2("/D99999999999")},  // saturates to -1
        {"/TP0", "", warning2("/TP0")},
        {"/TP", "", warning2("/TP")},
        {"/TT-1", "", warning2("/TT-1")},
        {"/TC8 /TC0", "cc=8", warning2("/TC0")},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.words);
        resetRunSettings();
        EXPECT_EQ(parseWords(splitWords(c.words)), c.printed);
        EXPECT_EQ(changedSettings(runSettings), c.settings);
    }
}

TEST_F(OptionsTest, SsgMessageLengthLimit) {
    const std::string longest = "/Y@" + std::string(159 * 2, 'a');
    EXPECT_EQ(parseWords({longest}), "");
    EXPECT_EQ(runSettings.ssgInitLength, 159);
    EXPECT_EQ(runSettings.ssgInitMessage[158], 0xAA);

    for (std::size_t bytes : {160u, 200u}) {
        resetRunSettings();
        EXPECT_EQ(parseWords({"/Y1@" + std::string(bytes * 2, '7')}), Warning4);
        EXPECT_EQ(runSettings.ssgInitLength, 0);
        EXPECT_EQ(runSettings.compatMode, 1);
    }
}

TEST_F(OptionsTest, FlagsAndResetBitsAccumulate) {
    parseWords({"/SN", "/RM"});
    parseWords({"/TM", "/RX"});
    EXPECT_EQ(changedSettings(runSettings), "reset=5 flags=132");
}

// A cut name would name another file; completing the names refuses what
// does not fit.
TEST_F(OptionsTest, LongNamesAreKeptWhole) {
    const std::string name(400, 'n');
    parseWords({name, name + ".mid"});
    EXPECT_EQ(runSettings.sourceName, name);
    EXPECT_EQ(runSettings.outputName, name + ".mid");
}

TEST_F(OptionsTest, LongWorkDirectoryIsCut) {
    parseWords({"/W" + std::string(300, 'd')});
    EXPECT_EQ(runSettings.workDirectory, std::string(256, 'd') + "/");
}

// In an option line of the source no word may name a file.
TEST_F(OptionsTest, FileNameDuringAPassIsRefused) {
    runState.passNumber = 1;
    std::string printed = parseWords({"song.mml", "/D96", "-"});
    runState.passNumber = 0;
    EXPECT_TRUE(printed.ends_with(warning2("song.mml") + "\n(0)\n" + warning2("-"))) << printed;
    EXPECT_EQ(changedSettings(runSettings), "resolution=96");
}

TEST_F(OptionsTest, AbsolutePathsAreFileNames) {
    ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    dir.write("song.mml", "");
    const std::string song = dir.file("song.mml");
    const std::string output = dir.file("new.mid");  // not there yet, but its directory is

    EXPECT_EQ(parseWords({song, output}), "");
    EXPECT_EQ(runSettings.sourceName, song);
    EXPECT_EQ(runSettings.outputName, output);

    resetRunSettings();
    parseWords({dir.path()});  // an existing directory is a name too
    EXPECT_EQ(runSettings.sourceName, dir.path());

    // Directories still missing: a name all the same, so that writing to it
    // fails instead of the word being taken for an option and passed over.
    resetRunSettings();
    EXPECT_EQ(parseWords({dir.file("missing/x.mml"), dir.file("missing/out/x.mid")}), "");
    EXPECT_EQ(runSettings.sourceName, dir.file("missing/x.mml"));
    EXPECT_EQ(runSettings.outputName, dir.file("missing/out/x.mid"));

    EXPECT_TRUE(isAbsolutePathWord(song.c_str()));
    for (const char* word : {"/D96", "/SN", "/W/tmp/work", "/Y2@90", "-/tmp", "/", "//tmp"}) {
        EXPECT_FALSE(isAbsolutePathWord(word)) << word;
    }
}

// Only the first component is looked up: what follows it does not turn an
// option into a name.
TEST_F(OptionsTest, OptionsThatLookLikePaths) {
    ASSERT_FALSE(platform::existsExactly("/W"));
    const OptionCase cases[] = {
        {"/W/var/scratch", "work=/var/scratch/", ""},
        {"/D480", "resolution=480", ""},
        {"/TM", "flags=128", ""},
        {"/", "", warning2("/")},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.words);
        resetRunSettings();
        EXPECT_EQ(parseWords(splitWords(c.words)), c.printed);
        EXPECT_EQ(changedSettings(runSettings), c.settings);
    }
}

// Telling a path from an option takes the name exactly as written: the loose
// matching of letter case is only for opening files for reading, and would
// turn options that spell a directory of the root in other letters into
// file names.
TEST_F(OptionsTest, AbsolutePathsMatchTheirNameExactly) {
    ASSERT_TRUE(isAbsolutePathWord("/tmp"));
    ASSERT_TRUE(isAbsolutePathWord("/tmp/new.mid"));
    for (const char* word : {"/TMP", "/Tmp/x.mid", "/tMP"}) {
        EXPECT_FALSE(isAbsolutePathWord(word)) << word;
    }
    const OptionCase cases[] = {
        {"/TMP", "", ""},  // /TM followed by more characters: passed over
        {"/Tmp/x.mid", "", ""},
        {"/tMP", "", ""},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.words);
        resetRunSettings();
        EXPECT_EQ(parseWords(splitWords(c.words)), c.printed);
        EXPECT_EQ(changedSettings(runSettings), c.settings);
    }
}

TEST_F(OptionsTest, UsageTextLines) {
    ::testing::internal::CaptureStdout();
    std::fputs(UsageText, stdout);
    std::fflush(stdout);
    std::string usage = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(
        usage.starts_with("使用法：ZARVO [options] MMLファイル名 [MIDIファイル名(.MID)]\n"
                          "options:\n\t/Dn  : 分解能の指定\n"));
    EXPECT_NE(usage.find("\n\t/P   : % コマンドをポルタメント・コントロールにする\n"),
              std::string::npos);
    EXPECT_TRUE(
        usage.ends_with("\t/EP  : エラーメッセージを出すたびに停止する\n"
                        "\t/Rx  : 音源リセットメッセージを埋め込む\n"));
    EXPECT_EQ(std::count(usage.begin(), usage.end(), '\n'), 17);
}

}  // namespace
