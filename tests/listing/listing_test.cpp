// The reading of Standard MIDI Files for the listing, the bars and beats of a
// tick, and the listing itself, on files built byte by byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/bar_grid.h"
#include "listing/event_listing.h"
#include "listing/smf_reader.h"
#include "listing/text_forms.h"
#include "support/midi_file_builder.h"

namespace {

using smf::bytes;

// Builds MIDI files as strings of bytes and checks what readSmf, BarGrid, listEvents and the two
// text escapers make of them. The damage tests call read, which passes the string's bytes to
// readSmf and returns the problem it reports. The tests of good files call song, which goes
// through read, expects no problem and hands the parsed song on to the grid or the listing.
// Expected ticks, offsets and columns follow from the bytes by hand, so changing one byte of a
// file can move several of them.
SmfProblem read(const std::string& file, SmfSong& song) {
    return readSmf(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), song);
}

// The check does not stop the test: after a failed read the caller still gets the song as readSmf
// left it, with the problem's detail in the failure message.
SmfSong song(const std::string& file) {
    SmfSong s;
    const SmfProblem problem = read(file, s);
    EXPECT_EQ(problem.code, ErrorCode::None) << problem.detail;
    return s;
}

TEST(SmfReader, ReadsRunningStatusUnknownChunksAndThePrefix) {
    // Running status after a note-on; a chunk of another kind between the
    // tracks is passed over; the second file has 128 bytes before it.
    const std::string file =
        smf::header(1, 2, 96) +
        smf::track(bytes({0x00, 0x90, 0x3C, 0x64, 0x60, 0x3C, 0x00, 0x00, 0xFF, 0x2F, 0x00})) +
        "XFIH" + smf::bigEndian(2, 4) + "ab" +
        smf::track(bytes({0x10, 0xF0, 0x03, 0x7E, 0x7F, 0xF7}) + smf::EndOfTrack);
    // Both forms must give the same song, so the 128 bytes in front may shift neither ticks nor
    // events.
    for (const std::string& form : {file, std::string(128, 'x') + file}) {
        const SmfSong s = song(form);
        EXPECT_EQ(s.format, 1);
        EXPECT_EQ(s.division, 96);
        ASSERT_EQ(s.tracks.size(), 2u);
        // Note-on, running-status note and end of track. It is an ASSERT because the lines below
        // index into the events.
        ASSERT_EQ(s.tracks[0].events.size(), 3u);
        EXPECT_EQ(s.tracks[0].events[1].tick, 96);
        // The file holds only 3C 00 here; the reader puts the running status 90 back in front, so
        // an event's bytes can be understood alone.
        EXPECT_EQ(s.tracks[0].events[1].bytes, (std::vector<std::uint8_t>{0x90, 0x3C, 0x00}));
        const SmfEvent& sysex = s.tracks[1].events[0];
        EXPECT_EQ(sysex.tick, 16);
        EXPECT_EQ(sysex.bytes, (std::vector<std::uint8_t>{0xF0, 0x03, 0x7E, 0x7F, 0xF7}));
        // The stored bytes keep F0 and the length 03, but dataSize counts only what follows them:
        // 7E 7F F7.
        EXPECT_EQ(sysex.dataSize(), 3u);
        EXPECT_EQ(s.tracks[1].events[1].tick, 16);
    }
}

TEST(SmfReader, NamesEveryDamageWithItsCodeAndPlace) {
    // These 14 bytes (tag 4, length 4, fields 6) put the track chunk at byte 14 and, after its own
    // 8-byte header, the first event's delta time at 22 and its status at 23. In 00 90 3C 90 the
    // stray status is therefore at 25. An event cut off by the chunk's end is reported at its
    // first byte, 22, not where the bytes run out.
    const std::string head = smf::header(0, 1, 48);
    struct Case {
        std::string file;
        ErrorCode code;
        std::size_t offset;
        std::string detail;
    };
    const std::vector<Case> cases = {
        {"", ErrorCode::BadMidiFile, 0, "no \"MThd\" header"},
        {"RIFF" + smf::header(0, 1, 48), ErrorCode::BadMidiFile, 0,
         "no \"MThd\" header at byte 0 or 128"},
        {"MThd" + smf::bigEndian(6, 4) + bytes({0, 0}), ErrorCode::BadMidiFile, 4,
         "a header length of 6 bytes"},
        {smf::header(3, 1, 48), ErrorCode::UnsupportedMidiFormat, 8, "format 3"},
        {smf::header(0, 1, 0xE728), ErrorCode::UnsupportedMidiFormat, 12,
         "a time division in SMPTE frames"},
        {smf::header(0, 1, 0), ErrorCode::BadMidiFile, 12, "a time division of 0 ticks"},
        {head, ErrorCode::BadMidiFile, 14, "the header announces 1 tracks, the file holds 0"},
        {head + "MTrk" + smf::bigEndian(10, 4) + bytes({0x00}), ErrorCode::BadMidiFile, 14,
         "track 1 runs 9 bytes past the end of the file"},
        {head + smf::track(bytes({0x00, 0x90, 0x3C})), ErrorCode::BadMidiFile, 22,
         "track 1: the chunk ends inside an event"},
        {head + smf::track(bytes({0x00, 0x3C, 0x40}) + smf::EndOfTrack), ErrorCode::BadMidiFile, 23,
         "track 1: a data byte where a status belongs"},
        {head + smf::track(bytes({0x00, 0x90, 0x3C, 0x90}) + smf::EndOfTrack),
         ErrorCode::BadMidiFile, 25, "track 1: a status byte where data belong"},
        {head + smf::track(bytes({0x00, 0xF8}) + smf::EndOfTrack), ErrorCode::BadMidiFile, 23,
         "track 1: a status that no track holds (a system common or real-time message)"},
        {head + smf::track(bytes({0x00, 0xFF, 0x01, 0x09, 'a'}) + smf::EndOfTrack),
         ErrorCode::BadMidiFile, 25, "track 1: an event longer than what is left of its chunk"},
        {head + smf::track(bytes({0x00, 0x90, 0x3C, 0x40})), ErrorCode::BadMidiFile, 26,
         "track 1 ends without its end-of-track event"},
        {head + smf::track(bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF})), ErrorCode::BadMidiFile, 22,
         "track 1: the chunk ends inside an event"},
    };
    for (const Case& c : cases) {
        SmfSong s;
        const SmfProblem problem = read(c.file, s);
        // The rows have no name, so the expected detail tells which one failed.
        EXPECT_EQ(problem.code, c.code) << c.detail;
        EXPECT_EQ(problem.offset, c.offset) << c.detail;
        EXPECT_EQ(problem.detail, c.detail);
    }
}

// Every cut of a good file is a problem, never a crash or a read past it.
TEST(SmfReader, EveryCutOfAFileIsReportedAsDamaged) {
    // Holds a text meta event, a note-on, a note-off and a SysEx, so the cuts fall inside headers,
    // delta times, channel data and length-prefixed data.
    const std::string file =
        smf::header(1, 1, 48) +
        smf::track(bytes({0x00, 0xFF, 0x03, 0x02, 'h', 'i', 0x00, 0x90, 0x3C, 0x64, 0x30, 0x80,
                          0x3C, 0x00, 0x00, 0xF0, 0x02, 0x01, 0xF7}) +
                   smf::EndOfTrack);
    // Stops one byte short of the whole file, which is good and would report no problem.
    for (std::size_t length = 0; length < file.size(); ++length) {
        SmfSong s;
        const SmfProblem problem = read(file.substr(0, length), s);
        EXPECT_EQ(problem.code, ErrorCode::BadMidiFile) << length;
        // Equality is allowed: a cut right after the 14-byte header has its missing track at
        // offset 14, the end of what was given.
        EXPECT_LE(problem.offset, length);
    }
}

// Delta times are base-128 numbers: 83 00 is 3 * 128 = 384, and 81 70 is 128 + 112 = 240, which
// leads to 624. In the signature the second data byte is a power of two, so 03 02 is 3/4 and 06 03
// is 6/8.
TEST(BarGrid, CountsBarsAndBeatsAcrossSignatureChanges) {
    // 48 ticks a quarter: 4/4 until bar 3, then 3/4; 6/8 from the middle of
    // a 3/4 bar, which starts a bar of its own.
    const std::string file =
        smf::header(0, 1, 48) +
        smf::track(bytes({0x83, 0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08,     // tick 384
                          0x81, 0x70, 0xFF, 0x58, 0x04, 0x06, 0x03, 0x18, 0x08}) +  // tick 624
                   smf::EndOfTrack);
    const BarGrid grid(song(file));
    // Bars and beats count from 1, the ticks within a beat from 0.
    struct Case {
        std::int64_t tick;
        std::int64_t bar, beat, inBeat;
    };
    // A beat is the signature's own unit: 48 ticks in 4/4 and 3/4, 24 in 6/8. Tick 600 is 72 past
    // the bar at 528, so beat 2 and 24 ticks. The last row is tick 792, one eighth past the bar at
    // 768, so bar 6, beat 2.
    for (const Case& c : std::vector<Case>{{0, 1, 1, 0},
                                           {47, 1, 1, 47},
                                           {200, 2, 1, 8},
                                           {383, 2, 4, 47},
                                           {384, 3, 1, 0},
                                           {528, 4, 1, 0},
                                           {600, 4, 2, 24},
                                           {624, 5, 1, 0},
                                           {624 + 24 * 7, 6, 2, 0}}) {
        const BarPosition at = grid.at(c.tick);
        EXPECT_EQ(at.bar, c.bar) << c.tick;
        EXPECT_EQ(at.beat, c.beat) << c.tick;
        EXPECT_EQ(at.tick, c.inBeat) << c.tick;
    }
    // The bar at 528 is cut to 96 of its 144 ticks by the change at 624, and counting goes on from
    // there: 624 + 144 = 768. The next start, 912, lies beyond 800.
    EXPECT_EQ(grid.barStarts(800), (std::vector<std::int64_t>{0, 192, 384, 528, 624, 768}));
}

// Some values come from arithmetic: tempo 07 A1 20 is 500000 microseconds a quarter, so 120 a
// minute; key FF 01 is one flat, minor; bend 00 50 is 80 * 128 = 10240, less the centre 8192, so
// +2048. C4 is struck at 0 and released at 24; E4 ends at 48 through a note-on of velocity 0.
TEST(EventListing, PairsNotesAndNamesEveryKindOfEvent) {
    const std::string file =
        smf::header(1, 2, 48) +
        smf::track(bytes({0x00, 0xFF, 0x03, 0x03, 'S',  'o',  'n',  0x00, 0xFF, 0x51,
                          0x03, 0x07, 0xA1, 0x20, 0x00, 0xFF, 0x59, 0x02, 0xFF, 0x01}) +
                   smf::EndOfTrack) +
        smf::track(bytes({0x00, 0xC0, 0x00, 0x00, 0xB0, 0x07, 0x64, 0x00, 0x90, 0x3C, 0x64,
                          0x00, 0x90, 0x40, 0x50, 0x18, 0x80, 0x3C, 0x00, 0x18, 0x90, 0x40,
                          0x00, 0x00, 0xE0, 0x00, 0x50, 0x00, 0x99, 0x24, 0x7F, 0x00, 0xF0,
                          0x03, 0x41, 0x10, 0xF7, 0x00, 0xFF, 0x05, 0x02, 'l',  '"'}) +
                   smf::EndOfTrack);
    const SmfSong s = song(file);
    // Releases that end a note get no row, as their tick shows in its length. SysEx is shown
    // without its length byte.
    EXPECT_EQ(listEvents(s, ListingForm::Text, nullptr),
              "# format 1, 2 tracks, 48 ticks per quarter note\n"
              "track      tick  bar:beat:tick ch  event\n"
              "    1         0  1:1:0          -  Meta Title \"Son\"\n"
              "    1         0  1:1:0          -  Tempo 120.00\n"
              "    1         0  1:1:0          -  KeySignature D minor\n"
              "    1         0  1:1:0          -  EndOfTrack\n"
              "    2         0  1:1:0          1  Program 1 (Acoustic Grand Piano)\n"
              "    2         0  1:1:0          1  Control 7 Volume 100\n"
              "    2         0  1:1:0          1  NoteOn C4 vel 100 len 24\n"
              "    2         0  1:1:0          1  NoteOn E4 vel 80 len 48\n"
              "    2        48  1:2:0          1  PitchBend +2048\n"
              "    2        48  1:2:0         10  NoteOn C2 (Bass Drum 1) vel 127 (never ends)\n"
              "    2        48  1:2:0          -  SysEx F0 41 10 F7\n"
              "    2        48  1:2:0          -  Meta Lyric \"l\\\"\"\n"
              "    2        48  1:2:0          -  EndOfTrack\n");
    const std::string raw = listEvents(s, ListingForm::Raw, nullptr);
    // The raw form keeps each note-off as a row of its own, and the SysEx length byte 03 stays in.
    EXPECT_NE(raw.find("    2        24  1:1:24         1  80 3C 00\n"), std::string::npos) << raw;
    EXPECT_NE(raw.find("    2        48  1:2:0          -  F0 03 41 10 F7\n"), std::string::npos);
    const std::string json = listEvents(s, ListingForm::Json, nullptr);
    EXPECT_NE(json.find("{\"track\":2,\"tick\":0,\"bar\":1,\"beat\":1,\"beatTick\":0,\"type\":"
                        "\"note\",\"note\":64,\"name\":\"E4\",\"velocity\":80,\"length\":48,"
                        "\"channel\":1,\"bytes\":\"90 40 50\"}\n"),
              std::string::npos)
        << json;
    // A strike that is never released has type "noteOn" and no length field, unlike the paired
    // "note" above.
    EXPECT_NE(json.find("\"type\":\"noteOn\",\"note\":36,\"name\":\"C2\",\"velocity\":127,"
                        "\"channel\":10"),
              std::string::npos);
    EXPECT_NE(json.find("\"type\":\"text\",\"meta\":\"Lyric\",\"text\":\"l\\\"\""),
              std::string::npos);
    // The tracks hold 4 and 11 events; two releases are folded into their notes, and JSON has no
    // heading lines: 15 - 2 = 13.
    EXPECT_EQ(std::count(json.begin(), json.end(), '\n'), 13);  // the note-offs taken by notes
}

TEST(EventListing, TheSourceColumnFollowsEachEventThatHasOne) {
    const SmfSong s =
        song(smf::header(0, 1, 48) +
             smf::track(bytes({0x00, 0x90, 0x3C, 0x64, 0x30, 0x90, 0x3C, 0x00}) + smf::EndOfTrack));
    EventSources sources;
    // One entry per event of the file, in order, including the note-off that the text form leaves
    // out. Were entries matched to printed rows instead, EndOfTrack would wrongly show the second
    // one.
    sources.tracks = {{{"song.mml", 3, 9}, {"song.mml", 3, 9}, {}}};
    EXPECT_EQ(
        listEvents(s, ListingForm::Text, &sources),
        "# format 0, 1 tracks, 48 ticks per quarter note\n"
        "track      tick  bar:beat:tick ch  event                                source\n"
        "    1         0  1:1:0          1  NoteOn C4 vel 100 len 48             song.mml:3:9\n"
        "    1        48  1:2:0          -  EndOfTrack\n");
    EXPECT_NE(listEvents(s, ListingForm::Json, &sources)
                  .find(",\"file\":\"song.mml\",\"line\":3,\"column\":9}\n"),
              std::string::npos);
}

// Valid UTF-8 passes unchanged; a byte that belongs to no complete sequence becomes the character
// of that number, so 83 turns into U+0083, written C2 83.
TEST(TextForms, PassUtf8AndReadOtherBytesAsTheirOwnCharacters) {
    struct Case {
        std::string text, json, xml;
    };
    // The two forms escape different characters: JSON the quote, the backslash and control
    // characters, XML the quote and <, &, >. Control characters, the tab included, become '?' in
    // XML.
    for (const Case& c : std::vector<Case>{
             {"plain", "\"plain\"", "plain"},
             {"a\"b\\c", "\"a\\\"b\\\\c\"", "a&quot;b\\c"},
             {"<&>", "\"<&>\"", "&lt;&amp;&gt;"},
             {"\x01\t", "\"\\u0001\\u0009\"", "??"},
             {"\xE2\x99\xA9", "\"\xE2\x99\xA9\"", "\xE2\x99\xA9"},
             {"\x83\x65", "\"\xC2\x83\x65\"", "\xC2\x83\x65"},          // Shift-JIS
             {"\xE2\x99", "\"\xC3\xA2\xC2\x99\"", "\xC3\xA2\xC2\x99"},  // cut short
         }) {
        EXPECT_EQ(jsonText(c.text), c.json) << c.text;
        EXPECT_EQ(xmlText(c.text), c.xml) << c.text;
    }
}

}  // namespace
