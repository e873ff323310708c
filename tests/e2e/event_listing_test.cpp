// Whole-program cases of --events: a compiled source and MIDI files written by
// another program listed on standard output, damaged files refused with a
// message, and nothing left behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

const std::string Banner = "\033[0mMML→SMF CONVERTER \033[33mZarvo\033[0m Version 1.01\n";

// At 48 ticks a quarter note, each note sounds for 7/8 of its length: the half-note chord takes 96
// ticks and lists as len 84, c8 takes 24 and lists as 21, c2. takes 144 and lists as 126. The beat
// of 3/4 makes a bar 144 ticks, so the second part ends on 2:1:0. Moving a character in this text
// shifts the columns that tinyListing expects.
const std::string TinySong =
    "I: Title,Tiny;\n"
    "R: Beat 3/4;\n"
    "P: T90 @41 o4 l4 \\(ceg)2 c8 , @1 o3 c2. ;\n";

// The listing of TinySong compiled from source (its full name, as the
// compiler's reports give it).
std::string tinyListing(const std::string& source) {
    const std::string at = "  " + source + ":";
    return "# format 1, 3 tracks, 48 ticks per quarter note\n"
           "track      tick  bar:beat:tick ch  event                                source\n"
           "    1         0  1:1:0          -  Meta Title \"Tiny\"                  " +
           at +
           "1:1\n"
           "    1         0  1:1:0          -  TimeSignature 3/4                  " +
           at +
           "2:1\n"
           "    1         0  1:1:0          -  Tempo 90.00                        " +
           at +
           "3:4\n"
           "    1         0  1:1:0          -  EndOfTrack\n"
           "    2         0  1:1:0          1  Program 41 (Violin)                " +
           at +
           "3:8\n"
           "    2         0  1:1:0          1  NoteOn C4 vel 100 len 84           " +
           at +
           "3:20\n"
           "    2         0  1:1:0          1  NoteOn E4 vel 100 len 84           " +
           at +
           "3:21\n"
           "    2         0  1:1:0          1  NoteOn G4 vel 100 len 84           " +
           at +
           "3:22\n"
           "    2        96  1:3:0          1  NoteOn C4 vel 100 len 21           " +
           at +
           "3:26\n"
           "    2       120  1:3:24         -  EndOfTrack\n"
           "    3         0  1:1:0          2  Program 1 (Acoustic Grand Piano)   " +
           at +
           "3:31\n"
           "    3         0  1:1:0          2  NoteOn C3 vel 100 len 126          " +
           at +
           "3:37\n"
           "    3       144  2:1:0          -  EndOfTrack\n";
}

// The listing of the same song read from a MIDI file: no source column.
const std::string TinyFileListing =
    "# format 1, 3 tracks, 48 ticks per quarter note\n"
    "track      tick  bar:beat:tick ch  event\n"
    "    1         0  1:1:0          -  Meta Title \"Tiny\"\n"
    "    1         0  1:1:0          -  TimeSignature 3/4\n"
    "    1         0  1:1:0          -  Tempo 90.00\n"
    "    1         0  1:1:0          -  EndOfTrack\n"
    "    2         0  1:1:0          1  Program 41 (Violin)\n"
    "    2         0  1:1:0          1  NoteOn C4 vel 100 len 84\n"
    "    2         0  1:1:0          1  NoteOn E4 vel 100 len 84\n"
    "    2         0  1:1:0          1  NoteOn G4 vel 100 len 84\n"
    "    2        96  1:3:0          1  NoteOn C4 vel 100 len 21\n"
    "    2       120  1:3:24         -  EndOfTrack\n"
    "    3         0  1:1:0          2  Program 1 (Acoustic Grand Piano)\n"
    "    3         0  1:1:0          2  NoteOn C3 vel 100 len 126\n"
    "    3       144  2:1:0          -  EndOfTrack\n";

// What csvmidi makes of it: a file of another program's habits (a sequence
// name, a note-off as 0x80 and as a note-on of velocity 0 on the drums).
const std::string ForeignCsv =
    "0, 0, Header, 1, 2, 96\n"
    "1, 0, Start_track\n"
    "1, 0, Title_t, \"Made elsewhere\"\n"
    "1, 0, Tempo, 500000\n"
    "1, 0, Time_signature, 3, 2, 24, 8\n"
    "1, 0, End_track\n"
    "2, 0, Start_track\n"
    "2, 0, Program_c, 0, 40\n"
    "2, 0, Note_on_c, 0, 60, 90\n"
    "2, 96, Note_off_c, 0, 60, 0\n"
    "2, 96, Note_on_c, 9, 38, 100\n"
    "2, 120, Note_on_c, 9, 38, 0\n"
    "2, 288, Control_c, 0, 7, 80\n"
    "2, 300, End_track\n"
    "0, 0, End_of_file\n";

// The CSV counts from 0 where the listing counts from 1: program 40 is 41, channels 0 and 9 are 1
// and 10. 500000 microseconds a quarter note is 60000000 / 500000 = 120 beats a minute, and the 2
// in the time signature is a power of two, giving 3/4. Both forms of note-off vanish into the
// lengths: 96 - 0 = 96 and 120 - 96 = 24. At 96 ticks a beat a bar is 288, so tick 300 is 2:1:12.
const std::string ForeignListing =
    "# format 1, 2 tracks, 96 ticks per quarter note\n"
    "track      tick  bar:beat:tick ch  event\n"
    "    1         0  1:1:0          -  Meta Title \"Made elsewhere\"\n"
    "    1         0  1:1:0          -  Tempo 120.00\n"
    "    1         0  1:1:0          -  TimeSignature 3/4\n"
    "    1         0  1:1:0          -  EndOfTrack\n"
    "    2         0  1:1:0          1  Program 41 (Violin)\n"
    "    2         0  1:1:0          1  NoteOn C4 vel 90 len 96\n"
    "    2        96  1:2:0         10  NoteOn D2 (Acoustic Snare) vel 100 len 24\n"
    "    2       288  2:1:0          1  Control 7 Volume 80\n"
    "    2       300  2:1:12         -  EndOfTrack\n";

// Makes name from the CSV with csvmidi; false when that fails.
bool csvToMidi(const ScratchDir& dir, const std::string& csv, const std::string& name) {
    // Stays in the directory beside the MIDI file, so a case that compares the directory's entries
    // would see it too.
    dir.write("song.csv", csv);
    const std::string command = "csvmidi '" + dir.file("song.csv") + "' '" + dir.file(name) + "'";
    // A csvmidi that is not installed gives a nonzero status as well, so callers assert the result
    // before they use the file.
    return std::system(command.c_str()) == 0;
}

TEST(EventListingProgram, ListsACompiledSourceAndLeavesNoFileBehind) {
    ScratchDir dir;
    dir.write("tiny.mml", TinySong);
    const e2e::RunResult r = e2e::run(ZARVO_BINARY, {"--events", "tiny.mml"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, tinyListing(dir.file("tiny.mml")));
    // The compiler's messages go to standard error, apart from the listing.
    EXPECT_EQ(r.err.rfind(Banner, 0), 0u);
    EXPECT_NE(r.err.find("MIDIデータ完成！\n"), std::string::npos) << r.err;
    // The whole set is compared, so a MIDI file made under the source's name would fail the case
    // just as a leftover work file would.
    EXPECT_EQ(e2e::directoryEntries(dir.path()), (std::set<std::string>{"tiny.mml"}));
}

TEST(EventListingProgram, AMidiFileNamedBesideTheSourceIsWrittenAndKept) {
    ScratchDir dir;
    dir.write("tiny.mml", TinySong);
    // With a second name the same run both lists the song and writes it. The option stands last
    // here and first in the other cases, so its place must not matter.
    const e2e::RunResult r =
        e2e::run(ZARVO_BINARY, {"tiny.mml", "kept.mid", "--events"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, tinyListing(dir.file("tiny.mml")));
    EXPECT_TRUE(e2e::midicsvReads(dir.file("kept.mid")));
    // The kept file lists as the compiled song did, without the sources.
    const e2e::RunResult again = e2e::run(ZARVO_BINARY, {"--events", "kept.mid"}, dir.path());
    // A MIDI file holds no source places, so that column is gone, while ticks, names and lengths
    // must survive the trip through the file.
    EXPECT_EQ(again.out, TinyFileListing);
}

TEST(EventListingProgram, ASourceOnStandardInputIsListedUnderItsName) {
    ScratchDir dir;
    const e2e::RunResult r = e2e::run(ZARVO_BINARY, {"--events", "-"}, dir.path(), "P: c d;\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(
        r.out,
        "# format 1, 2 tracks, 48 ticks per quarter note\n"
        "track      tick  bar:beat:tick ch  event                                source\n"
        "    1         0  1:1:0          -  EndOfTrack\n"
        "    2         0  1:1:0          1  NoteOn C4 vel 100 len 42             <stdin>:1:4\n"
        "    2        48  1:2:0          1  NoteOn D4 vel 100 len 42             <stdin>:1:6\n"
        "    2        96  1:3:0          -  EndOfTrack\n");
    EXPECT_TRUE(e2e::directoryEntries(dir.path()).empty());
}

TEST(EventListingProgram, ListsAFileOfAnotherProgramInEachForm) {
    ScratchDir dir;
    // Fatal on failure: without the file all the forms would fail with an open error that hides
    // the cause.
    ASSERT_TRUE(csvToMidi(dir, ForeignCsv, "foreign.mid"));
    struct Case {
        std::string option;
        std::vector<std::string> lines;  // that the listing holds
    };
    // The two text forms must hold the complete listing; raw and json are checked by picked lines.
    // Raw keeps each note-off as the bytes it had, 80 3C 00 for one form and 99 26 00 for the
    // other, where json, like text, folds it into the note's length of 24. Hexadecimal 26 is note
    // 38, and 99 is a note-on on the channel listed as 10.
    const std::vector<Case> cases = {
        {"--events", {ForeignListing}},
        {"--events=text", {ForeignListing}},
        {"--events=raw",
         {"    2        96  1:2:0          1  80 3C 00\n",
          "    2       120  1:2:24        10  99 26 00\n"}},
        {"--events=json",
         {"{\"track\":2,\"tick\":96,\"bar\":1,\"beat\":2,\"beatTick\":0,\"type\":\"note\","
          "\"note\":38,\"name\":\"D2\",\"drum\":\"Acoustic Snare\",\"velocity\":100,"
          "\"length\":24,\"channel\":10,\"bytes\":\"99 26 64\"}\n",
          "{\"track\":1,\"tick\":0,\"bar\":1,\"beat\":1,\"beatTick\":0,\"type\":\"text\","
          "\"meta\":\"Title\",\"text\":\"Made elsewhere\","}},
    };
    for (const Case& c : cases) {
        const e2e::RunResult r = e2e::run(ZARVO_BINARY, {c.option, "foreign.mid"}, dir.path());
        EXPECT_EQ(r.status, 0) << c.option << r.out;
        EXPECT_EQ(r.err, Banner) << c.option;
        for (const std::string& line : c.lines) {
            // A search, not a comparison: it proves neither the order of the lines nor that no
            // others are there.
            EXPECT_NE(r.out.find(line), std::string::npos) << c.option << "\n" << r.out;
        }
    }
}

TEST(EventListingProgram, DamagedFilesAndWrongOptionsAreReported) {
    ScratchDir dir;
    ASSERT_TRUE(csvToMidi(dir, ForeignCsv, "foreign.mid"));
    const std::string whole = dir.read("foreign.mid");
    // Cutting from the end leaves the length in track 2's header as it was, now 5 too large. The
    // report names byte 59, where that chunk starts: 14 bytes of file header plus 8 + 37 of the
    // first track.
    dir.write("cut.mid", whole.substr(0, whole.size() - 5));
    dir.write("text.mid", "not a MIDI file at all");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    };
    // Failures go to two places: a damaged or missing file is reported on standard output under an
    // error number, while a wrong command line leaves standard output empty and adds one line
    // after the banner on standard error.
    const std::vector<Case> cases = {
        {{"--events", "cut.mid"},
         255,
         "\ncut.mid\n[Error 039] MIDIファイルのフォーマットが不正です\n"
         "at byte 59: track 2 runs 5 bytes past the end of the file\n",
         Banner},
        {{"--events", "text.mid"},
         255,
         "\ntext.mid\n[Error 039] MIDIファイルのフォーマットが不正です\n"
         "at byte 0: no \"MThd\" header at byte 0 or 128\n",
         Banner},
        {{"--events", "missing.mid"},
         255,
         "[Error 002] ファイル\"missing.mid\"をオープンできません\n",
         Banner},
        {{"--events=xml", "foreign.mid"},
         255,
         "",
         Banner + "zarvo: --events=xml: the listing is text, raw or json\n"},
        {{"--events"},
         255,
         "",
         Banner + "zarvo: name a source or a MIDI file to list, draw or play\n"},
        {{"--events", "--check", "foreign.mid"},
         255,
         "",
         Banner + "zarvo: --check writes no song to list, draw or play\n"},
    };
    for (const Case& c : cases) {
        const e2e::RunResult r = e2e::run(ZARVO_BINARY, c.args, dir.path());
        EXPECT_EQ(r.status, c.status) << c.args[0];
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

// "track tick type [note] line:col" for every event of a --events=json
// listing that has a source position, after checking that each line parses
// and names the source.
std::vector<std::string> placedEvents(const std::string& listing, const std::string& source) {
    std::vector<std::string> placed;
    std::size_t start = 0;
    while (start < listing.size()) {
        const std::size_t end = listing.find('\n', start);
        const nlohmann::json e = nlohmann::json::parse(listing.substr(start, end - start));
        start = end + 1;
        if (!e.contains("line")) {
            // The one type allowed to lack a place: the end of a track comes from no command.
            EXPECT_EQ(e["type"], "endOfTrack") << e.dump();
            continue;
        }
        // EXPECT rather than ASSERT, which needs a function returning void; a wrong name is
        // reported and the list is still built.
        EXPECT_EQ(e["file"], source);
        std::string text = std::to_string(e["track"].get<int>()) + " " +
                           std::to_string(e["tick"].get<int>()) + " " +
                           e["type"].get<std::string>();
        // The note number keeps a chord's members apart: "2 48 note 64 3:4" and "2 48 note 67
        // 3:5".
        if (e.contains("note")) {
            text += " " + std::to_string(e["note"].get<int>());
        }
        placed.push_back(text + " " + std::to_string(e["line"].get<int>()) + ":" +
                         std::to_string(e["column"].get<int>()));
    }
    return placed;
}

TEST(EventListingProgram, EachEventNamesTheCommandOrStatementThatMadeIt) {
    // Header statements, the tempo, program, expression and pan commands,
    // notes, a chord on a line of its own (struck from an internal track, each
    // note at its letter), a
    // repeat (its notes played twice from one place) and a second part.
    const std::string song =
        "I: Title,Map;\n"        // 1
        "P: T100 @5 X90 c4\n"    // 2
        " \\(eg)4 ;\n"           // 3
        "R: Beat 3/4;\n"         // 4
        "P: ,, @1 o3 c2 ;\n"     // 5
        "P: ,, @P20 |d8|2 ;\n";  // 6
    struct Case {
        std::string format;
        std::vector<std::string> placed;
    };
    const std::vector<Case> cases = {
        {"/F1",
         {"1 0 text 1:1", "1 0 tempo 2:4", "1 96 timeSignature 4:1", "2 0 program 2:9",
          "2 0 control 2:12", "2 0 note 60 2:16", "2 48 note 64 3:4", "2 48 note 67 3:5",
          "3 0 program 5:7", "3 0 note 48 5:13", "3 96 control 6:7", "3 96 note 50 6:13",
          "3 120 note 50 6:13"}},
        {"/F0",
         {"1 0 text 1:1", "1 0 tempo 2:4", "1 0 program 2:9", "1 0 program 5:7", "1 0 control 2:12",
          "1 0 note 60 2:16", "1 0 note 48 5:13", "1 48 note 64 3:4", "1 48 note 67 3:5",
          "1 96 timeSignature 4:1", "1 96 control 6:7", "1 96 note 50 6:13", "1 120 note 50 6:13"}},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        dir.write("map.mml", song);
        const e2e::RunResult r =
            e2e::run(ZARVO_BINARY, {"--events=json", c.format, "map.mml", "map.mid"}, dir.path());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(placedEvents(r.out, dir.file("map.mml")), c.placed) << c.format;
        // Keeping the places changes nothing in the file.
        EXPECT_TRUE(e2e::midicsvReads(dir.file("map.mid")));
        // The same song without --events, to have a file made without the places to compare with.
        ASSERT_EQ(e2e::run(ZARVO_BINARY, {c.format, "map.mml", "plain.mid"}, dir.path()).status, 0);
        EXPECT_EQ(dir.read("map.mid"), dir.read("plain.mid")) << c.format;
    }
}

// On a line longer than 32 KB each event still names the column of its
// command: after a repeat and at the macro whose text made it.
TEST(EventListingProgram, EventsOnALongLineNameTheirColumns) {
    const std::string song = "M: 1, f;\nP: " + std::string(39997, ' ') + "c d |e|2 M1 g;\n";
    ScratchDir dir;
    dir.write("long.mml", song);
    const e2e::RunResult r =
        e2e::run(ZARVO_BINARY, {"--events=json", "long.mml", "long.mid"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(placedEvents(r.out, dir.file("long.mml")),
              (std::vector<std::string>{"2 0 note 60 2:40001", "2 48 note 62 2:40003",
                                        "2 96 note 64 2:40006", "2 144 note 64 2:40006",
                                        "2 192 note 65 2:40010", "2 240 note 67 2:40013"}));
    EXPECT_TRUE(e2e::midicsvReads(dir.file("long.mid")));
}

// The head of a compiled song's listing and its conductor track of nothing
// but its end.
const std::string SongHead =
    "# format 1, 2 tracks, 48 ticks per quarter note\n"
    "track      tick  bar:beat:tick ch  event                                source\n"
    "    1         0  1:1:0          -  EndOfTrack\n";

TEST(EventListingProgram, ListsSmallSongsOfEachKind) {
    // One quarter note at a resolution of 96, after a tempo.
    const std::string beat = "MThd" + std::string("\0\0\0\6\0\0\0\1\0\x60", 10) + "MTrk" +
                             std::string("\0\0\0\x13\0\xFF\x51\x03\x07\xA1\x20", 11) +
                             std::string("\0\x90\x3C\x64\x60\x80\x3C\x40\0\xFF\x2F\0", 12);
    struct Case {
        // '@' stands for the source's name and a colon, '%' for the directory's
        // name and a slash.
        std::string name, song, listing;
    };
    const std::vector<Case> cases = {
        {"ties: one note each, as long as its pieces", "P: c4^4 d4 c4^8 r8;\n",
         "    2         0  1:1:0          1  NoteOn C4 vel 100 len 90             @1:4\n"
         "    2        96  1:3:0          1  NoteOn D4 vel 100 len 42             @1:9\n"
         "    2       144  1:4:0          1  NoteOn C4 vel 100 len 69             @1:12\n"
         "    2       240  2:2:0          -  EndOfTrack\n"},
        {"a split: the voices in time order, each note at its letter, in a chord too",
         "P: o5 l8 [ e d , o4 \\(ce)4 ] c4;\n",
         "    2         0  1:1:0          1  NoteOn E5 vel 100 len 21             @1:12\n"
         "    2         0  1:1:0          1  NoteOn C4 vel 100 len 42             @1:23\n"
         "    2         0  1:1:0          1  NoteOn E4 vel 100 len 42             @1:24\n"
         "    2        24  1:1:24         1  NoteOn D5 vel 100 len 21             @1:14\n"
         "    2        48  1:2:0          1  NoteOn C5 vel 100 len 42             @1:30\n"
         "    2        96  1:3:0          -  EndOfTrack\n"},
        {"a waveform: every value at the command that plays it",
         "W: 1, 8, 10, 1, -10, 1, G, 1, 0;\nP: \\W(64, 1, xB0, 1, ?, E, 4) c4;\n",
         "    2         0  1:1:0          1  Control 1 Modulation 64              @2:4\n"
         "    2         0  1:1:0          1  Control 1 Modulation 74              @2:4\n"
         "    2         0  1:1:0          1  NoteOn C4 vel 100 len 42             @2:31\n"
         "    2        24  1:1:24         1  Control 1 Modulation 64              @2:4\n"
         "    2        48  1:2:0          1  Control 1 Modulation 74              @2:4\n"
         "    2        48  1:2:0          -  EndOfTrack\n"},
        {"an import: its note at the statement, its note-off of another form paired",
         "P: c; N:beat.mid,1; P: d;\n",
         "    2         0  1:1:0          1  NoteOn C4 vel 100 len 42             @1:4\n"
         "    2        48  1:2:0          1  NoteOn C4 vel 100 len 48             @1:7\n"
         "    2        96  1:3:0          1  NoteOn D4 vel 100 len 42             @1:24\n"
         "    2       144  1:4:0          -  EndOfTrack\n"},
        {"a macro: its notes where it is used, the notes after it in their own places",
         "M: 1, c d;\nP: e M1 f;\n",
         "    2         0  1:1:0          1  NoteOn E4 vel 100 len 42             @2:4\n"
         "    2        48  1:2:0          1  NoteOn C4 vel 100 len 42             @2:6\n"
         "    2        96  1:3:0          1  NoteOn D4 vel 100 len 42             @2:6\n"
         "    2       144  1:4:0          1  NoteOn F4 vel 100 len 42             @2:9\n"
         "    2       192  2:1:0          -  EndOfTrack\n"},
        {"includes: each event at its own file's line and column, nested ones too",
         "P: e ;\nN:inc.mml;\nP: f ;\n",
         "    2         0  1:1:0          1  NoteOn E4 vel 100 len 42             @1:4\n"
         "    2        48  1:2:0          1  NoteOn C4 vel 100 len 42             %inc.mml:1:4\n"
         "    2        96  1:3:0          1  NoteOn D4 vel 100 len 42             %inc.mml:3:3\n"
         "    2       144  1:4:0          1  NoteOn G4 vel 100 len 42             %inner.mml:1:4\n"
         "    2       192  2:1:0          1  NoteOn A4 vel 100 len 42             %inc.mml:5:4\n"
         "    2       240  2:2:0          1  NoteOn F4 vel 100 len 42             @3:4\n"
         "    2       288  2:3:0          -  EndOfTrack\n"},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        // Every case gets all the files, whether its song names them or not. beat.mid has 96 ticks
        // a quarter note against the song's 48, so its quarter note must list with a length of 48.
        // Its bytes include zeros, which is why beat is built from literals with their counts.
        dir.write("beat.mid", beat);
        dir.write("inc.mml", "P: c\n\n  d ;\nN:inner.mml;\nP: a ;\n");
        dir.write("inner.mml", "P: g ;\n");
        dir.write("song.mml", c.song);
        const e2e::RunResult r = e2e::run(ZARVO_BINARY, {"--events", "song.mml"}, dir.path());
        EXPECT_EQ(r.status, 0) << c.name << "\n" << r.err;
        std::string expected = SongHead + c.listing;
        // One pass handles both signs, so neither may stand in a listing for any other reason. The
        // sign is read before replace overwrites it, as arguments are evaluated before the call.
        for (std::size_t at = expected.find_first_of("@%"); at != std::string::npos;
             at = expected.find_first_of("@%", at)) {
            expected.replace(at, 1,
                             expected[at] == '@' ? dir.file("song.mml") + ":" : dir.file(""));
        }
        EXPECT_EQ(r.out, expected) << c.name;
    }
}

}  // namespace
