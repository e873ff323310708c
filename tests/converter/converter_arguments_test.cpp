// The converter's command line and the names it makes of its arguments.
#include "converter/converter_arguments.h"

#include <gtest/gtest.h>

using converter::completeFileName;
using converter::namesAFile;
using converter::readConverterArguments;
using converter::sameFileName;

TEST(ConverterArguments, OptionsAndMidiFilesArePassedOver) {
    struct Case {
        std::vector<std::string_view> arguments;
        int count;
        const char* source;
        const char* destination;
    };
    const Case cases[] = {
        {{}, 0, "", ""},
        {{"song"}, 1, "song.mml", ""},
        {{"song.mml", "song.MID", "out.mml", "/X"}, 2, "song.mml", "out.mml"},
        {{"-q", "a.std", "b.Mff", "song", "out"}, 2, "song.mml", "out.mml"},
        // An absolute name holds a further '/'; an option never does.
        {{"/home/x/song", "out"}, 2, "/home/x/song.mml", "out.mml"},
        {{"/D480", "/W/tmp/x", "a", "b"}, 3, "/W/tmp/x.mml", "a.mml"},
        {{".mid", "mid"}, 1, "mid.mml", ""},
        {{"mid", "a", "b", "c"}, 3, "mid.mml", "a.mml"},
    };
    for (const Case& c : cases) {
        const auto names = readConverterArguments(c.arguments);
        EXPECT_EQ(names.fileNameCount, c.count);
        EXPECT_EQ(names.sourceName, c.source);
        EXPECT_EQ(names.destinationName, c.destination);
    }
}

TEST(ConverterArguments, NamesKeepTheirDirectories) {
    struct Case {
        std::string argument;
        std::string name;
    };
    const Case cases[] = {
        {"song", "song.mml"},
        {"song.txt", "song.txt"},
        {"dir/sub/song", "dir/sub/song.mml"},
        {"/abs/song", "/abs/song.mml"},
        {"../up/song.v2", "../up/song.v2"},
        // Only the last component decides whether ".mml" is added.
        {"dir.d/song", "dir.d/song.mml"},
        {"dir/", "dir/"},
        {"dir/..", "dir/.."},
        // A backslash is a letter of the name here.
        {"a:\\dir\\song.mml", "a:\\dir\\song.mml"},
        {"b:\\x", "b:\\x.mml"},
        // 0x95 0x5C is one Shift-JIS character whose second byte is a backslash.
        {"\x95\x5C.mml", "\x95\x5C.mml"},
        {"月/song", "月/song.mml"},
        // Never cut into another name; the system refuses what is too long.
        {std::string(300, 'a'), std::string(300, 'a') + ".mml"},
        {std::string(251, 'a'), std::string(251, 'a') + ".mml"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(completeFileName(c.argument), c.name) << c.argument;
    }
}

TEST(ConverterArguments, NamesOfDirectoriesAreNoFileNames) {
    struct Case {
        std::string name;
        bool usable;
    };
    const Case cases[] = {
        {"song.mml", true}, {"dir/song.mml", true}, {"/abs/.song", true}, {"a..b", true},
        {"dir/", false},    {"/", false},           {".", false},         {"..", false},
        {"dir/.", false},   {"dir/..", false},      {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(namesAFile(c.name), c.usable) << c.name;
    }
}

TEST(ConverterArguments, SameNameIgnoresAsciiCase) {
    EXPECT_TRUE(sameFileName("SONG.MML", "song.mml"));
    EXPECT_TRUE(sameFileName("a.mml", "a.mml"));
    EXPECT_FALSE(sameFileName("a.mml", "b.mml"));
    EXPECT_FALSE(sameFileName("a.mml", "a.mm"));
    // The second bytes of these Shift-JIS characters differ only in case.
    EXPECT_FALSE(sameFileName("\x83\x41.mml", "\x83\x61.mml"));
    EXPECT_TRUE(sameFileName("\x83\x41.MML", "\x83\x41.mml"));
}
