// The MIDI file import of pass 2: N statements over files the tests build,
// whole and damaged.
#include "song/midi_import.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/run_settings.h"
#include "core/run_state.h"
#include "part/song_test_support.h"
#include "song/song_statement_support.h"
#include "support/midi_file_builder.h"

namespace {

using smf::bytes;
using smf::EndOfTrack;

// Builds MIDI files byte by byte, compiles a short source that imports them with an N statement,
// and compares the resulting output events and error reports with exact text. The path is
// importing(), then compile(), then track() and reports(), which read what the compile left
// behind. A P statement beside the import acts as a probe: the tick and channel of its note show
// where the part stands afterwards. The parameterised fixtures send tables of filters, refused
// statements and damaged files down the same path. ImportEntryTest calls importMidiFile directly
// instead, to reach part state that the event dump does not show.
class MidiImportTest : public SongStatementTest {
  protected:
    // Writes the file as in.mid and compiles the source with every "@" in it
    // replaced by the file's path.
    std::string importing(const std::string& file, std::string source) {
        const std::string path = folder.write("in.mid", file);
        // The search starts again at the front after each replacement, so it ends only if the path
        // itself holds no '@'.
        for (std::size_t at; (at = source.find('@')) != std::string::npos;) {
            source.replace(at, 1, path);
        }
        // Call this once per test: compile() installs new stream, reader and table objects through
        // raw pointers, and TearDown deletes just the latest ones.
        return compile(source);
    }
};

// Delta 0, note on for key 3C, then delta 0x30 = 48 ticks and its note off. Status nibble 5
// differs from the channel of every part used here, so an imported event can be told from a part's
// own.
const std::string Note = bytes({0x00, 0x95, 0x3C, 0x64, 0x30, 0x85, 0x3C, 0x40});
const std::string NoteEvents = "0 95 3C 64\n48 85 3C 40\n";
// reports() cuts the source excerpt and ends each report with a line feed. Comparing the whole
// text therefore also proves that nothing else was reported.
const std::string BadFile = "[Error 039] MIDIファイルのフォーマットが不正です\n";
const std::string Unsupported = "[Error 040] サポートしていないMIDIファイルのフォーマットです\n";
// A c of the default length fills 48 ticks but sounds for 42, and is ended by a note on with
// velocity 0. The part's next note would start at 48.
const std::string PartNote = "0 90 3C 64\n42 90 3C 00\n";

TEST_F(MidiImportTest, FormatZeroKeepsTheChannelsOfTheFile) {
    importing(smf::header(0, 5, 48) + smf::track(Note + EndOfTrack), "N:@,1;P1:c;");
    // The header's track count means nothing in format 0; part 1's own
    // channel is 0 again for its note after the file's.
    EXPECT_EQ(track(1), NoteEvents + "48 90 3C 64\n90 90 3C 00\n");
    EXPECT_EQ(reports(), "");
}

// c4 moves part 1 to tick 48, and each track counts its deltas from there: 48 + 0, 48 + 96 = 144
// and 48 + 24 = 72. Had the tracks been laid end to end, the third track's event would come after
// the second's. The last end of track, at 48 + 160 = 208, sets the time of d.
TEST_F(MidiImportTest, EveryTrackOfFormatOneStartsAtThePartsTime) {
    const std::string file =
        smf::header(1, 3, 48) + smf::track(bytes({0x00, 0x90, 0x40, 0x50}) + EndOfTrack) +
        smf::track(bytes({0x60, 0x91, 0x41, 0x50}) + EndOfTrack) +
        smf::track(bytes({0x18, 0x92, 0x42, 0x50, 0x81, 0x08, 0xFF, 0x2F, 0x00}));
    importing(file, "P1:c4;N:@,1;P1:d;");
    // The third track is the longest (24 + 136 ticks): d follows it.
    EXPECT_EQ(track(1), PartNote + "48 90 40 50\n72 92 42 50\n144 91 41 50\n208 90 3E 64\n" +
                            "250 90 3E 00\n");
}

TEST_F(MidiImportTest, AFileBehindAPrefixOf128Bytes) {
    importing(std::string(128, 'x') + smf::header(0, 1, 48) + smf::track(Note + EndOfTrack),
              "N:@,1;");
    EXPECT_EQ(track(1), NoteEvents);
}

// The delta 87 40 is 7 x 128 + 64 = 960, and 83 60 is 3 x 128 + 96 = 480, which becomes 48. The
// note off therefore lands on 96 + 48 = 144, where the part goes on.
TEST_F(MidiImportTest, TimesAreConvertedToTheSongsTimeBase) {
    // 960 ticks at 480 a quarter note are 96 at 48.
    importing(
        smf::header(0, 1, 480) + smf::track(bytes({0x87, 0x40, 0x90, 0x3C, 0x64, 0x83, 0x60, 0x80,
                                                   0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00})),
        "N:@,1;P1:c;");
    EXPECT_EQ(track(1), "96 90 3C 64\n144 80 3C 00\n144 90 3C 64\n186 90 3C 00\n");
}

TEST_F(MidiImportTest, APartGoesOnAfterTheImportedMusic) {
    // The two leading commas address part 3, whose own channel nibble is 2. Its c4 ends at 48, the
    // import runs from there to 96, and d follows on the part's own channel.
    importing(smf::header(0, 1, 48) + smf::track(Note + EndOfTrack), "P:,,c4;N:@,3;P:,,d;");
    EXPECT_EQ(track(3), "0 92 3C 64\n42 92 3C 00\n48 95 3C 64\n96 85 3C 40\n96 92 3E 64\n" +
                            std::string("138 92 3E 00\n"));
}

TEST_F(MidiImportTest, PartZeroWritesOnTheConductorTrackAtPartOnesTime) {
    importing(smf::header(0, 1, 48) + smf::track(Note + EndOfTrack), "P1:c4;N:@,0;P1:d;");
    EXPECT_EQ(track(0), "48 95 3C 64\n96 85 3C 40\n");
    // Part 1 neither moved nor lost its own track.
    EXPECT_EQ(track(1), PartNote + "48 90 3E 64\n90 90 3E 00\n");
}

// The second event breaks off after its status byte. The whole events before it stay on track 0,
// while part 1's time, borrowed for the import, returns to 0, so c starts there and not at 48.
TEST_F(MidiImportTest, AFailedImportOntoTheConductorTrackPutsPartOneBack) {
    importing(smf::header(0, 1, 48) + smf::track(Note + bytes({0x00, 0x90})), "N:@,0;P1:c;");
    EXPECT_EQ(track(0), NoteEvents);
    EXPECT_EQ(track(1), PartNote);
    EXPECT_EQ(reports(), BadFile);
}

// Status 92 is still in force for 3E 64 after the text event, and for 3F 64 at the start of the
// second track. Were it reset at either place, those data bytes would get another status or be
// refused.
TEST_F(MidiImportTest, RunningStatusGoesOnAcrossTracksButNeverFromMetaEvents) {
    const std::string file = smf::header(1, 2, 48) +
                             // At the very start of the file a data byte runs on 0x80.
                             smf::track(bytes({0x00, 0x3C, 0x40, 0x00, 0x92, 0x3D, 0x64, 0x00, 0xFF,
                                               0x01, 0x01, 'a', 0x00, 0x3E, 0x64}) +
                                        EndOfTrack) +
                             smf::track(bytes({0x00, 0x3F, 0x64}) + EndOfTrack);
    importing(file, "N:@,1;");
    EXPECT_EQ(track(1), "0 80 3C 40\n0 92 3D 64\n0 FF 01 01 61\n0 92 3E 64\n0 92 3F 64\n");
}

// The second event starts with 02, which is below 0x80 and so runs on F0. It is then read as the
// length, leaving 01 F7 as the two data bytes.
TEST_F(MidiImportTest, SystemExclusiveMessagesBecomeRunningStatus) {
    importing(
        smf::header(0, 1, 48) +
            smf::track(bytes({0x00, 0xF0, 0x02, 0x7E, 0xF7, 0x00, 0x02, 0x01, 0xF7}) + EndOfTrack),
        "N:@,1;");
    EXPECT_EQ(track(1), "0 F0 02 7E F7\n0 F0 02 01 F7\n");
}

struct FilterCase {
    // Appended directly to the part number, so a non-empty list brings its own comma. A letter
    // alone or with a non-zero number drops its kind, and 0 keeps it: ",T0" brings back the tempo
    // event FF 51, which the empty list drops. Case and blanks between items do not matter.
    const char* items;
    std::string kept;
};

// GoogleTest finds this overload through the argument's type and shows the item list in a failure
// instead of the raw bytes of the struct.
void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << c.items;
}

class ImportFilterTest : public MidiImportTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ImportFilterTest, DropsTheKindsItNames) {
    // One event of each kind a filter can tell apart, all at tick 0: text, tempo, time signature,
    // key signature, system exclusive, both bank select controllers, volume and program change.
    // Volume shares status B0 with bank select, so it shows that dropping the bank leaves other
    // controllers alone.
    const std::string file =
        smf::header(0, 1, 48) +
        smf::track(bytes({0x00, 0xFF, 0x01, 0x01, 't',  0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,
                          0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08, 0x00, 0xFF, 0x59, 0x02,
                          0x01, 0x00, 0x00, 0xF0, 0x01, 0xF7, 0x00, 0xB0, 0x00, 0x01, 0x00, 0xB0,
                          0x20, 0x02, 0x00, 0xB0, 0x07, 0x64, 0x00, 0xC0, 0x05}) +
                   EndOfTrack);
    importing(file, std::string("N:@,1") + GetParam().items + ";");
    std::string expected;
    for (const char* line :
         {"0 FF 01 01 74", "0 FF 51 03 07 A1 20", "0 FF 58 04 03 02 18 08", "0 FF 59 02 01 00",
          "0 F0 01 F7", "0 B0 00 01", "0 B0 20 02", "0 B0 07 64", "0 C0 05"}) {
        // Skips the "0 " of the tick and takes the first two bytes, such as "FF 51". These pairs
        // differ for all nine events, so each can be looked up in kept on its own.
        if (GetParam().kept.find(std::string(line).substr(2, 5)) != std::string::npos) {
            expected += std::string(line) + "\n";
        }
    }
    EXPECT_EQ(track(1), expected);
    EXPECT_EQ(reports(), "");
}

// kept: the status (and type) words of the events that stay.
INSTANTIATE_TEST_SUITE_P(
    Items, ImportFilterTest,
    ::testing::Values(FilterCase{"", "FF 01 F0 01 B0 00 B0 20 B0 07 C0 05"},
                      FilterCase{",T0", "FF 01 FF 51 F0 01 B0 00 B0 20 B0 07 C0 05"},
                      FilterCase{", t0 b0k0 x", "FF 51 FF 58 FF 59 F0 01 B0 00 B0 20 B0 07 C0 05"},
                      FilterCase{",E P", "FF 01 B0 07"},
                      FilterCase{",X5E1P0", "B0 00 B0 20 B0 07 C0 05"}));

struct RefusedCase {
    const char* statement;
    std::string reports;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.statement;
}

class RefusedImportTest : public MidiImportTest,
                          public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedImportTest, ImportsNothingAndReadsOn) {
    // The file is sound, so a refusal can come only from the statement. P1:c; checks that reading
    // resumes at the right place, and its note at tick 0 that the part did not move.
    importing(smf::header(0, 1, 48) + smf::track(Note + EndOfTrack),
              std::string(GetParam().statement) + "P1:c;");
    EXPECT_EQ(track(1), PartNote);
    EXPECT_EQ(reports(), GetParam().reports);
}

// The quoted case holds a ';' inside its quotes: if skipping stopped there, the rest of the string
// would be read as source and change the reports. Part numbers end at 32, an empty number counts
// as out of range, and a blank before the closing ';' is a syntax error.
INSTANTIATE_TEST_SUITE_P(
    Statements, RefusedImportTest,
    ::testing::Values(RefusedCase{"N:@,1,T,X;", "[Error 021] 未定義の文字','があります\n"},
                      RefusedCase{"N:@,1,\"Q;\";", "[Error 021] 未定義の文字'\"'があります\n"},
                      RefusedCase{"N:@,33;", "[Error 020] 数値が範囲外です\n"},
                      RefusedCase{"N:@,;", "[Error 020] 数値が範囲外です\n"},
                      RefusedCase{"N:@,1 ;", "[Error 033] 文法が違います\n"}));

TEST_F(MidiImportTest, AMissingFileIsReportedByName) {
    // The file is never written, so opening it fails. The report quotes the whole path, and the
    // next statement is still compiled.
    compile("N:" + folder.file("none.mid") + ",1;P1:c;");
    EXPECT_EQ(reports(),
              "[Error 002] ファイル\"" + folder.file("none.mid") + "\"をオープンできません\n");
    EXPECT_EQ(track(1), PartNote);
}

struct DamagedCase {
    const char* name;
    std::string file;
    std::string events;  // of part 1, whose note c follows the import
    std::string reports;
};

void PrintTo(const DamagedCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedFileTest : public MidiImportTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFileTest, StoresOnlyWholeEventsAndPutsThePartBack) {
    const DamagedCase& c = GetParam();
    importing(c.file, "N:@,1;P1:c;");
    EXPECT_EQ(track(1), c.events);
    EXPECT_EQ(reports(), c.reports);
    expectStoreInvariants(*runState.trackStore);
}

const std::string Header = smf::header(0, 1, 48);
// The import ended early: the part's note where it was, on its own channel.
const std::string NotePlusPart = "0 95 3C 64\n0 90 3C 64\n42 90 3C 00\n48 85 3C 40\n";

// Files refused before a track is read leave PartNote alone; those that fail after Note leave
// NotePlusPart, since events already stored are not taken back. NoTracks is no error: the header
// promises none. 0xE728 has its top bit set, which marks an SMPTE division. In TimeBeyondTheSong
// one tick per quarter note scales by 48, so Note's 48 ticks become 2304, and the next delta would
// pass what 32 bits hold.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    ::testing::Values(
        DamagedCase{"NoHeader", "MTrk" + smf::track(Note + EndOfTrack), PartNote, BadFile},
        DamagedCase{"Empty", "", PartNote, BadFile},
        DamagedCase{"HeaderCut", "MThd" + smf::bigEndian(6, 4) + bytes({0, 0, 0}), PartNote,
                    BadFile},
        DamagedCase{"FormatTwo", smf::header(2, 1, 48) + smf::track(Note + EndOfTrack), PartNote,
                    Unsupported},
        DamagedCase{"SmpteDivision", smf::header(0, 1, 0xE728) + smf::track(Note + EndOfTrack),
                    PartNote, Unsupported},
        DamagedCase{"DivisionZero", smf::header(0, 1, 0) + smf::track(Note + EndOfTrack), PartNote,
                    BadFile},
        DamagedCase{"NoTrackChunk", Header + "MTrx" + Note, PartNote, BadFile},
        DamagedCase{"SecondTrackMissing", smf::header(1, 2, 48) + smf::track(Note + EndOfTrack),
                    NotePlusPart, BadFile},
        DamagedCase{"NoTracks", smf::header(1, 0, 48), PartNote, ""},
        // The file ends inside an event: nothing of it is stored.
        DamagedCase{"EventCut", Header + smf::track(Note + bytes({0x00, 0x90, 0x3C})), NotePlusPart,
                    BadFile},
        DamagedCase{"DeltaCut", Header + smf::track(Note + bytes({0x81})), NotePlusPart, BadFile},
        DamagedCase{"NoEndOfTrack", Header + smf::track(Note), NotePlusPart, BadFile},
        DamagedCase{"MetaDataCut", Header + smf::track(Note + bytes({0x00, 0xFF, 0x01, 0x05, 'a'})),
                    NotePlusPart, BadFile},
        // A length of 2^16 - 6 read as a signed skip went backwards for ever.
        DamagedCase{"LongLengthPastTheEnd",
                    Header + smf::track(Note + bytes({0x00, 0xFF, 0x51, 0x83, 0xFF, 0x7A})),
                    NotePlusPart, BadFile},
        DamagedCase{"LengthOfFourBytesPastTheEnd",
                    Header + smf::track(Note + bytes({0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0x7F})),
                    NotePlusPart, BadFile},
        // A status byte where a data byte belongs.
        DamagedCase{
            "StatusAsData",
            Header + smf::track(Note + bytes({0x00, 0x90, 0x3C, 0x90, 0x3C, 0x00}) + EndOfTrack),
            NotePlusPart, BadFile},
        DamagedCase{"SystemCommonStatus",
                    Header + smf::track(Note + bytes({0x00, 0xF2, 0x01, 0x02}) + EndOfTrack),
                    NotePlusPart, BadFile},
        DamagedCase{"RealTimeStatus", Header + smf::track(Note + bytes({0x00, 0xF8}) + EndOfTrack),
                    NotePlusPart, BadFile},
        // 48 x (2^28 - 1) ticks at one a quarter note are past any song time.
        DamagedCase{
            "TimeBeyondTheSong",
            smf::header(0, 1, 1) +
                smf::track(Note + bytes({0xFF, 0xFF, 0xFF, 0x7F, 0x90, 0x3C, 0x64}) + EndOfTrack),
            "0 95 3C 64\n0 90 3C 64\n42 90 3C 00\n2304 85 3C 40\n", BadFile}));

TEST_F(MidiImportTest, AnOverlongMessageIsPassedOverWhole) {
    // 4000 bytes of system exclusive data do not fit the event buffer; the
    // note after them is still imported, and the part goes on after it.
    const std::string sysex =
        bytes({0x00, 0xF0}) + smf::quantity(4000) + std::string(3999, 0x01) + bytes({0xF7});
    // Status, two length bytes and 4000 data bytes make 4003. Unlike damage to the file, the
    // report does not end the import: the note is stored and the part moves on to 48.
    importing(Header + smf::track(sysex + Note + EndOfTrack), "N:@,1;P1:c;");
    EXPECT_EQ(track(1), NoteEvents + "48 90 3C 64\n90 90 3C 00\n");
    EXPECT_EQ(reports(), "[Error 045] メッセージが長すぎます\n");
}

TEST_F(MidiImportTest, TheLongestMessageThatFitsIsStoredWhole) {
    // Status, length of two bytes and 3997 data bytes: 4000 bytes.
    const std::string data(3997, 0x05);
    importing(Header + smf::track(bytes({0x00, 0xF0}) + smf::quantity(3997) + data + EndOfTrack),
              "N:@,1;P1:c;");
    EXPECT_EQ(reports(), "");
    const std::string dump = track(1);
    // 3997 is 31 x 128 + 29, so the length is written as 9F 1D.
    EXPECT_EQ(dump.substr(0, 11), "0 F0 9F 1D ");
    // The tick and its blank take 2 characters, and each of the 4000 bytes takes two digits and a
    // separator, the last being the line feed. The message takes no time, so the part's note still
    // starts at 0 and adds exactly PartNote.
    EXPECT_EQ(dump.size(), 2 + 3 * 4000 + PartNote.size());
}

struct MetaCase {
    std::string event;  // after its delta time
    std::string named;  // "" when the event is stored
};

std::string hexOf(const std::string& raw) {
    std::string text;
    for (const char ch : raw) {
        std::array<char, 4> hex{};
        std::snprintf(hex.data(), hex.size(), "%s%02X", text.empty() ? "" : " ",
                      static_cast<unsigned char>(ch));
        text += hex.data();
    }
    return text;
}

void PrintTo(const MetaCase& c, std::ostream* os) {
    *os << hexOf(c.event);
}

class ImportedMetaTest : public MidiImportTest, public ::testing::WithParamInterface<MetaCase> {};

// A tempo, time or key signature kept by the import (T0, B0, K0) that no
// player can read is error 39 with the event named below the message, and
// is not stored; the events around it are. Values at the edge of what a
// player reads are stored as they are.
TEST_P(ImportedMetaTest, UnusableSignaturesAndTemposAreRefused) {
    const MetaCase& c = GetParam();
    importing(Header + smf::track(bytes({0x00}) + c.event + Note + EndOfTrack), "N:@,1,T0B0K0;");
    if (c.named.empty()) {
        EXPECT_EQ(track(1), "0 " + hexOf(c.event) + "\n" + NoteEvents);
        EXPECT_EQ(reports(), "");
    } else {
        EXPECT_EQ(track(1), NoteEvents);
        EXPECT_NE(printed.find(BadFile + c.named + "\n"), std::string::npos) << printed;
        EXPECT_EQ(reports(), BadFile);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Events, ImportedMetaTest,
    ::testing::Values(
        MetaCase{bytes({0xFF, 0x51, 0x01, 0x07}), "テンポ FF 51 01 07"},
        MetaCase{bytes({0xFF, 0x51, 0x03, 0x00, 0x00, 0x00}), "テンポ FF 51 03 00 00 00"},
        MetaCase{bytes({0xFF, 0x51, 0x04, 0x07, 0xA1, 0x20, 0x00}), "テンポ FF 51 04 07 A1 20 00"},
        MetaCase{bytes({0xFF, 0x51, 0x0A, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
                 "テンポ FF 51 0A 01 02 03 04 05 06 07 08 ..."},
        MetaCase{bytes({0xFF, 0x58, 0x00}), "拍子 FF 58 00"},
        MetaCase{bytes({0xFF, 0x58, 0x04, 0x00, 0x02, 0x18, 0x08}), "拍子 FF 58 04 00 02 18 08"},
        MetaCase{bytes({0xFF, 0x58, 0x02, 0x03, 0x02}), "拍子 FF 58 02 03 02"},
        MetaCase{bytes({0xFF, 0x59, 0x07, 0, 0, 0, 0, 0, 0, 0}),
                 "調号 FF 59 07 00 00 00 00 00 00 00"},
        MetaCase{bytes({0xFF, 0x59, 0x01, 0x00}), "調号 FF 59 01 00"},
        MetaCase{bytes({0xFF, 0x59, 0x02, 0x08, 0x00}), "調号 FF 59 02 08 00"},
        MetaCase{bytes({0xFF, 0x59, 0x02, 0xF8, 0x01}), "調号 FF 59 02 F8 01"},
        MetaCase{bytes({0xFF, 0x59, 0x02, 0x00, 0x02}), "調号 FF 59 02 00 02"},
        MetaCase{bytes({0xFF, 0x51, 0x03, 0x00, 0x00, 0x01}), ""},
        MetaCase{bytes({0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF}), ""},
        MetaCase{bytes({0xFF, 0x58, 0x04, 0x01, 0x00, 0x00, 0x00}), ""},
        MetaCase{bytes({0xFF, 0x59, 0x02, 0xF9, 0x01}), ""},
        MetaCase{bytes({0xFF, 0x59, 0x02, 0x07, 0x00}), ""},
        MetaCase{bytes({0xFF, 0x7F, 0x00}), ""}));

// On the conductor track, where the song keeps them, a refused event leaves
// the song's own tempo and signatures alone.
TEST_F(MidiImportTest, ARefusedTempoStaysOffTheConductorTrack) {
    importing(Header + smf::track(bytes({0x00, 0xFF, 0x51, 0x01, 0x07, 0x00, 0xFF, 0x58, 0x04, 0x03,
                                         0x02, 0x18, 0x08}) +
                                  EndOfTrack),
              "N:@,0,T0B0;");
    EXPECT_EQ(track(0).find("FF 51"), std::string::npos) << track(0);
    EXPECT_NE(track(0).find("0 FF 58 04 03 02 18 08\n"), std::string::npos) << track(0);
    EXPECT_EQ(reports(), BadFile);
}

TEST_F(MidiImportTest, AllTrackCountsAreRead) {
    // 257 tracks: a count cut to its low byte would read one.
    std::string file = smf::header(1, 257, 48);
    for (int t = 0; t < 256; ++t) {
        file += smf::track(EndOfTrack);
    }
    // The only note sits in the last track, so it appears only if all 257 are read. The empty
    // tracks add no time, which leaves it at tick 0.
    importing(file + smf::track(Note + EndOfTrack), "N:@,1;");
    EXPECT_EQ(track(1), NoteEvents);
    EXPECT_EQ(reports(), "");
}

// A stream reaches 2 GB: a file beyond 16 MB is read as any other, one
// beyond what a stream reaches is refused by the stream (error 14).
TEST_F(MidiImportTest, FilesBeyondSixteenMegabytesAreRead) {
    const std::string path =
        folder.write("in.mid", smf::header(0, 1, 48) + smf::track(Note + EndOfTrack));
    // Growing the file pads it with zero bytes after the last track. They must not be read as
    // music or reported, because the header's single track has already ended.
    std::filesystem::resize_file(path, std::uintmax_t{17} << 20);
    compile("N:" + path + ",1;");
    EXPECT_EQ(reports(), "");
    EXPECT_EQ(track(1), NoteEvents);
}

TEST_F(MidiImportTest, FilesBeyondWhatTheStreamReachesAreRefused) {
    const std::string path =
        folder.write("in.mid", smf::header(0, 1, 48) + smf::track(Note + EndOfTrack));
    std::error_code failed;
    // 2^31 bytes is one more than the largest signed 32-bit value. The overload with an error code
    // does not throw when the disk or file system refuses the size, so the test can be skipped
    // instead of failing.
    std::filesystem::resize_file(path, std::uintmax_t{1} << 31, failed);
    if (failed) {
        GTEST_SKIP() << "no file of 2 GB can be made here";
    }
    compile("N:" + path + ",1;P1:c;");
    EXPECT_EQ(reports(), "[Error 014] データが多すぎて処理できません\n");
    EXPECT_EQ(track(1), PartNote);
}

class ImportEntryTest : public SongTest {};

TEST_F(ImportEntryTest, LongFileNamesAreRefused) {
    SongContext& s = start();
    testing::internal::CaptureStdout();
    importMidiFile(s, std::string(260, 'a'), 1, import_filter::Default);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[Error 003] ファイル名\"" + std::string(260, 'a') + "\"が無効です"),
              std::string::npos);
    EXPECT_EQ(runState.lastErrorCode, 3);
}

TEST_F(ImportEntryTest, AnImportEndsTheNotesThatSounded) {
    // A tie after the import must not lengthen a note over the imported music.
    const std::string path =
        dir.write("in.mid", smf::header(0, 1, 48) + smf::track(Note + EndOfTrack));
    SongContext& s = start();
    // parts counts from zero while importMidiFile takes the part number: parts[1] is part 2 and
    // parts[2] is part 3.
    s.parts[1].soundingCount = 1;
    s.parts[2].soundingCount = 1;
    testing::internal::CaptureStdout();
    importMidiFile(s, path, 2, import_filter::Default);
    // The added letter names a file that does not exist, so this import fails before it touches
    // the part.
    importMidiFile(s, path + "x", 3, import_filter::Default);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(s.parts[1].soundingCount, 0);
    // The imported track ends at tick 48, and the part takes over that time.
    EXPECT_EQ(s.parts[1].time, 48);
    // Nothing was imported into part 3: its note sounds on.
    EXPECT_EQ(s.parts[2].soundingCount, 1);
}

}  // namespace
