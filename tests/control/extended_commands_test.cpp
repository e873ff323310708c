// The extended commands: keyword matching, the value form, the argument
// lists with their counts and ranges, and what each keyword writes.
#include <gtest/gtest.h>

#include <string>

#include "control/control_song.h"

namespace {

const std::string E17 = "[Error 017] 32トラックまでです\n";
const std::string E20 = "[Error 020] 数値が範囲外です\n";
const std::string E27 = "[Error 027] 繰り返しが途中で終わりました\n";
const std::string E41 = "[Error 041] トラック分割中は使用出来ません\n";
const std::string E46 = "[Error 046] 拡張コマンドが変です\n";
const std::string E47 = "[Error 047] 拡張コマンドの引数がありません\n";
const std::string E48 = "[Error 048] 拡張コマンドの引数が多すぎます\n";
const std::string E49 = "[Error 049] 拡張コマンドの引数が少なすぎます\n";
const std::string E50 = "[Error 050] １トラック複数チャンネル出力はサポートしていません\n";
const std::string E52 = "[Error 052] 未定義の拡張コマンドです\n";

std::string repeated(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += text;
    }
    return out;
}

// A note after the command shows where the reader went on.
const std::string NoteD = "0 90 3E 64\n42 90 3E 00\n";

struct ExtendedCase {
    std::string body;
    std::string partEvents;      // of part 1's own stream
    std::string internalEvents;  // "i<track> <tag> tick bytes"
    std::string report;
};

void PrintTo(const ExtendedCase& c, std::ostream* os) {
    *os << c.body.substr(0, 60);
}

class ExtendedTest : public testing::TestWithParam<ExtendedCase> {};

TEST_P(ExtendedTest, WritesItsMessages) {
    NotesSong s(GetParam().body);
    EXPECT_EQ(s.run(), GetParam().report);
    EXPECT_EQ(s.partEvents(1), GetParam().partEvents);
    EXPECT_EQ(s.internalEvents(), GetParam().internalEvents);
}

INSTANTIATE_TEST_SUITE_P(
    Keywords, ExtendedTest,
    testing::Values(
        // Any case, and any abbreviation down to the keyword's shortest.
        ExtendedCase{"*rev(64) *REVERB(64) *Reverb(64);", "0 B0 5B 40\n0 B0 5B 40\n0 B0 5B 40\n",
                     "", ""},
        ExtendedCase{"*Cho(1) *Var(2) *Cel(3) *Mod(4) *Exp(5) *Vol(6) *Pan(7);",
                     "0 B0 5D 01\n0 B0 5E 02\n0 B0 5E 03\n0 B0 01 04\n0 B0 0B 05\n0 B0 07 06\n"
                     "0 B0 0A 07\n",
                     "", ""},
        // H is Hold, PT is PTime, M is Message, Ch is Channel.
        ExtendedCase{"*H(1) *Sost(2) *Soft(3) *PT(4) *M(xC0,5) *Ch(10) d;",
                     "0 B0 40 01\n0 B0 42 02\n0 B0 43 03\n0 B0 05 04\n0 C0 05\n0 99 3E 64\n"
                     "42 99 3E 00\n",
                     "", ""},
        // Too short for Reverb, longer than Reverb, too short for Mono and no
        // prefix of Modulation, too short for F0, and the empty word: the
        // list is passed over and the next note plays.
        ExtendedCase{"*Re(64) *Reverbs(64) *Mon(1) *F(1) *(1,2) d;", NoteD, "",
                     E52 + E52 + E52 + E52 + E52},
        ExtendedCase{"*" + std::string(300, 'R') + "(1) d;", NoteD, "", E52}));

INSTANTIATE_TEST_SUITE_P(
    ValueForm, ExtendedTest,
    testing::Values(
        ExtendedCase{"*PitchBend(-8192) *Pit(0) *Pit(8191);",
                     "0 E0 00 00\n0 E0 00 40\n0 E0 7F 7F\n", "", ""},
        // Out of range as for X(: reported, no byte above 127.
        ExtendedCase{"*Reverb(200);", "0 B0 5B 7F\n", "", E20},
        // The tempo belongs to no part (tag 0); the part's own tag is back
        // for the program change after it.
        ExtendedCase{"*Tempo(120) *Prog(1);", "", "i0 0 0 FF 51 03 07 A1 20\ni0 1 0 C0 00\n", ""},
        // Below 4 beats a minute the quarter note is held to 24 bits; 0 is no
        // tempo.
        ExtendedCase{"*Te(1) *Te(3) *Te(0);", "",
                     "i0 0 0 FF 51 03 FF FF FF\ni0 0 0 FF 51 03 FF FF FF\n", E20},
        // A single master volume goes with the part's own events, a change
        // to no part.
        ExtendedCase{"*MVolume(100);", "0 F0 07 7F 7F 04 01 00 64 F7\n", "", ""},
        ExtendedCase{"*MVol(0,1,1);", "",
                     "i0 0 0 F0 07 7F 7F 04 01 00 00 F7\ni0 0 192 F0 07 7F 7F 04 01 00 01 F7\n",
                     ""},
        ExtendedCase{
            "*Tempo(120,60,1);", "",
            "i0 0 0 FF 51 03 07 A1 20\ni0 0 48 FF 51 03 08 B8 24\ni0 0 96 FF 51 03 0A 2C 2A\n"
            "i0 0 144 FF 51 03 0C 35 00\ni0 0 192 FF 51 03 0F 42 40\n",
            ""},
        ExtendedCase{"*Chorus(0,1,1) d;", NoteD, "i0 1 0 B0 5D 00\ni0 1 192 B0 5D 01\n", ""}));

INSTANTIATE_TEST_SUITE_P(
    ArgumentLists, ExtendedTest,
    testing::Values(ExtendedCase{"*Control(7,100) *Control(7) d;", "0 B0 07 64\n" + NoteD, "", E49},
                    ExtendedCase{"*Control(x7,x7F);", "0 B0 07 7F\n", "", ""},
                    // An empty list and a missing one where a number is needed.
                    ExtendedCase{"*Hold() *Hold d;", NoteD, "", E47 + E49 + E47 + E49},
                    ExtendedCase{"*Hold(1,2) *Control(7,1,2) d;", NoteD, "", E48 + E48},
                    // A place without a number is not counted.
                    ExtendedCase{"*Hold(y) *Control(7,,1) d;", "0 B0 07 01\n" + NoteD, "",
                                 E46 + E49 + E46},
                    // Data bytes are checked whole.
                    ExtendedCase{"*Control(7,200) *Control(128,0) *Hold(-1) *Hold(257) d;", NoteD,
                                 "", E20 + E20 + E20 + E20},
                    // A list of 300 numbers is still counted as 300.
                    ExtendedCase{"*Hold(" + repeated("1,", 299) + "1) d;", NoteD, "", E48},
                    ExtendedCase{"*Channel(3" + repeated(",1", 299) + ") d;",
                                 "0 92 3E 64\n42 92 3E 00\n", "", E50},
                    // The statement's ';' ends an open list and is left for the
                    // interpreter: the next statement plays.
                    ExtendedCase{"*Hold(1; d;", "0 B0 40 01\n" + NoteD, "", ""},
                    ExtendedCase{"*Hold(; d;", NoteD, "", E47 + E49},
                    // The end of the work stream ends a list.
                    ExtendedCase{"*Hold(1", "0 B0 40 01\n", "", ""},
                    ExtendedCase{"*Mono() *Mono *Poly() *Mono(1) d;",
                                 "0 B0 7E 01\n0 B0 7E 01\n0 B0 7F 00\n" + NoteD, "", E47 + E48}));

INSTANTIATE_TEST_SUITE_P(
    Parameters, ExtendedTest,
    testing::Values(
        // The selection goes just before the data, the null pair after it.
        ExtendedCase{"r4 *RPN(0,1,64,0);", "48 B0 06 40\n48 B0 26 00\n",
                     "i0 1 46 B0 65 00\ni0 1 47 B0 64 01\ni0 1 49 B0 65 7F\ni0 1 50 B0 64 7F\n",
                     ""},
        ExtendedCase{"r4 *NRPN(1,8,64);", "48 B0 06 40\n",
                     "i0 1 46 B0 63 01\ni0 1 47 B0 62 08\ni0 1 49 B0 65 7F\ni0 1 50 B0 64 7F\n",
                     ""},
        ExtendedCase{"*RPN(0,1) *NRPN(1,2,3,4,5) *RPN(0,1,128) *NRPN() d;", NoteD, "",
                     E49 + E48 + E20 + E47 + E49},
        // Two writes 3 ticks apart: the first null pair is cancelled (its
        // status bytes 0), only the second stays.
        ExtendedCase{"*Sensitivity(2) r64 *Sens(4);",
                     "0 B0 65 00\n0 B0 64 00\n0 B0 06 02\n3 B0 06 04\n",
                     "i0 1 1 00 65 7F\ni0 1 2 00 64 7F\ni0 1 2 B0 64 00\ni0 1 4 B0 65 7F\n"
                     "i0 1 5 B0 64 7F\ni1 1 1 B0 65 00\n",
                     ""},
        ExtendedCase{"*Sens(200) *Sens() d;", NoteD, "", E20 + E47 + E49}));

INSTANTIATE_TEST_SUITE_P(
    Programs, ExtendedTest,
    testing::Values(
        ExtendedCase{"r4 *Prog(1);", "", "i0 1 47 C0 00\n", ""},
        ExtendedCase{"r4 *Prog(49,0,1);", "", "i0 1 45 B0 00 00\ni0 1 46 B0 20 01\ni0 1 47 C0 30\n",
                     ""},
        // Two arguments: the bank LSB goes as 0.
        ExtendedCase{"r4 *Prog(128,5);", "", "i0 1 45 B0 00 05\ni0 1 46 B0 20 00\ni0 1 47 C0 7F\n",
                     ""},
        // At the start of the song nothing goes before time 0.
        ExtendedCase{"*Prog(2,3,4);", "", "i0 1 0 B0 00 03\ni0 1 0 B0 20 04\ni0 1 0 C0 01\n", ""},
        ExtendedCase{"*Prog(0) *Prog(129) *Prog(1,128) *Prog(1,0,-1) d;", NoteD, "",
                     E20 + E20 + E20 + E20},
        ExtendedCase{"*Prog() *Prog(1,2,3,4) d;", NoteD, "", E47 + E49 + E48},
        // PTime stands for the portamento time: '$' sends no controller 5
        // of its own.
        ExtendedCase{"*PTime(10) c $ d;",
                     "0 B0 05 0A\n0 90 3C 64\n42 00 3C 00\n48 B0 54 3C\n48 90 3E 64\n48 90 3C 00\n"
                     "90 90 3E 00\n",
                     "", ""},
        ExtendedCase{"*PTime(128) *PTime(1,2) d;", NoteD, "", E20 + E48}));

INSTANTIATE_TEST_SUITE_P(
    Channels, ExtendedTest,
    testing::Values(ExtendedCase{"*Channel(10) d;", "0 99 3E 64\n42 99 3E 00\n", "", ""},
                    // Numbers are checked whole: 266 is no channel 10.
                    ExtendedCase{"*Channel(0) *Channel(17) *Channel(266) d;", NoteD, "",
                                 E20 + E20 + E20},
                    // More than one: reported, and the first is still used.
                    ExtendedCase{"*Channel(3,2) d;", "0 92 3E 64\n42 92 3E 00\n", "", E50},
                    ExtendedCase{"*Channel() *Channel d;", NoteD, "", E47 + E47}));

INSTANTIATE_TEST_SUITE_P(
    Resets, ExtendedTest,
    testing::Values(
        // In a track of no part (tag 0), at the part's time.
        ExtendedCase{"r4 *Reset(1) d;", "48 90 3E 64\n90 90 3E 00\n",
                     "i0 0 48 F0 0A 41 10 42 12 40 00 7F 00 41 F7\n", ""},
        ExtendedCase{"*Reset(0) *Reset(2);", "",
                     "i0 0 0 F0 05 7E 7F 09 01 F7\ni0 0 0 F0 08 43 10 4C 00 00 7E 00 F7\n", ""},
        ExtendedCase{"*Reset(3) *Reset(256) *Reset(-1) *Reset(1,2) *Res(1) d;", NoteD, "",
                     E20 + E20 + E20 + E48 + E52}));

TEST(ExtendedSensitivityTest, BendSlurKeepsTheRangeSet) {
    NotesSong s("*Sensitivity(2) c%c+;");
    EXPECT_EQ(s.run(), "");
    // One semitone in a range of 2: 8192 + 4096; no second RPN write.
    EXPECT_EQ(eventsOf(s.partEvents(1), 0xE0), "48 E0 00 60\n");
    EXPECT_EQ(eventsOf(s.partEvents(1), 0xB0), "0 B0 65 00\n0 B0 64 00\n0 B0 06 02\n");
    EXPECT_EQ(s.part(1).bendRange, 2);
}

TEST(ExtendedTrackTest, SelectsAnotherPart) {
    struct TrackCase {
        const char* body;
        const char* part1;
        const char* part2;
        std::string report;
    };
    const TrackCase cases[] = {
        {"*Track(2) d , e;", "", "0 91 3E 64\n42 91 3E 00\n", ""},
        {"c *Track(2) d;", "0 90 3C 64\n42 90 3C 00\n", "0 91 3E 64\n42 91 3E 00\n", ""},
        // Nothing outside the 32 parts is selected.
        {"*Track(33) *Track(0) *Track(257) *Track(-1) d;", NoteD.c_str(), "",
         E17 + E17 + E17 + E17},
        {"*Track() *Track(1,2) d;", NoteD.c_str(), "", E47 + E49 + E48},
        // An open repeat is dropped: d is played once.
        {"|c *Track(2) d;", "0 90 3C 64\n42 90 3C 00\n", "0 91 3E 64\n42 91 3E 00\n", E27},
    };
    for (const TrackCase& c : cases) {
        SCOPED_TRACE(c.body);
        NotesSong s(c.body);
        EXPECT_EQ(s.run(), c.report);
        EXPECT_EQ(s.partEvents(1), c.part1);
        EXPECT_EQ(s.partEvents(2), c.part2);
    }
}

TEST(ExtendedTrackTest, RefusedInsideATrackSplit) {
    NotesSong s("[ *Track(2) c , e ] d;");
    EXPECT_EQ(s.run(), E41);
    EXPECT_EQ(s.partEvents(2), "");
    EXPECT_EQ(s.rhythm(1), "48 | 96");
}

}  // namespace
