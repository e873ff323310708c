// The bash completion of both programs, driven as bash drives it: the words
// of the command line in COMP_WORDS, the cursor's word in COMP_CWORD, and the
// completion function registered for the program called.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

const std::string Script = std::string(ZARVO_SOURCE_DIR) + "/completion/zarvo.bash";

std::string quoted(const std::string& word) {
    std::string text = "'";
    for (char c : word) {
        text += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return text + "'";
}

// The replies, sorted, one a line; the function is the one that `complete`
// registered for the program's name, called with the arguments bash gives it
// (the command as typed, the word being completed, the word before it), so
// the registration is tested as well. words[0] may be a path to the program.
std::string complete(const std::string& dir, const std::vector<std::string>& words) {
    std::string script = "source " + quoted(Script) + " || exit 9\nCOMP_WORDS=(";
    for (const std::string& w : words) {
        script += quoted(w) + " ";
    }
    const std::string name = words[0].substr(words[0].rfind('/') + 1);
    script += ")\nCOMP_CWORD=" + std::to_string(words.size() - 1) + "\nregistered=$(complete -p " +
              quoted(name) +
              ") || exit 8\n"
              "function=${registered#*-F }; function=${function%% *}\n"
              "\"$function\" \"${COMP_WORDS[0]}\" \"${COMP_WORDS[COMP_CWORD]}\" "
              "\"${COMP_WORDS[COMP_CWORD-1]}\" || exit 7\n"
              "((${#COMPREPLY[@]} == 0)) || printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort\n";
    const e2e::RunResult r = e2e::run("/bin/bash", {"--norc", "-c", script}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return r.out;
}

}  // namespace

TEST(Completion, OptionsAndFileNamesOfBothPrograms) {
    ScratchDir dir;
    for (const char* name : {"song.mml", "LOUD.MML", "take.mid", "old.STD", "notes.txt",
                             "songs/inner.mml", "songs/inner.mid"}) {
        if (std::string(name).starts_with("songs/")) {
            ::mkdir(dir.file("songs").c_str(), 0755);
        }
        dir.write(name, "");
    }
    struct Case {
        std::vector<std::string> words;  // the last is the word being completed
        std::string replies;
    };
    const Case cases[] = {
        // The source: MML files in any letter case, and directories to go into.
        {{"zarvo", ""}, "LOUD.MML\nsong.mml\nsongs\n"},
        {{"zarvo", "so"}, "song.mml\nsongs\n"},
        {{"zarvo", "songs/"}, "songs/inner.mml\n"},
        // After the source (options do not count) the output: MIDI files.
        {{"zarvo", "song.mml", ""}, "old.STD\nsongs\ntake.mid\n"},
        {{"zarvo", "/D480", "-F0", "song.mml", "t"}, "take.mid\n"},
        {{"zarvo", "/D480", ""}, "LOUD.MML\nsong.mml\nsongs\n"},
        // After "--" a word like an option is a file name.
        {{"zarvo", "--", "-odd.mml", ""}, "old.STD\nsongs\ntake.mid\n"},
        // Options in both signs and either letter case.
        {{"zarvo", "/T"}, "/TC\n/TM\n/TP\n/TT\n"},
        {{"zarvo", "-r"}, "-RM\n-RS\n-RX\n"},
        {{"zarvo", "/MA"}, "/MARK\n"},
        // The converter: MML files for both names, and only long options (from
        // a program that cannot be asked here, so the two every one has).
        {{"zarvoize", ""}, "LOUD.MML\nsong.mml\nsongs\n"},
        {{"zarvoize", "song.mml", "s"}, "song.mml\nsongs\n"},
        {{"none/zarvoize", "--v"}, "--version\n"},
        {{"none/zarvoize", "-"}, "--help\n--version\n"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& w : c.words) {
            line += w + " ";
        }
        SCOPED_TRACE(line);
        EXPECT_EQ(complete(dir.path(), c.words), c.replies);
    }
}

// A word starting with '/' may be an absolute name as well as an option.
TEST(Completion, AbsoluteNamesBesideOptions) {
    ScratchDir dir;
    dir.write("abs.mml", "");
    dir.write("abs.mid", "");
    EXPECT_EQ(complete(dir.path(), {"zarvo", dir.file("ab")}), dir.file("abs.mml") + "\n");
    EXPECT_EQ(complete(dir.path(), {"zarvo", "x.mml", dir.file("ab")}), dir.file("abs.mid") + "\n");
    EXPECT_EQ(complete(dir.path(), {"zarvoize", dir.file("ab")}), dir.file("abs.mml") + "\n");
}

// The long options are the ones the program's --help lists, so that an option
// the program learns is offered at once, with the values it shows after "="
// and the file it shows after the option; a program that cannot be asked gets
// --help and --version.
TEST(Completion, LongOptionsComeFromTheProgramsHelp) {
    ScratchDir dir;
    ::mkdir(dir.file("bin").c_str(), 0755);
    dir.write("bin/zarvo",
              "#!/bin/sh\n"
              "echo 'Options: --quiet     say less'\n"
              "echo '  --lang=LANG  English or Japanese; --quiet again, --help, *'\n"
              "echo '  --format=text  --format=json  how reports look'\n"
              "echo '  --draw FILE.svg  a picture of the song'\n");
    ::chmod(dir.file("bin/zarvo").c_str(), 0755);
    for (const char* name : {"song.mml", "roll.svg", "take.midi", "notes.txt"}) {
        dir.write(name, "");
    }
    const std::string fake = dir.file("bin/zarvo");
    struct Case {
        std::vector<std::string> words;  // after the program; the last is completed
        std::string replies;
    };
    const Case cases[] = {
        {{"--"}, "--\n--draw\n--format=\n--help\n--lang=\n--quiet\n"},
        {{"--l"}, "--lang=\n"},
        // bash splits --format=j into --format, = and j; right after the "="
        // the word completed is the "=".
        {{"--format", "="}, "json\ntext\n"},
        {{"--format", "=", "j"}, "json\n"},
        {{"--lang", "=", ""}, ""},
        // Where "=" does not break words.
        {{"--format=t"}, "--format=text\n"},
        // The file after --draw, and neither it nor a value counts as the source.
        {{"--draw", ""}, "bin\nroll.svg\n"},
        {{"--draw", "roll.svg", ""}, "bin\nsong.mml\n"},
        {{"--format", "=", "json", ""}, "bin\nsong.mml\n"},
        {{"--format", "=", "json", "song.mml", "t"}, "take.midi\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = {fake};
        words.insert(words.end(), c.words.begin(), c.words.end());
        std::string line;
        for (const std::string& w : c.words) {
            line += w + " ";
        }
        SCOPED_TRACE(line);
        EXPECT_EQ(complete(dir.path(), words), c.replies);
    }
    EXPECT_EQ(complete(dir.path(), {dir.file("none/zarvo"), "--"}), "--\n--help\n--version\n");
    EXPECT_EQ(complete(dir.path(), {dir.file("bin/none/zarvoize"), "-"}), "--help\n--version\n");

    // The real programs: each long option of their --help is offered.
    for (const char* program : {ZARVO_BINARY, ZARVOIZE_BINARY}) {
        SCOPED_TRACE(program);
        const e2e::RunResult help = e2e::run(program, {"--help"}, dir.path());
        ASSERT_EQ(help.status, 0);
        const std::string offered = complete(dir.path(), {program, "--"});
        std::size_t at = 0;
        int listed = 0;
        while ((at = help.out.find("  --", at)) != std::string::npos) {
            at += 2;
            std::size_t end = at + 2;
            while (
                end < help.out.size() &&
                (std::isalnum(static_cast<unsigned char>(help.out[end])) || help.out[end] == '-')) {
                ++end;
            }
            if (end == at + 2) {
                continue;  // the lone "--"
            }
            const std::string option = help.out.substr(at, end - at);
            const bool takesValue = end < help.out.size() && help.out[end] == '=';
            EXPECT_NE(offered.find(option + (takesValue ? "=\n" : "\n")), std::string::npos)
                << option;
            ++listed;
        }
        EXPECT_GE(listed, 2);  // --help and --version at least
    }
}
