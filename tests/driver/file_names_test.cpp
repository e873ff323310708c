// Completing the source and output names to absolute paths.
#include "driver/file_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "driver_test_support.h"

namespace {

// Puts a source and an output name into the global run settings, has deriveFileNames complete them
// in place, and checks the resulting paths, the printed text and the last error code. Since the
// names come back through the same two settings, a further run needs them set again. Expected
// paths may start with a placeholder that is resolved only when compared, so the table holds
// wherever the test is started.
struct NameCase {
    const char* source;
    const char* output;
    std::string expectedSource;  // "@" stands for the current directory
    std::string expectedOutput;
};

// Only a leading "@" is replaced; absolute paths pass through unchanged.
std::string inCurrentDirectory(std::string path) {
    if (path.starts_with("@")) {
        path.replace(0, 1, std::filesystem::current_path().string());
    }
    return path;
}

std::string derive(bool& ok) {
    ::testing::internal::CaptureStdout();
    ok = deriveFileNames();
    std::fflush(stdout);
    return ::testing::internal::GetCapturedStdout();
}

class FileNamesTest : public DriverTest {};

TEST_F(FileNamesTest, CompletedNames) {
    // A trailing dot means no extension, so "song." becomes "song", while a leading dot starts
    // none, so ".cfg" gets .MML appended. A relative output is completed from the current
    // directory even if the source lies elsewhere.
    const NameCase cases[] = {
        {"song", "", "@/song.MML", "@/song.MID"},
        {"song.", "", "@/song", "@/song.MID"},
        {"song.txt", "", "@/song.txt", "@/song.MID"},
        {"/music/a/../b/song.mml", "", "/music/b/song.mml", "/music/b/song.MID"},
        {"/music/song", "out.mid", "/music/song.MML", "@/out.mid"},
        {"/music/song", "/x/y/OUT.STD", "/music/song.MML", "/x/y/OUT.STD"},
        {"/music/.cfg", "", "/music/.cfg.MML", "/music/.cfg.MID"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.source);
        resetRunSettings();
        runSettings.sourceName = c.source;
        runSettings.outputName = c.output;
        bool ok = false;
        EXPECT_EQ(derive(ok), "");
        EXPECT_TRUE(ok);
        EXPECT_EQ(runSettings.sourceName, inCurrentDirectory(c.expectedSource));
        EXPECT_EQ(runSettings.outputName, inCurrentDirectory(c.expectedOutput));
        EXPECT_EQ(runState.lastErrorCode, 0);
    }
}

TEST_F(FileNamesTest, MissingSourceName) {
    runSettings.outputName = "out.mid";
    bool ok = true;
    EXPECT_EQ(derive(ok), "[Error 004] ファイル名が指定されていません\n");
    EXPECT_FALSE(ok);
    EXPECT_EQ(runState.lastErrorCode, 4);
}

TEST_F(FileNamesTest, NamesThatDoNotFitAreInvalid) {
    const std::string tooLong(259, 'a');  // fits alone, but not behind the current directory
    const std::string noRoomForExtension = "/" + std::string(256, 'b');
    const std::string fits = "/" + std::string(254, 'c');
    struct Case {
        std::string source, output, printedName;
    } cases[] = {
        {tooLong, "", tooLong},
        {noRoomForExtension, "", noRoomForExtension},
        {"/music/song", tooLong + ".mid", tooLong + ".mid"},
    };
    for (const Case& c : cases) {
        resetRunSettings();
        // The case before left 3 here, which would satisfy the last check even if this run
        // recorded nothing.
        runState.lastErrorCode = 0;
        runSettings.sourceName = c.source;
        runSettings.outputName = c.output;
        bool ok = true;
        // The message quotes the refused name as given, without the directory put before it.
        EXPECT_EQ(derive(ok), "[Error 003] ファイル名\"" + c.printedName + "\"が無効です\n");
        EXPECT_FALSE(ok);
        EXPECT_EQ(runState.lastErrorCode, 3);
    }

    // Drops the overlong output name of the last case, so that the output is derived from the
    // source again.
    resetRunSettings();
    runSettings.sourceName = fits;
    bool ok = false;
    derive(ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(runSettings.sourceName, fits + ".MML");
    // 255 characters plus ".MID" make 259, which is accepted; the refused name above would reach
    // 257 + 4 = 261.
    EXPECT_EQ(runSettings.outputName.size(), 259u);
}

}  // namespace
