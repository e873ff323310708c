// Whole-program cases of --play: the player chosen from what is on PATH (here
// stand-ins that record the words they were started with and keep a copy of
// the file they were given), the message when there is none, and the
// temporary song gone however the run ends, Ctrl-C included.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/text_files.h"

namespace {

const std::string Song = "P: T120 @1 o4 l4 c d e ;\n";

// A player that writes its words, one a line, into NAME.args and copies its
// last word (the file to play) to played.mid. Only absolute commands: PATH
// holds nothing but the stand-ins.
std::string recordingPlayer(const std::string& name, const std::string& dir) {
    return "#!/bin/sh\n"
           "for word in \"$@\"; do printf '%s\\n' \"$word\"; done > '" +
           dir + "/" + name +
           ".args'\n"
           "eval last=\\${$#}\n"
           "/bin/cp \"$last\" '" +
           dir + "/played.mid'\n";
}

void install(const ScratchDir& dir, const std::string& name, const std::string& script) {
    ::mkdir(dir.file("bin").c_str(), 0755);
    dir.write("bin/" + name, script);
    ::chmod(dir.file("bin/" + name).c_str(), 0755);
}

const std::string NoPlayer =
    "zarvo: no MIDI player was found: install FluidSynth and a General MIDI sound font "
    "(apt-get install fluidsynth fluid-soundfont-gm, or timgm6mb-soundfont in place of "
    "fluid-soundfont-gm), or TiMidity (apt-get install timidity)\n";
const std::string NoSoundFont =
    "zarvo: fluidsynth has no General MIDI sound font: install one (apt-get install "
    "fluid-soundfont-gm, or timgm6mb-soundfont), set ZARVO_SOUNDFONT to a .sf2 file, or "
    "install TiMidity (apt-get install timidity)\n";

TEST(PlayProgram, ThePlayerFoundOnPathGetsTheCompiledSong) {
    struct Case {
        std::string name;
        std::vector<std::string> players;  // stand-ins installed
        bool soundFont;                    // ZARVO_SOUNDFONT names a file
        std::string chosen;                // "" when none may be run
        std::string message;               // the end of standard error
    };
    const std::vector<Case> cases = {
        {"fluidsynth with a sound font", {"fluidsynth", "timidity"}, true, "fluidsynth", ""},
        {"fluidsynth without one: TiMidity", {"fluidsynth", "timidity"}, false, "timidity", ""},
        {"TiMidity alone", {"timidity"}, true, "timidity", ""},
        {"fluidsynth without a sound font alone", {"fluidsynth"}, false, "", NoSoundFont},
        {"no player", {}, true, "", NoPlayer},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.write("song.mml", Song);
        dir.write("font.sf2", "RIFF");
        install(dir, "placeholder", "");
        for (const std::string& player : c.players) {
            install(dir, player, recordingPlayer(player, dir.path()));
        }
        const std::string font = dir.file(c.soundFont ? "font.sf2" : "missing.sf2");
        const e2e::RunResult r = e2e::run(ZARVO_BINARY, {"--play", "song.mml"}, dir.path(), "",
                                          {"PATH=" + dir.file("bin"), "ZARVO_SOUNDFONT=" + font});
        std::set<std::string> left = e2e::directoryEntries(dir.path());
        if (c.chosen.empty()) {
            EXPECT_EQ(r.status, 255) << c.name;
            ASSERT_GE(r.err.size(), c.message.size()) << c.name;
            EXPECT_EQ(r.err.substr(r.err.size() - c.message.size()), c.message) << c.name;
            EXPECT_EQ(left, (std::set<std::string>{"bin", "font.sf2", "song.mml"})) << c.name;
            continue;
        }
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find("zarvo: playing through " + dir.file("bin/" + c.chosen) +
                             " (Ctrl-C stops)\n"),
                  std::string::npos)
            << c.name << "\n"
            << r.err;
        // Only the chosen player ran, and the temporary song is gone.
        EXPECT_EQ(left, (std::set<std::string>{"bin", "font.sf2", "song.mml", "played.mid",
                                               c.chosen + ".args"}))
            << c.name;
        const std::vector<std::string> words = linesOf(dir.read(c.chosen + ".args"));
        ASSERT_FALSE(words.empty()) << c.name;
        const std::string& played = words.back();
        EXPECT_EQ(played.rfind(dir.file("zarvo-"), 0), 0u) << played;
        EXPECT_EQ(played.substr(played.size() - 4), ".mid") << played;
        std::vector<std::string> expected = {played};
        if (c.chosen == "fluidsynth") {
            expected = {"-q", "-n", "-i", font, played};
        }
        EXPECT_EQ(words, expected) << c.name;
        // What the player got is the song, as a plain run writes it.
        EXPECT_TRUE(e2e::midicsvReads(dir.file("played.mid")));
        ASSERT_EQ(e2e::run(ZARVO_BINARY, {"song.mml", "plain.mid"}, dir.path()).status, 0);
        EXPECT_EQ(dir.read("played.mid"), dir.read("plain.mid")) << c.name;
    }
}

TEST(PlayProgram, NothingIsPlayedAfterAFailedCompile) {
    ScratchDir dir;
    dir.write("song.mml", "P1: c4 @300 d;\n");  // a program number out of range
    install(dir, "timidity", recordingPlayer("timidity", dir.path()));
    const e2e::RunResult r =
        e2e::run(ZARVO_BINARY, {"--play", "song.mml"}, dir.path(), "", {"PATH=" + dir.file("bin")});
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.err.find("playing through"), std::string::npos) << r.err;
    EXPECT_EQ(e2e::directoryEntries(dir.path()), (std::set<std::string>{"bin", "song.mml"}));
}

TEST(PlayProgram, AMidiFileIsPlayedUnderItsOwnNameAsOneWord) {
    ScratchDir dir;
    dir.write("song.mml", Song);
    ASSERT_EQ(e2e::run(ZARVO_BINARY, {"song.mml", "song.mid"}, dir.path()).status, 0);
    // A shell would run the command in it, and the player would take the
    // leading '-' for an option.
    const std::string odd = "-a b;$(touch hacked).mid";
    ASSERT_EQ(::rename(dir.file("song.mid").c_str(), dir.file(odd).c_str()), 0);
    install(dir, "timidity", recordingPlayer("timidity", dir.path()));
    const e2e::RunResult r =
        e2e::run(ZARVO_BINARY, {"--play", "--", odd}, dir.path(), "", {"PATH=" + dir.file("bin")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(linesOf(dir.read("timidity.args")), (std::vector<std::string>{"./" + odd}));
    EXPECT_FALSE(dir.exists("hacked"));
    EXPECT_EQ(dir.read("played.mid"), dir.read(odd));
}

// Waits until the file exists, for at most about ten seconds.
bool appears(const std::string& path) {
    for (int i = 0; i < 1000; ++i) {
        if (::access(path.c_str(), F_OK) == 0) {
            return true;
        }
        const timespec step{0, 10'000'000};
        ::nanosleep(&step, nullptr);
    }
    return false;
}

TEST(PlayProgram, CtrlCStopsThePlayerAndLeavesNoFileBehind) {
    ScratchDir dir;
    dir.write("song.mml", Song);
    // Plays until it is stopped, and tells when it started.
    install(dir, "timidity", "#!/bin/sh\n: > '" + dir.file("started") + "'\nexec /bin/sleep 60\n");
    const pid_t zarvo = ::fork();
    if (zarvo == 0) {
        ::setenv("PATH", dir.file("bin").c_str(), 1);
        ::setenv("TMP", dir.path().c_str(), 1);
        if (::chdir(dir.path().c_str()) != 0 || !std::freopen("/dev/null", "w", stdout)) {
            ::_exit(126);
        }
        e2e::execProgram(ZARVO_BINARY, {"--play", "song.mml"});
    }
    ASSERT_TRUE(appears(dir.file("started")));
    ::kill(zarvo, SIGINT);
    int status = 0;
    ASSERT_EQ(::waitpid(zarvo, &status, 0), zarvo);
    // It ends by the signal, as a program stopped by Ctrl-C does, and the
    // player's sleep is gone with the song it was playing.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGINT);
    EXPECT_EQ(e2e::directoryEntries(dir.path()),
              (std::set<std::string>{"bin", "song.mml", "started"}));
}

}  // namespace
