// Both programs as a user of other command-line tools expects them: absolute
// names, --help and --version, NO_COLOR, TMPDIR, and what cmake --install
// puts where.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

namespace fs = std::filesystem;

const std::string OneNote = "P1: c4;\n";
const std::string Reading = "を読み込んでいます...";
const std::string ZarvoHelpEnd = "See zarvo(1) for the full description: man zarvo\n";
const std::string ZarvoizeUsage =
    "USAGE: ZARVOIZE SourceFileName DestinationFileName\n"
    "Refer to ZARVOIZE.DOC for further information.\n";
// --version names the licence, whose text stands in LICENSE.
const std::string LicenceLines =
    "Copyright (c) 2026 the zarvo authors\n"
    "MIT License: free to use, copy, change and pass on, without warranty;\n"
    "the full text is in the file LICENSE.\n";
const std::string ZarvoizeHelpEnd = "See zarvoize(1) for the full description: man zarvoize\n";
const std::string ZarvoizeBanner = "TevMML to ZarvoMML Converter << RIDOREVAV >> Version 0.00\n";

// Entries of env have the form NAME=value. The empty string passed before them is the program's
// standard input.
e2e::RunResult zarvo(const std::string& dir, const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {}) {
    return e2e::run(ZARVO_BINARY, args, dir, "", env);
}

// Every file below dir (not the directories), relative to it, sorted.
std::vector<std::string> filesBelow(const std::string& dir) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        if (!entry.is_directory()) {
            // Relative names let a test compare with a literal such as "songs/s.mml", whatever the
            // scratch directory is called.
            files.push_back(fs::relative(entry.path(), dir).string());
        }
    }
    // Directory iteration has no specified order, so without sorting a comparison with a fixed
    // list could fail by chance.
    std::sort(files.begin(), files.end());
    return files;
}

// Binary mode keeps the bytes as they are. A file that cannot be opened gives "" rather than an
// error, so a caller comparing contents has to rule out an empty result itself.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string withoutEscapeSequences(const std::string& text) {
    // Matches colour and style sequences, the ones ending in 'm': "\033[33mZarvo\033[0m" becomes
    // "Zarvo". Any other kind of sequence stays in the text and shows up as a difference in the
    // comparison.
    return std::regex_replace(text, std::regex("\033\\[[0-9;]*m"), "");
}

// The program's path along PATH, "" when there is none.
std::string findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string rest = path != nullptr ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        // Takes one entry per round. With "/usr/bin:/bin" the colon is at 8, giving "/usr/bin" and
        // leaving "/bin"; the next search finds none, so substr takes the whole rest and the
        // emptied rest ends the loop.
        const std::size_t colon = rest.find(':');
        const std::string directory = rest.substr(0, colon);
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
        const std::string candidate = directory + "/" + name;
        // An empty entry, as in "a::b", is skipped, since it would otherwise turn into a name
        // below the root.
        if (!directory.empty() && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return "";
}

// Runs with standard output on the file at outputPath and gives the status.
int runWithOutputTo(const std::string& binary, const std::vector<std::string>& args,
                    const std::string& dir, const std::string& outputPath) {
    return e2e::runPrepared(binary, args, [&] {
        // Opened without O_CREAT, so outputPath must exist already, and before the chdir, so a
        // relative path would not be looked up in dir.
        int out = ::open(outputPath.c_str(), O_WRONLY);
        // Opened for both directions because it serves as standard input, which ends at once, and
        // as standard error, whose text is dropped.
        int null = ::open("/dev/null", O_RDWR);
        if (out < 0 || null < 0 || ::chdir(dir.c_str()) != 0) {
            return false;
        }
        ::dup2(null, 0);
        ::dup2(out, 1);
        ::dup2(null, 2);
        return true;
    });
}

}  // namespace

// The current directory is a sibling of the songs directory, so a file written to the wrong one of
// the two shows up.
TEST(Conventions, AbsoluteFileNames) {
    ScratchDir dir;
    fs::create_directories(dir.file("songs"));
    fs::create_directories(dir.file("cwd"));
    const std::string source = dir.write("songs/s.mml", OneNote);
    const std::string cwd = dir.file("cwd");

    // Read from elsewhere, written beside the source.
    e2e::RunResult r = zarvo(cwd, {source});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(r.out.starts_with(source + Reading)) << r.out;
    // With no output name given, the source's name is kept and its extension replaced: s.mml gives
    // s.MID, in capitals.
    EXPECT_TRUE(e2e::midicsvReads(dir.file("songs/s.MID")));

    // A new file in an existing directory, given before the source.
    r = zarvo(cwd, {dir.file("songs/new.mid"), source});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(e2e::midicsvReads(dir.file("songs/new.mid")));
    // Both results go away so that the listing at the end can be expected to hold the source
    // alone.
    fs::remove(dir.file("songs/s.MID"));
    fs::remove(dir.file("songs/new.mid"));

    // Into directories that do not exist: a failure like that of a relative
    // name, and no file anywhere, neither there nor in the current directory.
    const std::string missing = dir.file("out/deeper/song.mid");
    r = zarvo(cwd, {source, missing});
    EXPECT_EQ(r.status, 255);
    EXPECT_TRUE(r.out.ends_with("[Error 002] ファイル\"" + missing + "\"をオープンできません\n"))
        << r.out;
    EXPECT_EQ(filesBelow(dir.path()), std::vector<std::string>{"songs/s.mml"});
}

// An absolute file name and an option both begin with a slash; these words must still be taken as
// options although absolute names are accepted.
TEST(Conventions, SlashWordsThatStayOptions) {
    ScratchDir dir;
    dir.write("s.mml", OneNote);
    e2e::RunResult r = zarvo(dir.path(), {"/D480", "s"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(e2e::decodeMidi(dir.read("s.MID")).division, 480);

    r = zarvo(dir.path(), {"/TM", "s"});
    EXPECT_EQ(r.status, 0) << r.out;
    // Only the start of the timing line is searched for, because a colour sequence comes between
    // it and the number of seconds.
    EXPECT_NE(r.out.find(">>変換に"), std::string::npos) << r.out;

    // The work directory /var/scratch/, not a file name below the root.
    if (fs::exists("/W") || fs::exists("/var/scratch")) {
        GTEST_SKIP() << "/W or /var/scratch exists here";
    }
    r = zarvo(dir.path(), {"/W/var/scratch", "s"});
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out, "[Error 005] テンポラリファイルを作成できません\n");
}

TEST(Conventions, HelpAndVersion) {
    ScratchDir dir;
    // --help begins with what a run without arguments shows, except that the
    // line of /MARK says, as the English summary does, that it has no effect.
    const std::string bareUsage = zarvo(dir.path(), {}).out;
    ASSERT_TRUE(bareUsage.starts_with("使用法：ZARVO [options] MMLファイル名")) << bareUsage;
    ASSERT_NE(bareUsage.find("\t/P   : % コマンド"), std::string::npos) << bareUsage;
    const std::string bareMark = "\t/MARK: Ｗｉｎｄｏｗｓ用のマークを付ける\n";
    const std::size_t markAt = bareUsage.find(bareMark);
    ASSERT_NE(markAt, std::string::npos) << bareUsage;
    std::string usage = bareUsage;
    usage.replace(markAt, bareMark.size(), "\t/MARK: 効果なし（互換のため受け付ける）\n");
    const std::string zarvoVersion = "zarvo 1.01\n" + LicenceLines;
    const std::string zarvoizeVersion = "zarvoize 0.00\n" + LicenceLines;
    struct Case {
        const char* binary;
        std::vector<std::string> args;
        std::string start, end;
    };
    const Case cases[] = {
        {ZARVO_BINARY, {"--help"}, usage, ZarvoHelpEnd},
        {ZARVO_BINARY, {"-h"}, usage, ZarvoHelpEnd},
        {ZARVO_BINARY, {"s", "-h"}, usage, ZarvoHelpEnd},
        {ZARVO_BINARY, {"s", "/D96", "--help", "--version"}, usage, ZarvoHelpEnd},
        {ZARVO_BINARY, {"--version"}, zarvoVersion, zarvoVersion},
        {ZARVO_BINARY, {"s", "--version", "--help"}, zarvoVersion, zarvoVersion},
        {ZARVOIZE_BINARY, {"--help"}, ZarvoizeUsage, ZarvoizeHelpEnd},
        {ZARVOIZE_BINARY, {"s", "out", "--help"}, ZarvoizeUsage, ZarvoizeHelpEnd},
        {ZARVOIZE_BINARY, {"--version"}, zarvoizeVersion, zarvoizeVersion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        ScratchDir run;
        run.write("s.mml", OneNote);
        e2e::RunResult r = e2e::run(c.binary, c.args, run.path());
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");  // no banner either
        EXPECT_TRUE(r.out.starts_with(c.start)) << r.out;
        EXPECT_TRUE(r.out.ends_with(c.end)) << r.out;
        if (c.start == usage) {
            EXPECT_GT(r.out.size(), usage.size());  // the English summary follows
            EXPECT_NE(r.out.find("  /I /E /EW /MARK  accepted, without effect\n"),
                      std::string::npos);
        }
        // Nothing is compiled or converted, and no work file is made.
        EXPECT_EQ(filesBelow(run.path()), std::vector<std::string>{"s.mml"});
    }
}

// Only the two long words are new: everything else keeps its meaning.
TEST(Conventions, WordsNearHelpKeepTheirMeaning) {
    struct Case {
        const char* binary;
        std::vector<std::string> args;
        int status;
        std::string out;  // "@" stands for the directory's path
    };
    const Case cases[] = {
        // -h alone is --help; other spellings stay options, and so invalid
        {ZARVO_BINARY,
         {"-H"},
         255,
         "[Warning 002] -H:無効なオプションです\n[Error 004] ファイル名が指定されていません\n"},
        {ZARVO_BINARY,
         {"/h"},
         255,
         "[Warning 002] /h:無効なオプションです\n[Error 004] ファイル名が指定されていません\n"},
        {ZARVO_BINARY,
         {"--", "--help"},
         255,
         "[Error 002] ファイル\"@/--help.MML\"をオープンできません\n@/--help.MML" + Reading},
        {ZARVOIZE_BINARY, {"-h"}, 1, ZarvoizeBanner + ZarvoizeUsage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        ScratchDir dir;
        e2e::RunResult r = e2e::run(c.binary, c.args, dir.path());
        std::string expected = c.out;
        for (std::size_t at; (at = expected.find('@')) != std::string::npos;) {
            expected.replace(at, 1, dir.path());
        }
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, expected);
    }
}

TEST(Conventions, HelpThatCannotBeWrittenIsAFailure) {
    // Writes to /dev/full fail as on a full disk. With buffered output such an error may appear
    // only at the flush, so a program that ignores the flush's result would report success.
    if (::access("/dev/full", W_OK) != 0) {
        GTEST_SKIP() << "no /dev/full";
    }
    ScratchDir dir;
    EXPECT_EQ(runWithOutputTo(ZARVO_BINARY, {"--help"}, dir.path(), "/dev/full"), 255);
    EXPECT_EQ(runWithOutputTo(ZARVO_BINARY, {"--version"}, dir.path(), "/dev/full"), 255);
    EXPECT_EQ(runWithOutputTo(ZARVOIZE_BINARY, {"--help"}, dir.path(), "/dev/full"), 1);
    EXPECT_EQ(runWithOutputTo(ZARVOIZE_BINARY, {"--version"}, dir.path(), "/dev/full"), 1);
}

// Every colour of the console (banner, highlight, include progress, timing)
// goes, and nothing else changes but the marker line under an excerpt.
TEST(Conventions, NoColorLeavesOutEveryEscapeSequence) {
    ScratchDir dir;
    dir.write("inc.mml", "P1: d4;\n");
    dir.write("bad.mml", "N:inc.mml;\nP1: c4;\nM: 900, c;\n");
    dir.write("good.mml", "N:inc.mml;\nP1: c4;\n");
    const std::regex timing(">>変換に[0-9]+秒かかりました<<\n");
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {{{"bad"}, 1}, {{"/TM", "good"}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        e2e::RunResult coloured = zarvo(dir.path(), c.args);
        e2e::RunResult plain = zarvo(dir.path(), c.args, {"NO_COLOR=1"});
        EXPECT_EQ(coloured.status, c.status);
        EXPECT_EQ(plain.status, c.status);
        ASSERT_NE(coloured.out.find("\033["), std::string::npos);
        ASSERT_NE(coloured.err.find("\033["), std::string::npos);
        EXPECT_EQ(plain.out.find('\033'), std::string::npos) << plain.out;
        EXPECT_EQ(plain.err.find('\033'), std::string::npos) << plain.err;
        // The seconds of the timing line may differ between the two runs; the
        // place of a report is marked under its excerpt instead of coloured.
        const std::regex marker("\n *\\^~*\n");
        EXPECT_EQ(std::regex_search(plain.out, marker), c.status != 0) << plain.out;
        EXPECT_EQ(std::regex_replace(std::regex_replace(plain.out, marker, "\n"), timing, "T"),
                  std::regex_replace(withoutEscapeSequences(coloured.out), timing, "T"));
        EXPECT_EQ(plain.err, withoutEscapeSequences(coloured.err));
    }
    e2e::RunResult r = zarvo(dir.path(), {"/TM", "good"}, {"NO_COLOR=1"});
    EXPECT_TRUE(std::regex_search(r.out, timing)) << r.out;
}

// Which directory is used shows when it cannot hold a work file (a plain
// file stands under its name): the run fails then, and succeeds when any of
// the others is unusable instead.
TEST(Conventions, WorkDirectoryFallsBackToTmpdir) {
    struct Program {
        const char* binary;
        std::vector<std::string> args;
        int failedStatus;
        std::string failure;  // what the output ends with
    };
    const Program programs[] = {
        {ZARVO_BINARY, {"s"}, 255, "[Error 005] テンポラリファイルを作成できません\n"},
        {ZARVOIZE_BINARY, {"s", "out"}, 1, "テンポラリファイルをオープンできません\n"},
    };
    struct Case {
        std::vector<std::string> env;  // "@" stands for the directory's path
        std::string workSubdirectory;  // "" for the current directory
    };
    const Case cases[] = {
        {{"TMP=", "TEMP=", "TMPDIR=@/t"}, "t"},       {{"TMP=", "TEMP=", "TMPDIR=@/t/"}, "t"},
        {{"TMP=@/a", "TEMP=@/b", "TMPDIR=@/t"}, "a"}, {{"TMP=", "TEMP=@/b", "TMPDIR=@/t"}, "b"},
        {{"TMP=", "TEMP=", "TMPDIR="}, ""},
    };
    const std::vector<std::string> subdirectories = {"a", "b", "t"};
    for (const Program& p : programs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.binary) + " " + c.env.back());
            ScratchDir dir;
            dir.write("s.mml", OneNote);
            std::vector<std::string> env;
            for (std::string entry : c.env) {
                if (const auto at = entry.find('@'); at != std::string::npos) {
                    entry.replace(at, 1, dir.path());
                }
                env.push_back(entry);
            }
            // Each of a, b and t a directory or a plain file.
            auto arrange = [&](const std::string& plain) {
                for (const std::string& sub : subdirectories) {
                    fs::remove_all(dir.file(sub));
                    if (sub == plain || (plain == "*" && sub != c.workSubdirectory)) {
                        dir.write(sub, "no directory");
                    } else {
                        fs::create_directory(dir.file(sub));
                    }
                }
                fs::remove(dir.file("out.mml"));
            };
            if (!c.workSubdirectory.empty()) {
                arrange(c.workSubdirectory);
                e2e::RunResult r = e2e::run(p.binary, p.args, dir.path(), "", env);
                EXPECT_EQ(r.status, p.failedStatus) << r.out;
                EXPECT_TRUE(r.out.ends_with(p.failure)) << r.out;
            }
            arrange("*");
            e2e::RunResult r = e2e::run(p.binary, p.args, dir.path(), "", env);
            EXPECT_EQ(r.status, 0) << r.out;
            if (!c.workSubdirectory.empty()) {
                EXPECT_TRUE(fs::is_empty(dir.file(c.workSubdirectory)));
            }
        }
    }
}

TEST(Conventions, InstallIntoAPrefix) {
    ScratchDir prefix;
    e2e::RunResult r = e2e::run(
        CMAKE_PROGRAM, {"--install", ZARVO_BUILD_DIR, "--prefix", prefix.path()}, prefix.path());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::vector<std::string> installed = filesBelow(prefix.path());
    struct Installed {
        std::string path;  // below the prefix
        std::string from;  // in the source tree, "" for a program
    };
    const Installed files[] = {
        {"bin/zarvo", ""},
        {"bin/zarvoize", ""},
        {"share/man/man1/zarvo.1", "docs/zarvo.1"},
        {"share/man/man1/zarvoize.1", "docs/zarvoize.1"},
        {"share/doc/zarvo/README.md", "README.md"},
        {"share/doc/zarvo/LICENSE", "LICENSE"},
        {"share/doc/zarvo/ZARVOIZE.DOC", "docs/ZARVOIZE.DOC"},
        {"share/doc/zarvo/band-roll.svg", "docs/band-roll.svg"},
        {"share/doc/zarvo/examples/band.mml", "examples/band.mml"},
        {"share/doc/zarvo/examples/README.md", "examples/README.md"},
        {"share/bash-completion/completions/zarvo", "completion/zarvo.bash"},
        {"share/bash-completion/completions/zarvoize", "completion/zarvo.bash"},
        {"bin/zarvo-lsp", ""},
        {"share/man/man1/zarvo-lsp.1", "docs/zarvo-lsp.1"},
        {"share/vim/vimfiles/syntax/mml.vim", "editors/vim/syntax/mml.vim"},
        {"share/vim/vimfiles/ftdetect/mml.vim", "editors/vim/ftdetect/mml.vim"},
        {"share/vim/vimfiles/ftplugin/mml.vim", "editors/vim/ftplugin/mml.vim"},
        {"share/zarvo/vscode/package.json", "editors/vscode/package.json"},
        {"share/zarvo/vscode/syntaxes/mml.tmLanguage.json",
         "editors/vscode/syntaxes/mml.tmLanguage.json"},
    };
    for (const Installed& f : files) {
        SCOPED_TRACE(f.path);
        EXPECT_NE(std::find(installed.begin(), installed.end(), f.path), installed.end());
        if (f.from.empty()) {
            EXPECT_EQ(::access(prefix.file(f.path).c_str(), X_OK), 0);
        } else {
            const std::string original = fileBytes(std::string(ZARVO_SOURCE_DIR) + "/" + f.from);
            EXPECT_FALSE(original.empty());
            EXPECT_EQ(prefix.read(f.path), original);
        }
    }

    // The extension folder is installed without the packages and the tests
    // of a developer's checkout.
    for (const std::string& path : installed) {
        EXPECT_EQ(path.rfind("share/zarvo/vscode/node_modules/", 0), std::string::npos) << path;
        EXPECT_EQ(path.rfind("share/zarvo/vscode/tests/", 0), std::string::npos) << path;
    }

    // The installed programs run, and the converter points to its installed
    // reference.
    r = e2e::run(prefix.file("bin/zarvo"), {"--version"}, prefix.path());
    EXPECT_EQ(r.out, "zarvo 1.01\n" + LicenceLines);
    r = e2e::run(prefix.file("bin/zarvoize"), {"--help"}, prefix.path());
    EXPECT_NE(r.out.find("\nZARVOIZE.DOC: " + prefix.file("share/doc/zarvo/ZARVOIZE.DOC") + "\n"),
              std::string::npos)
        << r.out;
    ScratchDir songs;
    songs.write("s.mml", OneNote);
    r = e2e::run(prefix.file("bin/zarvo"), {"s"}, songs.path());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(e2e::midicsvReads(songs.file("s.MID")));
}

TEST(Conventions, ManualPagesFormatWithoutWarnings) {
    const std::string man = findOnPath("man");
    if (man.empty()) {
        GTEST_SKIP() << "man is not installed";
    }
    ScratchDir dir;
    for (const std::string page : {"zarvo", "zarvoize", "zarvo-lsp"}) {
        SCOPED_TRACE(page);
        const std::string path = std::string(ZARVO_SOURCE_DIR) + "/docs/" + page + ".1";
        e2e::RunResult r =
            e2e::run(man, {"--warnings", "-l", path}, dir.path(), "", {"LC_ALL=C", "MANPAGER=cat"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(std::regex_search(r.out, std::regex("NAME\n +" + page + " +- "))) << r.out;
        EXPECT_NE(r.out.find("--version"), std::string::npos);
    }
}

namespace {

// The README's "Not root?" paragraph names every package that the scripts
// install for root, so that a user without root can install them first.
TEST(Conventions, ReadmeNamesEveryPackageTheScriptsInstall) {
    const std::string readme = fileBytes(std::string(ZARVO_SOURCE_DIR) + "/README.md");
    const std::size_t start = readme.find("Not root?");
    ASSERT_NE(start, std::string::npos);
    const std::string paragraph = readme.substr(start, readme.find("\n\n", start) - start);
    std::vector<std::string> packages;
    const std::regex added(R"(need="\$need ([a-z0-9.+-]+)\")");
    const std::regex listed(R"(apt-get install -y -qq ([a-z0-9.+ -]+)\n)");
    for (const char* script : {"/scripts/test.sh", "/scripts/demo.sh", "/scripts/build_site.sh"}) {
        const std::string text = fileBytes(std::string(ZARVO_SOURCE_DIR) + script);
        for (std::sregex_iterator m(text.begin(), text.end(), added), end; m != end; ++m) {
            packages.push_back((*m)[1]);
        }
        for (std::sregex_iterator m(text.begin(), text.end(), listed), end; m != end; ++m) {
            std::istringstream words((*m)[1]);
            for (std::string word; words >> word;) {
                packages.push_back(word);
            }
        }
    }
    ASSERT_FALSE(packages.empty());
    for (const std::string& package : packages) {
        bool named = false;
        for (const char* before : {" ", "`"}) {
            for (const char* after : {" ", "`"}) {
                named = named || paragraph.find(before + package + after) != std::string::npos;
            }
        }
        EXPECT_TRUE(named) << package;
    }
}

}  // namespace

// The first work file is made in the directory that pass 1 starts with; an
// O statement may name another for the rest of the run, where pass 2's store
// cannot be made. That ends the run as a refused first work file does, with
// everything pass 2 had built let go of first, and nothing left behind.
TEST(Conventions, AStoreWorkFileRefusedMidRunEndsWithStatus255) {
    ScratchDir dir;
    dir.write("s.mml", "O: /W" + dir.file("nowhere") + ";\nP1: c;\n");
    const e2e::RunResult r = zarvo(dir.path(), {"s.mml"});
    EXPECT_EQ(r.status, 255);
    EXPECT_TRUE(r.out.ends_with("[Error 005] テンポラリファイルを作成できません\n")) << r.out;
    EXPECT_EQ(e2e::directoryEntries(dir.path()), std::set<std::string>{"s.mml"});
}
