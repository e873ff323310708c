// The defaults of a run: option values, the SSG message and the work
// directory taken from TMP, TEMP or TMPDIR.
#include "core/run_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "core/run_state.h"

namespace {

// Sets or unsets an environment variable for the life of the object.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = ::getenv(name)) {
            old_ = old;
        }
        value ? ::setenv(name, value->c_str(), 1) : ::unsetenv(name);
    }
    ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(RunSettingsTest, OptionDefaultsAndSsgMessage) {
    RunSettings s = defaultRunSettings();
    EXPECT_EQ(s.resolution, 48);
    EXPECT_EQ(s.smfFormat, 1);
    EXPECT_EQ(s.stepCheckLevel, 32);
    EXPECT_EQ(s.bendPeriodDivisor, 32);
    EXPECT_EQ(s.tempoPeriodDivisor, 4);
    EXPECT_EQ(s.controlChangeLevel, 2);
    EXPECT_EQ(s.xController, 11);
    EXPECT_EQ(s.runFlags, 0);
    const std::uint8_t message[] = {0xB0, 0x00, 0x01, 0xB0, 0x20, 0x00, 0xC0, 0x50, 0xB0, 0x63,
                                    0x01, 0xB0, 0x62, 0x64, 0xB0, 0x06, 0x72, 0xB0, 0x65, 0x7F};
    ASSERT_EQ(s.ssgInitLength, sizeof message);
    for (std::size_t i = 0; i < sizeof message; ++i) {
        EXPECT_EQ(s.ssgInitMessage[i], message[i]) << i;
    }
}

// Several runs in one process (the language server, the page) each start
// with no pass, no line and none of the objects of the run before.
TEST(RunSettingsTest, ANewRunStartsItsStateAfresh) {
    runState.passNumber = 2;
    runState.currentLine = 9;
    runState.inputFiles.push_back({});
    resetRunSettings();
    EXPECT_EQ(runState.passNumber, 0);
    EXPECT_EQ(runState.currentLine, 0);
    EXPECT_EQ(runState.workStream, nullptr);
    EXPECT_TRUE(runState.inputFiles.empty());
}

TEST(RunSettingsTest, WorkDirectoryFromTheEnvironment) {
    const std::optional<std::string> unset;
    struct Case {
        std::optional<std::string> tmp, temp, tmpdir;
        std::string directory;
    } cases[] = {
        {"/var/tmp", "/other", "/third", "/var/tmp/"},
        {"/var/tmp/", unset, unset, "/var/tmp/"},
        {unset, "/work/temp", "/third", "/work/temp/"},
        {unset, unset, "/run/user/1000", "/run/user/1000/"},
        {unset, unset, "/run/user/1000/", "/run/user/1000/"},
        // An empty value counts as none, as on MS-DOS, where it cannot be set.
        {"", "", "/third", "/third/"},
        {"", unset, "", ""},
        {unset, unset, unset, ""},
        {std::string(300, 'd'), unset, unset, std::string(256, 'd') + "/"},
        {unset, unset, std::string(300, 'e'), std::string(256, 'e') + "/"},
    };
    for (const Case& c : cases) {
        ScopedVariable tmp("TMP", c.tmp);
        ScopedVariable temp("TEMP", c.temp);
        ScopedVariable tmpdir("TMPDIR", c.tmpdir);
        EXPECT_EQ(defaultRunSettings().workDirectory, c.directory) << c.directory;
    }
}

}  // namespace
