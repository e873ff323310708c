// The language of both programs' texts: the original ones for the C locale
// and Japanese (and without any locale variable), English for any other.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

// Every kind of text the programs print: progress, reports of both passes,
// an option warning, the usage and help texts, the converter's lines.
struct ProgramRun {
    const char* binary;
    std::vector<std::string> args;
};

// Both table tests below walk this list, so an entry added here must satisfy each of them: the
// same output under every environment that keeps the original texts, and in English pure ASCII
// with an unchanged number of lines.
const std::vector<ProgramRun>& runs() {
    static const std::vector<ProgramRun> list = {
        {ZARVO_BINARY, {"/Q", "faults.mml"}},
        {ZARVO_BINARY, {"good.mml"}},
        {ZARVO_BINARY, {"--message-format=gcc", "faults.mml"}},
        {ZARVO_BINARY, {"missing.mml"}},
        {ZARVO_BINARY, {"labels.mml"}},
        {ZARVO_BINARY, {}},
        {ZARVO_BINARY, {"--help"}},
        {ZARVOIZE_BINARY, {"tev.mml", "out.mml"}},
        {ZARVOIZE_BINARY, {"tev.mml", "tev.mml"}},
        {ZARVOIZE_BINARY, {"missing.mml", "out.mml"}},
        {ZARVOIZE_BINARY, {"unknown.mml", "out.mml"}},
        {ZARVOIZE_BINARY, {}},
    };
    return list;
}

e2e::RunResult runIn(const ScratchDir& dir, const ProgramRun& run,
                     const std::vector<std::string>& env) {
    // All five songs are written whatever the run needs, so an entry may name any of them.
    // missing.mml is not among them, which is what its two entries rely on.
    dir.write("faults.mml", "P1: c4 ` d;\nP2: c4 @300 d;\n");
    dir.write("good.mml", "P1: c4 d;\n");
    dir.write("labels.mml", "J: nowhere;\nP1: c;\n");
    dir.write("tev.mml", "A1 o4 c d e;\n");
    dir.write("unknown.mml", "A1 o4 c ! d;\n");
    std::vector<std::string> all = env;
    // Without colour the place of a fault is a '^' line, so the texts compared here hold no
    // highlight sequences.
    all.push_back("NO_COLOR=1");
    return e2e::run(run.binary, run.args, dir.path(), "", all);
}

std::string named(const ProgramRun& run) {
    std::string text = run.binary;
    for (const std::string& a : run.args) {
        text += " " + a;
    }
    return text;
}

std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Bytes outside ASCII, but for the arrow of zarvo's banner.
bool onlyAscii(std::string text) {
    const std::string arrow = "→";
    // Each pass erases one arrow, so the text shrinks until the search finds none.
    for (std::size_t at; (at = text.find(arrow)) != std::string::npos;) {
        text.erase(at, arrow.size());
    }
    // The cast matters where char is signed: a byte such as 0xE3 would be negative there, pass as
    // below 0x80, and no Japanese text would ever be noticed.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

// What is printed today stays byte for byte where the locale is C, POSIX or
// Japanese, however LANGUAGE, LC_ALL, LC_MESSAGES and LANG combine.
TEST(Language, OriginalTextsForTheCLocaleAndJapanese) {
    // Some entries set variables against each other: LANGUAGE=ja:en must win over an English LANG,
    // and LC_ALL=C must keep the original texts despite LANG=en_US.
    const std::vector<std::vector<std::string>> environments = {
        {"LANG=C"},
        {"LANG=C.UTF-8"},
        {"LC_ALL=POSIX"},
        {"LANG=ja_JP.UTF-8"},
        {"LC_MESSAGES=ja_JP.UTF-8", "LANG=en_US.UTF-8"},
        {"LANGUAGE=ja:en", "LANG=en_US.UTF-8"},
        {"LC_ALL=C", "LANG=en_US.UTF-8"},
    };
    for (const ProgramRun& run : runs()) {
        SCOPED_TRACE(named(run));
        ScratchDir plainDir;
        const e2e::RunResult plain = runIn(plainDir, run, {});
        for (const std::vector<std::string>& env : environments) {
            SCOPED_TRACE(env.front());
            ScratchDir dir;
            const e2e::RunResult r = runIn(dir, run, env);
            std::string out = r.out;
            // Reports name files by their full path and every run has its own directory, so the
            // path is swapped for the baseline's before comparing. The search restarts at the
            // beginning each time, so it ends only if the baseline's path does not contain this
            // one.
            for (std::size_t at; (at = out.find(dir.path())) != std::string::npos;) {
                out.replace(at, dir.path().size(), plainDir.path());
            }
            EXPECT_EQ(r.status, plain.status);
            EXPECT_EQ(out, plain.out);
            // No path is swapped here, so this holds only while standard error does not name the
            // scratch directory.
            EXPECT_EQ(r.err, plain.err);
        }
    }
}

// Any other language gets English for every text, with the same status and
// the same lines: numbers, codes and the layout stay.
TEST(Language, EnglishForAnyOtherLanguage) {
    // In the last entry the first language listed decides: fr leads to English, although ja
    // follows it and LANG is Japanese.
    const std::vector<std::vector<std::string>> environments = {
        {"LANG=en_US.UTF-8"},
        {"LC_MESSAGES=de_DE.UTF-8"},
        {"LANGUAGE=fr:ja", "LANG=ja_JP.UTF-8"},
    };
    for (const ProgramRun& run : runs()) {
        SCOPED_TRACE(named(run));
        ScratchDir japaneseDir;
        const e2e::RunResult japanese = runIn(japaneseDir, run, {});
        for (const std::vector<std::string>& env : environments) {
            SCOPED_TRACE(env.front());
            ScratchDir dir;
            const e2e::RunResult r = runIn(dir, run, env);
            EXPECT_EQ(r.status, japanese.status);
            // The printed paths are checked too, so the scratch directory's own name has to be
            // ASCII.
            EXPECT_TRUE(onlyAscii(r.out + r.err)) << r.out << r.err;
            // The wording differs, so only newlines are compared; a translation that adds or drops
            // one fails here.
            EXPECT_EQ(lineCount(r.out), lineCount(japanese.out)) << r.out;
            EXPECT_EQ(lineCount(r.err), lineCount(japanese.err)) << r.err;
        }
    }
}

TEST(Language, EnglishReportsAsPrinted) {
    ScratchDir dir;
    e2e::RunResult r = runIn(dir, {ZARVO_BINARY, {"/Q", "faults.mml"}}, {"LANG=en_US.UTF-8"});
    const std::string song = dir.file("faults.mml");
    // The markers agree with the columns of the gcc form below: the '`' has seven characters
    // before it (column 8), and the last digit of @300 has ten (column 11).
    EXPECT_EQ(r.out,
              "[Warning 002] /Q: invalid option\n"
              "Reading " +
                  song + "...\nExpanding macros...\nPP\nInterpreting...\nP\n" + song +
                  "(1)\nP1: c4 ` d;\n       ^\n"
                  "[Warning 008] Strange character: '`'\nP\n" +
                  song +
                  "(2)\nP2: c4 @300 d;\n          ^\n"
                  "[Error 020] The number is out of range\n");
    EXPECT_EQ(r.status, 2);

    r = runIn(dir, {ZARVO_BINARY, {"--message-format=gcc", "faults.mml"}}, {"LANG=en_US.UTF-8"});
    EXPECT_EQ(r.out, song + ":1:8: warning: [W008] Strange character: '`'\n" + song +
                         ":2:11: error: [E020] The number is out of range\n");

    r = runIn(dir, {ZARVO_BINARY, {"good.mml"}}, {"LANG=en_US.UTF-8"});
    // Only the end of the output is pinned. The sizes can be worked out: track 1 is a bare
    // end-of-track event with its delta time, 4 bytes; track 2 has an on and an off for two notes,
    // 4 events of 4 bytes, plus the same 4 at its end, 20 in all.
    EXPECT_TRUE(r.out.ends_with("\nWriting " + dir.file("good.MID") +
                                "...\n"
                                "Writing... header (format 1 / 2 tracks)\n"
                                "Writing... track 1(4 bytes)\n"
                                "Writing... track 2(20 bytes)\n"
                                "MIDI data complete!\n"))
        << r.out;

    r = runIn(dir, {ZARVOIZE_BINARY, {"tev.mml", "tev.mml"}}, {"LANG=en_US.UTF-8"});
    EXPECT_NE(r.out.find("The source and destination files have the same name\n"),
              std::string::npos)
        << r.out;
}
