// Whole program: the listing and the piano roll that the reference shows in
// "Listening and looking" are what the program makes of the example songs
// now, run where the songs lie in /home/me/songs.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "e2e/docs_output.h"
#include "e2e/e2e_support.h"
#include "support/text_files.h"

namespace {

using e2e::asShown;

// What the program makes of the example song in a directory of its own.
std::string runOnExample(const std::string& song, const std::vector<std::string>& args,
                         const std::string& picture = "") {
    ScratchDir dir;
    dir.write(song, readFile(std::string(ZARVO_SOURCE_DIR) + "/examples/" + song));
    const e2e::RunResult r = e2e::run(ZARVO_BINARY, args, dir.path());
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    return asShown(picture.empty() ? r.out : dir.read(picture), dir);
}

TEST(DocsListening, TheListingShownIsTheProgramsOwn) {
    const std::string document = readFile(std::string(ZARVO_SOURCE_DIR) + "/docs/mml.md");
    const std::string fence = "```listing hello.mml\n";
    const std::size_t start = document.find(fence);
    ASSERT_NE(start, std::string::npos);
    const std::size_t end = document.find("```\n", start + fence.size());
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(document.substr(start + fence.size(), end - start - fence.size()),
              runOnExample("hello.mml", {"--events", "hello.mml"}));
}

TEST(DocsListening, ThePianoRollShownIsTheProgramsOwn) {
    const std::string document = readFile(std::string(ZARVO_SOURCE_DIR) + "/docs/mml.md");
    EXPECT_NE(document.find("](band-roll.svg)"), std::string::npos);
    EXPECT_EQ(readFile(std::string(ZARVO_SOURCE_DIR) + "/docs/band-roll.svg"),
              runOnExample("band.mml", {"--roll", "band.svg", "band.mml"}, "band.svg"));
}

}  // namespace
