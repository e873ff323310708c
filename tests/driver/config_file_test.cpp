// "Zarvo.cfg" beside the program, the file search, and the configuration
// together with the command line.
#include <gtest/gtest.h>

#include <string>

#include "core/find_file.h"
#include "driver/options.h"
#include "driver_test_support.h"
#include "platform/file_system.h"
#include "support/scratch_dir.h"

namespace {

// Each test puts a configuration text into a scratch directory, has loadConfigFile read it as if
// the program lay there, and compares the global runSettings and the printed text with what is
// expected. Settings build up over calls: a later parseWords works on top of what load left, and a
// test that needs a clean state halfway calls resetRunSettings. The search test uses the same
// directory as the program's place, but hands it to findFile through rememberProgramPath.
class ConfigFileTest : public DriverTest {
  protected:
    // The program is taken to live in the scratch directory, so its
    // "Zarvo.cfg" is found there (the current directory has none).
    std::string load(const std::string& config) {
        dir.write("Zarvo.cfg", config);
        ::testing::internal::CaptureStdout();
        loadConfigFile(dir.file("zarvo"));
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }
    ScratchDir dir;
};

TEST_F(ConfigFileTest, CommandLineOverridesTheConfiguration) {
    // CR, LF, tab, form feed and vertical tab all separate words here, just as spaces do.
    EXPECT_EQ(load("song.mml\r\n/D96\t/SN\f/RM\v\n"), "");
    EXPECT_EQ(changedSettings(runSettings), "source=song.mml resolution=96 reset=1 flags=4");
    parseWords({"other.mml", "/D120", "/RX", "/TM"});
    // Single values are replaced, while bits are added: reset 1 with 4 from /RX gives 5, flags 4
    // with 128 from /TM gives 132.
    EXPECT_EQ(changedSettings(runSettings), "source=other.mml resolution=120 reset=5 flags=132");
}

TEST_F(ConfigFileTest, WarningsArePrintedWithoutLocation) {
    EXPECT_EQ(load("/F2 /S2"),
              warning2("/F2") + "[Warning 003] ステップずれ検出レベルが長すぎます\n");
}

TEST_F(ConfigFileTest, NoConfigurationIsSilent) {
    ::testing::internal::CaptureStdout();
    loadConfigFile(dir.file("zarvo"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(changedSettings(runSettings), "");
}

TEST_F(ConfigFileTest, AtMost63WordsAreTaken) {
    std::string words;
    for (int i = 0; i < 70; ++i) {
        words += "w" + std::to_string(i) + " ";
    }
    load(words);
    // Each plain word replaces the source name, so the name left at the end is the last word
    // taken: w0 to w62 are 63 words.
    EXPECT_EQ(runSettings.sourceName, "w62");
}

TEST_F(ConfigFileTest, AtMost4048BytesAreRead) {
    load(std::string(4040, ' ') + "/D96");  // ends at byte 4044
    EXPECT_EQ(runSettings.resolution, 96);

    resetRunSettings();
    // After 4046 line feeds only two bytes are left of the 4048, so the word is cut to "/D", which
    // is refused for lack of a number, and /SN is never seen.
    EXPECT_EQ(load(std::string(4046, '\n') + "/D96 /SN"), warning2("/D"));
    EXPECT_EQ(changedSettings(runSettings), "");

    resetRunSettings();
    load(std::string(5000, 'x'));  // one word longer than the whole read
    EXPECT_EQ(runSettings.sourceName, std::string(4048, 'x'));
}

// Looked for on every run without reading the directory: the name as
// written, in lower case (as Unix tools write it) and in upper case (as
// MS-DOS did) are found.
TEST_F(ConfigFileTest, FoundUnderItsUsualSpellings) {
    for (const char* spelling : {"Zarvo.cfg", "zarvo.cfg", "ZARVO.CFG"}) {
        SCOPED_TRACE(spelling);
        ScratchDir program;
        program.write(spelling, "/D96");
        resetRunSettings();
        loadConfigFile(program.file("zarvo"));
        EXPECT_EQ(runSettings.resolution, 96);
    }
}

TEST_F(ConfigFileTest, FindFileAsNamedOrBesideTheProgram) {
    ScratchDir other;
    other.write("inc.mml", "named");
    dir.write("inc.mml", "beside");
    rememberProgramPath(dir.file("zarvo"));

    std::string found;
    int handle = findFile(other.file("inc.mml"), found, OpenMode::Read);
    ASSERT_GE(handle, 0);
    platform::closeFile(handle);
    EXPECT_EQ(found, other.file("inc.mml"));

    // Nothing in other matches, so the directory part is dropped and the bare name is looked up
    // beside the program, in any letter case. The name handed back is the one on disk.
    handle = findFile(other.file("sub/INC.MML"), found, OpenMode::Read);
    ASSERT_GE(handle, 0);
    char text[8] = {};
    EXPECT_EQ(platform::readFile(handle, text, 6), 6);
    platform::closeFile(handle);
    EXPECT_STREQ(text, "beside");
    EXPECT_EQ(found, dir.file("inc.mml"));

    // A failed search gives a negative number in place of a handle and leaves the caller's string
    // as it was.
    found = "unchanged";
    EXPECT_EQ(findFile(other.file("none.mml"), found, OpenMode::Read), -2);
    EXPECT_EQ(found, "unchanged");
}

}  // namespace
