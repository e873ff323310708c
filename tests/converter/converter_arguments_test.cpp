// The converter's command line and the names it makes of its arguments.
#include "converter/converter_arguments.h"

#include <gtest/gtest.h>

using converter::completeFileName;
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
        {{"/home/x/song", "out"}, 1, "out.mml", ""},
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

TEST(ConverterArguments, NamesAreTakenFromTheCurrentDirectory) {
    struct Case {
        std::string argument;
        std::string name;
    };
    const Case cases[] = {
        {"song", "song.mml"},
        {"song.txt", "song.txt"},
        {"a:\\dir\\song.mml", "song.mml"},
        {"b:\\x", "x.mml"},
        {"dir/sub/song", "song.mml"},
        {"dir.d/song", "song.mml"},
        {"dir\\", ".mml"},
        // 0x95 0x5C is one Shift-JIS character whose second byte is a backslash.
        {"\x95\x5C.mml", "\x95\x5C.mml"},
        {"d\\\x95\x5C", "\x95\x5C.mml"},
        // The last byte of the UTF-8 character 月 looks like a lead byte.
        {"月/song", "song.mml"},
        {"\x95/x", "x.mml"},
        // Never cut into another name; the system refuses what is too long.
        {std::string(300, 'a'), std::string(300, 'a') + ".mml"},
        {std::string(251, 'a'), std::string(251, 'a') + ".mml"},
        {std::string(254, 'a') + "\x95\x5C", std::string(254, 'a') + "\x95\x5C.mml"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(completeFileName(c.argument), c.name) << c.argument;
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
