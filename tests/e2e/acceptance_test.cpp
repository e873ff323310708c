// Whole program: songs written the way a musician writes them, each
// compiled and compared event by event in every track, so that a change
// anywhere from pass 1 to the writer shows up as a wrong note.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/song_test.h"

namespace {

// Compiles whole songs and compares the resulting MIDI file, as text, with a dump written out by
// hand. The inherited compile() takes the source, options and extra files and returns that dump:
// one "tick status data" line per event in hex, with "--" between tracks. It also leaves the
// console text and exit status in result and the decoded file in midi, so each test must call it
// before expectClean(), printed() or a look at midi. A changed default such as gate, velocity or
// resolution therefore shows up in several songs at once.
class AcceptanceTest : public e2e::SongTest {
  protected:
    // A clean run: success and not one report.
    void expectClean() const {
        // The console text is streamed into each check so that a failing song shows its own
        // reports.
        EXPECT_EQ(result.status, 0) << result.out;
        // The bracket stays open in the pattern because a number follows the word, as in "[Error
        // 020]"; this way every numbered report matches.
        EXPECT_EQ(result.out.find("[Error"), std::string::npos) << result.out;
        EXPECT_EQ(result.out.find("[Warning"), std::string::npos) << result.out;
    }

    // A plain byte search in the captured console text: colour escapes, line breaks and half-width
    // kana have to be given exactly as printed.
    bool printed(const std::string& text) const {
        return result.out.find(text) != std::string::npos;
    }
};

// Key signature b flat, default lengths, dots, Q n, Q-n, Q8 legato and
// Q/16 staccato, tempo, programs, pan and volume in two parts.
TEST_F(AcceptanceTest, MinuetInFKeySignatureOctavesDotsAndGates) {
    // A quarter is 48 ticks here and a note sounds for 7/8 of its length unless Q says otherwise:
    // f4 ends at 42, an eighth after 21. Q6 gives 6/8, so the bass f2 of 96 ticks stops at 72.
    // Q-12 takes 12 ticks off, 144 - 12 = 132, hence 432 to 564. Q/16 holds a fixed sixteenth of
    // 12 ticks whatever the written length, so f8 and f4 both end 12 ticks after they start. The
    // signature turns b into 52 (b flat), and T96 becomes 60000000 / 96 = 625000 microseconds, 09
    // 89 68.
    EXPECT_EQ(compile(R"mml(C: Minuet in F - flute over bass;
P: T96 ~b-;
P1: @74 @P80 X100 V90 O5 L8
    f4 c d e f  g4. a b4  a4 g4 f4
  , @33 @P40 X110 O3 L4 Q6
    f2 a  >c2 <c  f2. ;
P1: Q8 a8 b8 >c4< a4  Q/16 f f f4 r4
  , Q-12 f2.  r4 c2 ;
)mml",
                      {}),
              "0 FF 51 09 89 68\n0 FF 2F\n"
              "--\n"
              "0 C0 49\n0 B0 0A 50\n0 B0 0B 64\n0 90 4D 5A\n"
              "42 90 4D 00\n48 90 48 5A\n69 90 48 00\n72 90 4A 5A\n"
              "93 90 4A 00\n96 90 4C 5A\n117 90 4C 00\n120 90 4D 5A\n"
              "141 90 4D 00\n144 90 4F 5A\n207 90 4F 00\n216 90 51 5A\n"
              "237 90 51 00\n240 90 52 5A\n282 90 52 00\n288 90 51 5A\n"
              "330 90 51 00\n336 90 4F 5A\n378 90 4F 00\n384 90 4D 5A\n"
              "426 90 4D 00\n432 90 51 5A\n456 90 51 00\n456 90 52 5A\n"
              "480 90 52 00\n480 90 54 5A\n528 90 54 00\n528 90 51 5A\n"
              "576 90 51 00\n576 90 4D 5A\n588 90 4D 00\n600 90 4D 5A\n"
              "612 90 4D 00\n624 90 4D 5A\n636 90 4D 00\n720 FF 2F\n"
              "--\n"
              "0 C1 20\n0 B1 0A 28\n0 B1 0B 6E\n0 91 35 64\n"
              "72 91 35 00\n96 91 39 64\n132 91 39 00\n144 91 3C 64\n"
              "216 91 3C 00\n240 91 30 64\n276 91 30 00\n288 91 35 64\n"
              "396 91 35 00\n432 91 35 64\n564 91 35 00\n624 91 30 64\n"
              "708 91 30 00\n720 FF 2F\n");
    expectClean();
    // No /F option is given, so this also pins the default format, with a track of its own for the
    // tempo.
    EXPECT_EQ(midi.format, 1);
    // Three tracks are the tempo track and one for each of the two parts.
    EXPECT_TRUE(printed("Writing... ﾍｯﾀﾞ(ﾌｫｰﾏｯﾄ1 / 3ﾄﾗｯｸ)\n"));
}

// Chords with octave changes inside, repeats, a velocity crescendo under
// the chords, @< and @>, the moving @>( form and the note options (>n),
// (Vn) and (Qn), a comment.
TEST_F(AcceptanceTest, WaltzChordsRepeatsAndVelocityEnvelopes) {
    // V(40,100,2.) climbs by 60 over 144 ticks, so the chords at 0, 48, 96 and 144 strike at 40,
    // 60, 80 and 100, and later ones stay at 100. @<20 and @>10 work on the velocity reached so
    // far: 100 - 20 = 80, then 90. @>(20,2.) rises from 70 to 90 and drops fractions: after 48 of
    // 144 ticks it has added 6, giving 76 (4C). The note options hold for a single note: c(V64)
    // strikes at 64 and the next note is back on the envelope at 90, while (Q4) cuts an eighth to
    // 12 ticks.
    EXPECT_EQ(compile(R"mml(C: Waltz in C minor - piano chords under a violin;
P: T132;
P1: @1 V(40,100,2.) O4 L4  :: crescendo through the first bar ::
    | \(<b>dg) \(<b>dg) \(<b>dg) |2  \(ceg)2.
  , @41 O5 V70 @P96
    | d8 e8 f+4 g4 |2  g(>20)2. ;
P1: @<20 \(c e- g)4 @>10 \(ce-g) \(ce-g)  \(<b>df) \(<b>df) \(<b>df)  \(ce-g)2.
  , @>(20,2.) e-4 d8 c8 <b4>  c(V64)8 d(Q4)8 e-4 f4  g2. ;
)mml",
                      {}),
              "0 FF 51 06 EF 91\n0 FF 2F\n"
              "--\n"
              "0 C0 00\n0 90 3B 28\n0 90 3E 28\n0 90 43 28\n"
              "42 90 3B 00\n42 90 3E 00\n42 90 43 00\n48 90 3B 3C\n"
              "48 90 3E 3C\n48 90 43 3C\n90 90 3B 00\n90 90 3E 00\n"
              "90 90 43 00\n96 90 3B 50\n96 90 3E 50\n96 90 43 50\n"
              "138 90 3B 00\n138 90 3E 00\n138 90 43 00\n144 90 3B 64\n"
              "144 90 3E 64\n144 90 43 64\n186 90 3B 00\n186 90 3E 00\n"
              "186 90 43 00\n192 90 3B 64\n192 90 3E 64\n192 90 43 64\n"
              "234 90 3B 00\n234 90 3E 00\n234 90 43 00\n240 90 3B 64\n"
              "240 90 3E 64\n240 90 43 64\n282 90 3B 00\n282 90 3E 00\n"
              "282 90 43 00\n288 90 3C 64\n288 90 40 64\n288 90 43 64\n"
              "414 90 3C 00\n414 90 40 00\n414 90 43 00\n432 90 3C 50\n"
              "432 90 3F 50\n432 90 43 50\n474 90 3C 00\n474 90 3F 00\n"
              "474 90 43 00\n480 90 3C 5A\n480 90 3F 5A\n480 90 43 5A\n"
              "522 90 3C 00\n522 90 3F 00\n522 90 43 00\n528 90 3C 5A\n"
              "528 90 3F 5A\n528 90 43 5A\n570 90 3C 00\n570 90 3F 00\n"
              "570 90 43 00\n576 90 3B 5A\n576 90 3E 5A\n576 90 41 5A\n"
              "618 90 3B 00\n618 90 3E 00\n618 90 41 00\n624 90 3B 5A\n"
              "624 90 3E 5A\n624 90 41 5A\n666 90 3B 00\n666 90 3E 00\n"
              "666 90 41 00\n672 90 3B 5A\n672 90 3E 5A\n672 90 41 5A\n"
              "714 90 3B 00\n714 90 3E 00\n714 90 41 00\n720 90 3C 5A\n"
              "720 90 3F 5A\n720 90 43 5A\n846 90 3C 00\n846 90 3F 00\n"
              "846 90 43 00\n864 FF 2F\n"
              "--\n"
              "0 C1 28\n0 B1 0A 60\n0 91 4A 46\n21 91 4A 00\n"
              "24 91 4C 46\n45 91 4C 00\n48 91 4E 46\n90 91 4E 00\n"
              "96 91 4F 46\n138 91 4F 00\n144 91 4A 46\n165 91 4A 00\n"
              "168 91 4C 46\n189 91 4C 00\n192 91 4E 46\n234 91 4E 00\n"
              "240 91 4F 46\n282 91 4F 00\n288 91 4F 5A\n414 91 4F 00\n"
              "432 91 4B 46\n474 91 4B 00\n480 91 4A 4C\n501 91 4A 00\n"
              "504 91 48 50\n525 91 48 00\n528 91 47 53\n570 91 47 00\n"
              "576 91 48 40\n597 91 48 00\n600 91 4A 5A\n612 91 4A 00\n"
              "624 91 4B 5A\n666 91 4B 00\n672 91 4D 5A\n714 91 4D 00\n"
              "720 91 4F 5A\n846 91 4F 00\n864 FF 2F\n");
    expectClean();
}

// Options from an O statement (/D480 /F0): triplets, a subtraction, Q(n),
// Q+n, Q-n, two bends in a row with %, a whole note from \Z(1) held on
// with &, portamento with $, @T into a later bar under a velocity envelope,
// all merged into one track.
TEST_F(AcceptanceTest, BluesAtResolution480InFormat0) {
    // Q(16) Q15 makes the gate 15/16, so a triplet eighth of 160 ticks sounds for 150. c4-16 lasts
    // 480 - 120 = 360 ticks and sounds for 337, the half tick dropped. In f/12 the slash cancels
    // the signature's sharp, giving 4D. Across % the first g keeps sounding while the bend moves:
    // with a range of 12 semitones, two up is 8192 * 2 / 12 = 1365 above centre, sent as 55 4A,
    // and the centre returns with the next g. For $ the old c is released only after e has struck.
    // @T1 starts the third part at 3840, where part 1 then stands.
    EXPECT_EQ(compile(R"mml(C: Slow blues in G - guitar with bends and slides over a walking bass;
O: /D480 /F0;
P: T72 ~f+;
P1: @28 O4 V96 Q(16) Q15
    g12 b12 >d12 f/12 e12 d12  c4-16 <b16 a4
  , @34 O2 V110 Q+240 g4 b4 >d4 e4 ;
P1: g4 % a4 % b4 r4
  , <g4 Q-60 f4 e4 d4 ;
P1: \Z(1) g0 &
  , Q7 c4 $ e4 g4 p4
  , @T1 @57 O4 V(50,110,1) L8 g b >d< b g b >d< b ;
)mml",
                      {}),
              "0 FF 51 0C B7 35\n0 C0 1B\n0 C1 21\n0 90 43 60\n"
              "0 91 2B 6E\n150 90 43 00\n160 90 47 60\n240 91 2B 00\n"
              "310 90 47 00\n320 90 4A 60\n470 90 4A 00\n480 90 4D 60\n"
              "480 91 2F 6E\n630 90 4D 00\n640 90 4C 60\n720 91 2F 00\n"
              "790 90 4C 00\n800 90 4A 60\n950 90 4A 00\n960 90 48 60\n"
              "960 91 32 6E\n1200 91 32 00\n1297 90 48 00\n1320 90 47 60\n"
              "1432 90 47 00\n1440 90 45 60\n1440 91 34 6E\n1680 91 34 00\n"
              "1890 90 45 00\n1920 90 43 60\n1920 91 2B 6E\n2160 91 2B 00\n"
              "2398 B0 65 00\n2399 B0 64 00\n2400 B0 06 0C\n2400 E0 55 4A\n"
              "2400 91 2A 6E\n2401 B0 65 7F\n2402 B0 64 7F\n2820 91 2A 00\n"
              "2880 E0 2A 55\n2880 91 28 6E\n3300 91 28 00\n3330 90 43 00\n"
              "3360 91 26 6E\n3780 91 26 00\n3839 C2 38\n3840 E0 00 40\n"
              "3840 90 43 60\n3840 91 24 6E\n3840 92 43 32\n4050 92 43 00\n"
              "4080 92 47 39\n4290 92 47 00\n4320 B1 05 30\n4320 B1 54 24\n"
              "4320 91 28 6E\n4320 91 24 00\n4320 92 4A 41\n4530 92 4A 00\n"
              "4560 92 47 48\n4740 91 28 00\n4770 92 47 00\n4800 91 2B 6E\n"
              "4800 92 43 50\n5010 92 43 00\n5040 92 47 57\n5220 91 2B 00\n"
              "5250 92 47 00\n5280 92 4A 5F\n5490 92 4A 00\n5520 92 47 66\n"
              "5730 92 47 00\n5760 90 43 00\n5760 FF 2F\n");
    expectClean();
    EXPECT_EQ(midi.format, 0);
    // The resolution comes from the O statement in the source, since no command line options are
    // passed.
    EXPECT_EQ(midi.division, 480);
    // Each pass prints one letter per statement in source order: C, O, the P: line and three P1
    // statements. Both passes must see the same six.
    EXPECT_TRUE(printed("\nマクロ展開中...\nCOPPPP\n解読中...\nCOPPPP\n"));
}

// A named macro with two arguments (one of them several notes) called in
// another case, a numbered macro holding a repeat, an include file that calls
// the macro too, \T to the drum part on channel 10, comments.
TEST_F(AcceptanceTest, RondoFromMacrosAndAnIncludeFile) {
    // The included text uses a macro that it doesn't define itself; the definition has to carry
    // over from the main song. It has music for two parts only, which matters for where the drum
    // part goes on.
    const std::string episode = R"mml(C: the episode, in B minor;
P1: O5 V70 b8 a8 g8 f+8 e4 r4 'theme(75,b4 g4)
  , :: the bass walks down :: b2 a2 g2 f+2 ;
)mml";
    // The first argument fills \1 and sets the velocity, 90, 75 or 80; the second fills \2 with
    // the closing notes. M1 plays four sixteenths twice, 96 ticks, each sounding 10 of its 12
    // ticks because 10.5 is cut. Parts advance on their own: the melody goes 384, 576, 768 and
    // 1152, but the episode has no third part, so the second drum statement begins at 384, under
    // the episode, and the drum track ends at 768. A change that lined all parts up at each
    // statement would move those drum notes.
    EXPECT_EQ(
        compile(R"mml(C: Rondo in D - the theme lives in macros, the episode in an include file;
D:theme,V\1 d8 f+8 a8 >d8< \2 ;
M:1,| a16 g16 f+16 e16 |2 ;
P: T144;
P1: @11 O5 'theme(90,a4 f+4) M1 d2          :: A section ::
  , @33 O3 L4 | d a |4
  , \T10 | o2 c8 f+8 d8 f+8 |4 ;
N:rondo.inc;
P1: 'Theme(80,g4 e4) M1 d2
  , | d a |4
  , \T10 | c8 f+8 d8 f+8 |3 c8 d8 d16 d16 d8 ;
)mml",
                {}, {{"rondo.inc", episode}}),
        "0 FF 51 06 5B 9A\n0 FF 2F\n"
        "--\n"
        "0 C0 0A\n0 90 4A 5A\n21 90 4A 00\n24 90 4E 5A\n"
        "45 90 4E 00\n48 90 51 5A\n69 90 51 00\n72 90 56 5A\n"
        "93 90 56 00\n96 90 51 5A\n138 90 51 00\n144 90 4E 5A\n"
        "186 90 4E 00\n192 90 51 5A\n202 90 51 00\n204 90 4F 5A\n"
        "214 90 4F 00\n216 90 4E 5A\n226 90 4E 00\n228 90 4C 5A\n"
        "238 90 4C 00\n240 90 51 5A\n250 90 51 00\n252 90 4F 5A\n"
        "262 90 4F 00\n264 90 4E 5A\n274 90 4E 00\n276 90 4C 5A\n"
        "286 90 4C 00\n288 90 4A 5A\n372 90 4A 00\n384 90 53 46\n"
        "405 90 53 00\n408 90 51 46\n429 90 51 00\n432 90 4F 46\n"
        "453 90 4F 00\n456 90 4E 46\n477 90 4E 00\n480 90 4C 46\n"
        "522 90 4C 00\n576 90 4A 4B\n597 90 4A 00\n600 90 4E 4B\n"
        "621 90 4E 00\n624 90 51 4B\n645 90 51 00\n648 90 56 4B\n"
        "669 90 56 00\n672 90 53 4B\n714 90 53 00\n720 90 4F 4B\n"
        "762 90 4F 00\n768 90 4A 50\n789 90 4A 00\n792 90 4E 50\n"
        "813 90 4E 00\n816 90 51 50\n837 90 51 00\n840 90 56 50\n"
        "861 90 56 00\n864 90 4F 50\n906 90 4F 00\n912 90 4C 50\n"
        "954 90 4C 00\n960 90 51 50\n970 90 51 00\n972 90 4F 50\n"
        "982 90 4F 00\n984 90 4E 50\n994 90 4E 00\n996 90 4C 50\n"
        "1006 90 4C 00\n1008 90 51 50\n1018 90 51 00\n1020 90 4F 50\n"
        "1030 90 4F 00\n1032 90 4E 50\n1042 90 4E 00\n1044 90 4C 50\n"
        "1054 90 4C 00\n1056 90 4A 50\n1140 90 4A 00\n1152 FF 2F\n"
        "--\n"
        "0 C1 20\n0 91 32 64\n42 91 32 00\n48 91 39 64\n"
        "90 91 39 00\n96 91 32 64\n138 91 32 00\n144 91 39 64\n"
        "186 91 39 00\n192 91 32 64\n234 91 32 00\n240 91 39 64\n"
        "282 91 39 00\n288 91 32 64\n330 91 32 00\n336 91 39 64\n"
        "378 91 39 00\n384 91 3B 64\n468 91 3B 00\n480 91 39 64\n"
        "564 91 39 00\n576 91 37 64\n660 91 37 00\n672 91 36 64\n"
        "756 91 36 00\n768 91 32 64\n810 91 32 00\n816 91 39 64\n"
        "858 91 39 00\n864 91 32 64\n906 91 32 00\n912 91 39 64\n"
        "954 91 39 00\n960 91 32 64\n1002 91 32 00\n1008 91 39 64\n"
        "1050 91 39 00\n1056 91 32 64\n1098 91 32 00\n1104 91 39 64\n"
        "1146 91 39 00\n1152 FF 2F\n"
        "--\n"
        "0 99 24 64\n21 99 24 00\n24 99 2A 64\n45 99 2A 00\n"
        "48 99 26 64\n69 99 26 00\n72 99 2A 64\n93 99 2A 00\n"
        "96 99 24 64\n117 99 24 00\n120 99 2A 64\n141 99 2A 00\n"
        "144 99 26 64\n165 99 26 00\n168 99 2A 64\n189 99 2A 00\n"
        "192 99 24 64\n213 99 24 00\n216 99 2A 64\n237 99 2A 00\n"
        "240 99 26 64\n261 99 26 00\n264 99 2A 64\n285 99 2A 00\n"
        "288 99 24 64\n309 99 24 00\n312 99 2A 64\n333 99 2A 00\n"
        "336 99 26 64\n357 99 26 00\n360 99 2A 64\n381 99 2A 00\n"
        "384 99 24 64\n405 99 24 00\n408 99 2A 64\n429 99 2A 00\n"
        "432 99 26 64\n453 99 26 00\n456 99 2A 64\n477 99 2A 00\n"
        "480 99 24 64\n501 99 24 00\n504 99 2A 64\n525 99 2A 00\n"
        "528 99 26 64\n549 99 26 00\n552 99 2A 64\n573 99 2A 00\n"
        "576 99 24 64\n597 99 24 00\n600 99 2A 64\n621 99 2A 00\n"
        "624 99 26 64\n645 99 26 00\n648 99 2A 64\n669 99 2A 00\n"
        "672 99 24 64\n693 99 24 00\n696 99 26 64\n717 99 26 00\n"
        "720 99 26 64\n730 99 26 00\n732 99 26 64\n742 99 26 00\n"
        "744 99 26 64\n765 99 26 00\n768 FF 2F\n");
    expectClean();
    // While macros are expanded, the letters of statements from the include file are shown in
    // blue, between the escapes 34m and 0m.
    EXPECT_TRUE(printed("\nマクロ展開中...\nCDMPPN\033[34mCP\033[0mP\n"));
    // In the second pass the included statements stand in line with the rest and carry no colour.
    EXPECT_TRUE(printed("\n解読中...\nCDMPPNCPP\n"));
}

// /Y2: the SSG set-up messages delay every part by half a beat; voices go
// through the program and key-shift tables, an SSG voice turns part 5 into a
// drum key on channel 10, V and X set the volume controller, notes strike at
// a fixed velocity, @P takes 0 to 255, @D detunes an SSG part and strikes the
// rhythm keys of part 10 once per tick.
TEST_F(AcceptanceTest, TevStyleSongInCompatibilityMode2) {
    // Half a beat is 24 ticks, so even the tempo moves to 24. Empty commas skip parts: ,,, leads
    // from part 1 to part 4, on channel B3. The SSG set-up occupies ticks 0 to 6 of parts 4 to 6.
    // On the rhythm part the bits of the @D number choose keys: 1 is 24, 2 is 26, 4 is 31 and 8 is
    // 2C. So @D3 strikes 24 and 26, and @D3 @D5 on tick 192 strikes 24, 26 and 31, with the shared
    // 24 sounding once. Each strike lasts one tick.
    EXPECT_EQ(
        compile(R"mml(C: Chiptune march in Tev style - FM lead, SSG harmony and noise, rhythm part;
P: T150;
P1: @0 V100 @P128 O5 L8 c e g >c< g e c4 ,,,
    @1 V12 O4 L8 e g >c e< >c< g e4 ,
    @5 V10 L4 c c c8 c8 c
  , \T10 @D1 r8 @D8 r8 @D2 r8 @D8 r8 @D1 r8 @D1 @D8 r8 @D3 r8 @D3 @D5 r8 ;
P1: X120 @>2 g4 @<(1,2) e4 c2 ,,,
    @D-25 c4 @D0 e4 c2 ;
)mml",
                {"/Y2"}),
        "24 FF 51 06 1A 80\n24 FF 2F\n"
        "--\n"
        "23 C0 06\n24 B0 0B 48\n24 B0 0A 40\n24 90 3C 70\n"
        "45 90 3C 00\n48 90 40 70\n69 90 40 00\n72 90 43 70\n"
        "93 90 43 00\n96 90 48 70\n117 90 48 00\n120 90 43 70\n"
        "141 90 43 00\n144 90 40 70\n165 90 40 00\n168 90 3C 70\n"
        "210 90 3C 00\n216 B0 0B 70\n216 B0 0B 4C\n216 90 43 70\n"
        "258 90 43 00\n264 90 40 70\n306 90 40 00\n312 90 3C 70\n"
        "396 90 3C 00\n408 FF 2F\n"
        "--\n"
        "0 B3 00 01\n1 B3 20 00\n2 C3 50\n3 B3 63 01\n"
        "4 B3 62 64\n5 B3 06 72\n6 B3 65 7F\n24 B3 0B 60\n"
        "24 93 40 78\n45 93 40 00\n48 93 43 78\n69 93 43 00\n"
        "72 93 48 78\n93 93 48 00\n96 93 4C 78\n117 93 4C 00\n"
        "120 93 48 78\n141 93 48 00\n144 93 43 78\n165 93 43 00\n"
        "168 93 40 78\n210 93 40 00\n214 B3 65 00\n215 B3 64 01\n"
        "216 B3 06 7F\n216 B3 26 7F\n216 93 3C 78\n217 B3 65 7F\n"
        "218 B3 64 7F\n258 93 3C 00\n262 B3 65 00\n263 B3 64 01\n"
        "264 B3 06 40\n264 B3 26 00\n264 93 40 78\n265 B3 65 7F\n"
        "266 B3 64 7F\n306 93 40 00\n312 93 3C 78\n396 93 3C 00\n"
        "408 FF 2F\n"
        "--\n"
        "0 B4 00 01\n1 B4 20 00\n2 C4 50\n3 B4 63 01\n"
        "4 B4 62 64\n5 B4 06 72\n6 B4 65 7F\n24 99 26 50\n"
        "66 99 26 00\n72 99 26 50\n114 99 26 00\n120 99 26 50\n"
        "141 99 26 00\n144 99 26 50\n165 99 26 00\n168 99 26 50\n"
        "210 99 26 00\n216 FF 2F\n"
        "--\n"
        "0 B5 00 01\n1 B5 20 00\n2 C5 50\n3 B5 63 01\n"
        "4 B5 62 64\n5 B5 06 72\n6 B5 65 7F\n24 FF 2F\n"
        "--\n"
        "24 99 24 70\n25 99 24 00\n48 99 2C 70\n49 99 2C 00\n"
        "72 99 26 70\n73 99 26 00\n96 99 2C 70\n97 99 2C 00\n"
        "120 99 24 70\n121 99 24 00\n144 99 24 70\n144 99 2C 70\n"
        "145 99 24 00\n145 99 2C 00\n168 99 24 70\n168 99 26 70\n"
        "169 99 24 00\n169 99 26 00\n192 99 24 70\n192 99 26 70\n"
        "192 99 31 70\n193 99 24 00\n193 99 26 00\n193 99 31 00\n"
        "216 FF 2F\n");
    expectClean();
    // Six tracks: tempo, parts 1, 4 and 5, part 6 and the channel 10 rhythm. Part 6 holds nothing
    // but its set-up messages, because \T10 sent its music elsewhere, yet it still counts.
    EXPECT_TRUE(printed("Writing... ﾍｯﾀﾞ(ﾌｫｰﾏｯﾄ1 / 6ﾄﾗｯｸ)\n"));
}

// Full-gate notes and & end exactly where a chord strikes the same key; the
// old note-off must come first, or the chord's key would stop at once.
TEST_F(AcceptanceTest, HymnLegatoNotesRunIntoChordsSharingTheirKeys) {
    // Q8 lets a note sound for its full length, so one note's end and the next one's start share a
    // tick. On tick 288 the release and the new strike alternate key by key, 3C 00 before 3C 50,
    // then 40 and 43 likewise. Where no key is shared the strikes may come first: on tick 192 the
    // chord sounds before 3E is released. The bass repeats the check with octaves, its single c at
    // 30 ending on 96 just as the chord strikes 30 and 3C.
    EXPECT_EQ(compile(R"mml(C: Hymn - organ, a legato melody running into held chords;
P: T80;
P1: @20 Q8 V80 O4 L4  e d c d  \(ceg)2 & \(ceg)2
  , @20 Q8 V72 O3 L2  c \(c>c<) \(<g>g) \(c>c<) ;
)mml",
                      {}),
              "0 FF 51 0B 71 B0\n0 FF 2F\n"
              "--\n"
              "0 C0 13\n0 90 40 50\n48 90 40 00\n48 90 3E 50\n"
              "96 90 3E 00\n96 90 3C 50\n144 90 3C 00\n144 90 3E 50\n"
              "192 90 3C 50\n192 90 40 50\n192 90 43 50\n192 90 3E 00\n"
              "288 90 3C 00\n288 90 3C 50\n288 90 40 00\n288 90 40 50\n"
              "288 90 43 00\n288 90 43 50\n384 90 3C 00\n384 90 40 00\n"
              "384 90 43 00\n384 FF 2F\n"
              "--\n"
              "0 C1 13\n0 91 30 48\n96 91 30 00\n96 91 30 48\n"
              "96 91 3C 48\n192 91 30 00\n192 91 3C 00\n192 91 2B 48\n"
              "192 91 37 48\n288 91 2B 00\n288 91 37 00\n288 91 30 48\n"
              "288 91 3C 48\n384 91 30 00\n384 91 3C 00\n384 FF 2F\n");
    expectClean();
}

}  // namespace
