// Part statements through step 1: each case is the source statement, the
// translated statement and what the console shows.
#include <gtest/gtest.h>

#include <string>

#include "conversion_helper.h"

namespace {

struct PartCase {
    const char* source;
    const char* translated;
    const char* console;  // of step 1
};

void expectPartCases(const PartCase* begin, const PartCase* end) {
    for (const PartCase* c = begin; c != end; ++c) {
        const Conversion result = convertText(c->source);
        EXPECT_EQ(result.temporary, c->translated) << "source: " << c->source;
        EXPECT_EQ(result.console.substr(0, result.console.find('|')), c->console)
            << "source: " << c->source;
        // Part statements are already translated; step 2 copies them.
        EXPECT_EQ(result.destination, result.temporary) << "source: " << c->source;
    }
}

}  // namespace

TEST(PartTranslator, OctavesVoicesAndVolumes) {
    const PartCase cases[] = {
        {"P:o4 l8 cde @0 v100, o3 @3 c;", "P:o3 l8 cde @7 v72, o2 @3 c;", "P"},
        // Voice 4 sounds two octaves down, voice 2 unshifted: the octave moves
        // by the difference of the offsets.
        {"P:@4 o4 @2 c;", "P:@38< o2 @49>> c;", "P"},
        {"P:,,,o4 V15 @V2;", "P:,,,o4 V120 @V16;", "P"},
        {"P:,,,,,,,,,o4 v10 @v3;", "P:,,,,,,,,,o2 v20 @v6;", "P"},
        {"P:v63 v64 v127;", "P:v0 v0 v126;", "P"},
        {"P:@P64 @p-5;", "P:@P32 @p-2;", "P"},
        // Without a number the converted commands keep their letters only.
        {"P:o c v d @P e @v f;", "P:o c v d @P e @v f;", "P"},
        // A part beyond the tenth is converted as the rhythm part.
        {"P:,,,,,,,,,,v10 c;", "P:,,,,,,,,,,v20 c;", "P"},
    };
    expectPartCases(std::begin(cases), std::end(cases));
}

TEST(PartTranslator, DrumVoicesAndChannels) {
    const PartCase cases[] = {
        {"P:@83 c4 d4 @0 e4;", "P:*Ch(10) O2C/4 O2C/4 *Ch(1)@7O3 e4;", "P"},
        {"P:,@83 c @1 c;", "P:,*Ch(10) O2C/ *Ch(2)@59O3 c;", "P"},
        // A second drum voice changes the note, not the channel; the
        // accidental of a drum note goes with the letter.
        {"P:@83 c @84 c+4 @219 d-;", "P:*Ch(10) O2C/  O2D/4  O2A#;", "P"},
        {"P:,,,@12 c;", "P:,,,@1 c;", "P"},
        {"P:,,,,,,,,,@12 c;", "P:,,,,,,,,, c;", "P"},
        // Voices the tables do not hold are left for the compiler to judge.
        {"P:@300 c @-1 d @;", "P:@300 c @-1 d @;", "P"},
    };
    expectPartCases(std::begin(cases), std::end(cases));
}

TEST(PartTranslator, AtCommands) {
    const PartCase cases[] = {
        {"P:,,,,,,,,,@D3;", "P:,,,,,,,,,\\Z(Z)\\(O2C/O2D/)0;", "P"},
        {"P:,,,,,,,,,@D5R8;", "P:,,,,,,,,,\\(O2C/O3C#)8;", "P"},
        {"P:,,,,,,,,,@d63r4.;", "P:,,,,,,,,,\\(O2C/O2D/O3C#O2F#O2B/O2C#)4.;", "P"},
        {"P:,,,,,,,,,@DR8;", "P:,,,,,,,,,@DR8;", "P"},
        {"P:@D3 c;", "P:@D3 c;", "P"},
        {"P:,,,@<c;", "P:,,,@<8c;", "P"},
        {"P:@<c;", "P:@<2c;", "P"},
        {"P:,,,,@>3 @<2;", "P:,,,,@>24 @<16;", "P"},
        {"P:@>3;", "P:@>6;", "P"},
    };
    expectPartCases(std::begin(cases), std::end(cases));
}

TEST(PartTranslator, CopiedDroppedAndUnknownCommands) {
    const PartCase cases[] = {
        {"P:c@!d@*e@L1,2,3,4,5,6,7,8,9,10f@R5g@~3aY1,2b!5c\"d;", "P:cdefgabcd;", "P"},
        {"P:l8 r4 ^8 }4 q6 t120 |2 $%&<>{ ~c+ _abc,5 c;",
         "P:l8 r4 ^8 }4 q6 t120 |2 $%&<>{ ~c+ _abc,5 c;", "P"},
        {"P:c4\r\n  d8.\t e;", "P:c4\r\n  d8.\t e;", "P"},
        {"P12 abc:c;", "P:c;", "P"},
        {"P:c\nw d;", "P:c\n d;", "P\nLine 2 :「w」：未知の命令です\n"},
        {"P:c d", "P:c d", "P途中でファイルが終わりました\n"},
        // The tie and '_' never take the statement's end for their text.
        {"P:c~;", "P:c~;", "P"},
        {"P:_abc;P:c;", "P:_abc;P:c;", "PP"},
    };
    expectPartCases(std::begin(cases), std::end(cases));
}
