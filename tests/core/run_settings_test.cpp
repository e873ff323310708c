// The defaults of a run: option values, the SSG message and the work
// directory taken from TMP or TEMP.
#include "core/run_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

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
    EXPECT_EQ(s.passNumber, 0);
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

TEST(RunSettingsTest, WorkDirectoryFromTheEnvironment) {
    struct Case {
        std::optional<std::string> tmp, temp;
        std::string directory;
    } cases[] = {
        {"/var/tmp", "/other", "/var/tmp/"},
        {"/var/tmp/", std::nullopt, "/var/tmp/"},
        {std::nullopt, "/work/temp", "/work/temp/"},
        {std::nullopt, std::nullopt, ""},
        {std::string(300, 'd'), std::nullopt, std::string(256, 'd') + "/"},
    };
    for (const Case& c : cases) {
        ScopedVariable tmp("TMP", c.tmp);
        ScopedVariable temp("TEMP", c.temp);
        EXPECT_EQ(defaultRunSettings().workDirectory, c.directory);
    }
}

}  // namespace
