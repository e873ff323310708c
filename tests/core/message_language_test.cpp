// The choice of the language from the locale variables.
#include "core/message_language.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace {

TEST(MessageLanguage, LocaleValues) {
    struct Case {
        const char* value;
        Language language;
    };
    const Case cases[] = {
        {"", Language::Japanese},
        {"C", Language::Japanese},
        {"C.UTF-8", Language::Japanese},
        {"C.utf8", Language::Japanese},
        {"POSIX", Language::Japanese},
        {"ja", Language::Japanese},
        {"ja_JP", Language::Japanese},
        {"ja_JP.UTF-8", Language::Japanese},
        {"ja_JP.eucJP@cjknarrow", Language::Japanese},
        {"ja:en", Language::Japanese},
        {":ja", Language::Japanese},  // an empty entry of a list is passed over
        {"en_US.UTF-8", Language::English},
        {"en", Language::English},
        {"de_DE@euro", Language::English},
        {"fr:ja", Language::English},  // the first entry counts
        {"jam", Language::English},    // not "ja"
        {"CA", Language::English},
        {"POSIXLY", Language::English},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(languageOfLocale(c.value), c.language);
    }
}

// The first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is set and not
// empty decides.
TEST(MessageLanguage, VariablesInTheirOrder) {
    struct Case {
        std::vector<std::string> set;  // "NAME=value"; the others unset
        Language language;
    };
    const Case cases[] = {
        {{}, Language::Japanese},
        {{"LANG=en_US.UTF-8"}, Language::English},
        {{"LANG=C.UTF-8"}, Language::Japanese},
        {{"LC_MESSAGES=en_GB", "LANG=ja_JP.UTF-8"}, Language::English},
        {{"LC_ALL=C", "LC_MESSAGES=en_GB"}, Language::Japanese},
        {{"LC_ALL=", "LANG=en_US"}, Language::English},  // empty counts as unset
        {{"LANGUAGE=en", "LC_ALL=ja_JP.UTF-8"}, Language::English},
        {{"LANGUAGE=ja", "LANG=en_US.UTF-8"}, Language::Japanese},
    };
    const char* const names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (const Case& c : cases) {
        for (const char* name : names) {
            ::unsetenv(name);
        }
        std::string shown;
        for (const std::string& entry : c.set) {
            const std::size_t eq = entry.find('=');
            ::setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
            shown += entry + " ";
        }
        SCOPED_TRACE(shown);
        EXPECT_EQ(languageFromEnvironment(), c.language);
    }
    for (const char* name : names) {
        ::unsetenv(name);
    }
}

// The check of the two message tables takes the printf conversions of both.
TEST(MessageLanguage, SameConversions) {
    EXPECT_TRUE(sameConversions("ファイル\"%s\"", "the file \"%s\""));
    EXPECT_TRUE(sameConversions("%ld件 %%", "%ld of them, 100%%"));
    EXPECT_FALSE(sameConversions("%.3d %s", "%s %d"));
    EXPECT_FALSE(sameConversions("%s", ""));
    EXPECT_FALSE(sameConversions("'%c'", "'%s'"));
    EXPECT_TRUE(sameConversions("%s%ld%s", "%s %ld %s"));
}

}  // namespace
