// Tests of path names: making them absolute, splitting and joining.
#include "platform/path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <climits>

namespace {

std::string currentDirectory() {
    std::array<char, PATH_MAX> buffer{};
    // Gives an empty string when the directory cannot be had; the caller asserts against that
    // before building expectations from it.
    return ::getcwd(buffer.data(), buffer.size()) != nullptr ? buffer.data() : "";
}

TEST(MakeAbsolute, NormalisesAbsolutePaths) {
    struct Case {
        const char* input;
        const char* expected;
    };
    // A parent step at the root stays at the root. A trailing slash is kept, so "/a/b/../" gives
    // "/a/" while "/a/b/.." gives "/a". Three dots are an ordinary name.
    const Case cases[] = {
        {"/a/b/../c", "/a/c"},    {"/a/./b//c", "/a/b/c"}, {"/..", "/"},
        {"/a/../..", "/"},        {"/a/b/", "/a/b/"},      {"/", "/"},
        {"//x///y", "/x/y"},      {"/a/b/..", "/a"},       {"/a/b/../", "/a/"},
        {"/a/.../b", "/a/.../b"}, {"/x/.", "/x"},
    };
    for (const Case& c : cases) {
        std::string result;
        ASSERT_TRUE(platform::makeAbsolute(c.input, result)) << c.input;
        EXPECT_EQ(result, c.expected) << c.input;
    }
}

TEST(MakeAbsolute, ResolvesAgainstTheCurrentDirectory) {
    const std::string cwd = currentDirectory();
    ASSERT_FALSE(cwd.empty());
    // Kept without a trailing slash, so that "/z" can be appended: "/home/u" gives "/home", and
    // "/home" gives an empty string, hence "/z". At the root the parent is the root again, which
    // is also written as empty.
    const std::string parent = cwd == "/" ? "" : cwd.substr(0, cwd.rfind('/'));
    struct Case {
        const char* input;
        std::string expected;
    };
    // At the root the directory is left out of the joined paths, which would otherwise start with
    // two slashes.
    const Case cases[] = {
        {"x/y", (cwd == "/" ? "" : cwd) + "/x/y"},
        {".", cwd},
        {"../z", parent + "/z"},
        {"song.mml", (cwd == "/" ? "" : cwd) + "/song.mml"},
    };
    for (const Case& c : cases) {
        std::string result;
        ASSERT_TRUE(platform::makeAbsolute(c.input, result)) << c.input;
        EXPECT_EQ(result, c.expected) << c.input;
    }
}

TEST(MakeAbsolute, KeepsToTheLimitOf260BytesWithTheTerminatingZero) {
    std::string result = "unchanged";
    // One slash and MaxPath - 2 = 258 letters make 259 bytes, so the terminating zero is the 260th
    // and just fits.
    const std::string longest = "/" + std::string(platform::MaxPath - 2, 'a');  // 259 bytes + zero
    ASSERT_TRUE(platform::makeAbsolute(longest, result));
    EXPECT_EQ(result, longest);

    result = "unchanged";
    // One byte more is refused, and the result keeps its earlier value, which is why it was set to
    // a marker first.
    EXPECT_FALSE(platform::makeAbsolute(longest + "b", result));
    EXPECT_EQ(result, "unchanged");

    // The limit applies to the normalised result, not to the input.
    const std::string shrinking = "/" + std::string(400, 'a') + "/../b";
    ASSERT_TRUE(platform::makeAbsolute(shrinking, result));
    EXPECT_EQ(result, "/b");

    // An empty path is an error and does not mean the current directory.
    EXPECT_FALSE(platform::makeAbsolute("", result));
}

TEST(SplitPath, SplitsAndJoinsBackToTheSamePath) {
    struct Case {
        const char* path;
        const char* directory;
        const char* baseName;
        const char* extension;
    };
    // The directory keeps its slash and the extension its dot. The last dot of the name starts the
    // extension unless only dots come before it: ".hidden.txt" gives ".txt", but ".cfg" and
    // "..cfg" have none. Dots in the directory do not count.
    const Case cases[] = {
        {"dir/song.mml", "dir/", "song", ".mml"},
        {"song", "", "song", ""},
        {"/abs/x.", "/abs/", "x", "."},
        {"a.b.c", "", "a.b", ".c"},
        {"dir.x/file", "dir.x/", "file", ""},
        {".cfg", "", ".cfg", ""},
        {"conf/.cfg", "conf/", ".cfg", ""},
        {"..cfg", "", "..cfg", ""},
        {"..", "", "..", ""},
        {"../x.mid", "../", "x", ".mid"},
        {"a..b", "", "a.", ".b"},
        {".hidden.txt", "", ".hidden", ".txt"},
        {"dir/", "dir/", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        platform::PathParts parts = platform::splitPath(c.path);
        EXPECT_EQ(parts.drive, "") << c.path;
        EXPECT_EQ(parts.directory, c.directory) << c.path;
        EXPECT_EQ(parts.baseName, c.baseName) << c.path;
        EXPECT_EQ(parts.extension, c.extension) << c.path;
        // Joining must lose nothing, which is why "x." has the extension "." and not an empty one.
        EXPECT_EQ(platform::joinPath(parts), c.path);
    }
}

TEST(JoinPath, AddsAMissingSeparatorAndDot) {
    // The braces fill drive, directory, base name and extension in that order. A separator or dot
    // is added only to a part that is not empty and lacks it.
    EXPECT_EQ(platform::joinPath({"", "dir", "song", "mid"}), "dir/song.mid");
    EXPECT_EQ(platform::joinPath({"", "dir/", "song", ".MID"}), "dir/song.MID");
    EXPECT_EQ(platform::joinPath({"", "", "song", ""}), "song");
}

TEST(ProgramPath, NamesThisTestProgram) {
    const std::string path = platform::programPath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), '/');
    // The expected name is that of the built test binary, so renaming the build target means
    // changing it here too.
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "test_platform");
}

}  // namespace
