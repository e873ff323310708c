// Whole program: the reports that docs/messages.md shows for its example
// song are what the program prints for it now, in each display, run where
// the song lies in /home/me/songs.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/docs_output.h"
#include "e2e/e2e_support.h"
#include "support/text_files.h"

namespace {

using e2e::asShown;

const std::string Song = "P: c o10 d;\n";

struct Display {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    // Where the shown report starts in the program's output; it runs to the
    // end of the line that holds the message's code.
    const char* from;
};

TEST(DocsMessages, TheReportsShownAreTheProgramsOwn) {
    const std::string document = readFile(std::string(ZARVO_SOURCE_DIR) + "/docs/messages.md");
    const std::vector<Display> displays = {
        {"coloured", {"song.mml"}, {}, "\n/home/me/songs/song.mml(1)\n"},
        {"NO_COLOR", {"song.mml"}, {"NO_COLOR=1"}, "\n/home/me/songs/song.mml(1)\n"},
        {"gcc", {"--message-format=gcc", "song.mml"}, {}, "/home/me/songs/song.mml:"},
        {"json", {"--message-format=json", "song.mml"}, {}, "{"},
    };
    for (const Display& d : displays) {
        ScratchDir dir;
        dir.write("song.mml", Song);
        const e2e::RunResult r = e2e::run(ZARVO_BINARY, d.args, dir.path(), "", d.env);
        EXPECT_EQ(r.status, 2) << d.name;
        const std::string out = asShown(r.out, dir);
        const std::size_t start = out.find(d.from);
        ASSERT_NE(start, std::string::npos) << d.name << ":\n" << out;
        const std::size_t code = out.find("20", start);
        ASSERT_NE(code, std::string::npos) << d.name << ":\n" << out;
        std::string shown = out.substr(start, out.find('\n', code) + 1 - start);
        // The document shows the highlight as plain text.
        for (const std::string colour : {"\x1b[45m", "\x1b[0m"}) {
            for (std::size_t at = shown.find(colour); at != std::string::npos;
                 at = shown.find(colour)) {
                shown.erase(at, colour.size());
            }
        }
        EXPECT_NE(document.find(shown), std::string::npos)
            << d.name << ": docs/messages.md does not show\n"
            << shown;
    }
}

}  // namespace
