// The header statements of pass 2: meta texts (I, X), signatures (R) and
// repeat jumps (J), each compiled from source through both passes.
#include <gtest/gtest.h>

#include <string>

#include "core/run_settings.h"
#include "song/song_statement_support.h"

namespace {

// "FF tt <length> <text bytes>" as the dumps show a meta event.
std::string meta(int type, const std::string& text) {
    std::uint8_t bytes[600];
    bytes[0] = 0xFF;
    bytes[1] = static_cast<std::uint8_t>(type);
    int length = 2 + encodeQuantity(static_cast<std::int32_t>(text.size()), bytes + 2);
    for (char c : text) {
        bytes[length++] = static_cast<std::uint8_t>(c);
    }
    return hexBytes(bytes, static_cast<std::size_t>(length));
}

struct StatementCase {
    const char* source;
    int track;
    std::string events;
    std::string reports;
};

void PrintTo(const StatementCase& c, std::ostream* os) {
    *os << c.source;
}

class HeaderStatementTest : public SongStatementTest,
                            public ::testing::WithParamInterface<StatementCase> {};

TEST_P(HeaderStatementTest, GivesItsEventsAndReports) {
    const StatementCase& c = GetParam();
    compile(c.source);
    EXPECT_EQ(track(c.track), c.events);
    EXPECT_EQ(reports(), c.reports);
}

const std::string Unknown = "[Warning 006] \"";
const std::string UnknownEnd = "\":未定義の項目です\n";
const std::string OutOfRange = "[Error 020] 数値が範囲外です\n";
const std::string Syntax = "[Error 033] 文法が違います\n";
const std::string NoNumber = "[Error 007] 数値が指定されていません\n";
const std::string NoteOn = "90 3C 64\n42 90 3C 00\n";

INSTANTIATE_TEST_SUITE_P(
    MetaTexts, HeaderStatementTest,
    ::testing::Values(
        StatementCase{"I:tItLe,Song;", 0, "0 " + meta(3, "Song") + "\n", ""},
        StatementCase{"I:Track,Song;P1:c;", 0, "", Unknown + "Track" + UnknownEnd},
        // Quotes and blanks stay in the text; a quoted ';' is text.
        StatementCase{"I:Copy, \"a;b\" ;P1:c;", 0, "0 " + meta(2, " \"a;b\" ") + "\n", ""},
        StatementCase{"I:Memo,to the end", 0, "0 " + meta(1, "to the end") + "\n", ""},
        StatementCase{"I:Memo,stop\x1AP1:c;", 1, "0 " + NoteOn, ""},
        // X: 0 writes on the conductor track at part 1's time, X: n on part n.
        StatementCase{"P1:c4;X:0,Mark,here;", 0, "48 " + meta(6, "here") + "\n", ""},
        StatementCase{"P:,,r2;X:3,Lyric,la;", 3, "96 " + meta(5, "la") + "\n", ""},
        StatementCase{"X:2,seq,s;X:2,inst,i;X:2,text,t;X:2,que,q;", 2,
                      "0 " + meta(3, "s") + "\n0 " + meta(4, "i") + "\n0 " + meta(1, "t") + "\n0 " +
                          meta(7, "q") + "\n",
                      ""},
        StatementCase{"X:33,Text,a;P1:c;", 1, "0 " + NoteOn, OutOfRange},
        StatementCase{"X:-1,Text,a;", 0, "", OutOfRange},
        StatementCase{"X: Text,a;", 0, "", NoNumber},
        StatementCase{"X:1,Title,a;", 1, "", Unknown + "Title" + UnknownEnd}));

INSTANTIATE_TEST_SUITE_P(
    TimeSignatures, HeaderStatementTest,
    ::testing::Values(StatementCase{"R:Beat,6/8;", 0, "0 FF 58 04 06 03 00 08\n", ""},
                      StatementCase{"P1:c2;R: beat 3/4;", 0, "96 FF 58 04 03 02 00 08\n", ""},
                      StatementCase{"R:Beat 4/32;", 0, "0 FF 58 04 04 05 00 08\n", ""},
                      StatementCase{"R:Beat 255/1;", 0, "0 FF 58 04 FF 00 00 08\n", ""},
                      StatementCase{"R:Beat 3/12;", 0, "", OutOfRange},
                      StatementCase{"R:Beat 0/4;", 0, "", OutOfRange},
                      StatementCase{"R:Beat 256/4;", 0, "", OutOfRange},
                      // The '/' and the ';' are taken as they stand, without blanks.
                      StatementCase{"R:Beat 6/8 ;P1:c;", 0, "0 FF 58 04 06 03 00 08\n", Syntax},
                      StatementCase{"R:Beat 6 /8;", 0, "", Syntax},
                      StatementCase{"R:Beat /8;", 0, "", NoNumber},
                      StatementCase{"R:Beat 6/;", 0, "", NoNumber},
                      StatementCase{"R:Metre 6/8;", 0, "", Unknown + "Metre" + UnknownEnd}));

INSTANTIATE_TEST_SUITE_P(
    KeySignatures, HeaderStatementTest,
    ::testing::Values(
        StatementCase{"R:Key -3,m;", 0, "0 FF 59 02 FD 01\n", ""},
        StatementCase{"R:key 2 1;", 0, "0 FF 59 02 02 01\n", ""},
        StatementCase{"R:Key 2,x;", 0, "0 FF 59 02 02 00\n", ""},
        StatementCase{"R:Key A m;", 0, "0 FF 59 02 00 01\n", ""},
        StatementCase{"R:Key A M;", 0, "0 FF 59 02 03 00\n", ""},
        StatementCase{"R:Key f#m;", 0, "0 FF 59 02 03 01\n", ""},
        StatementCase{"R:Key B- M;", 0, "0 FF 59 02 FE 00\n", ""},
        StatementCase{"R:Key C-M;", 0, "0 FF 59 02 05 00\n", ""},
        // The signature of the notes does not change the note of the key.
        StatementCase{"P1:~f+;R:Key F M;", 0, "0 FF 59 02 FF 00\n", ""},
        // No ',' in the note form: it is taken as the mode character.
        StatementCase{"R:Key A,m;", 0, "0 FF 59 02 03 00\n", Syntax},
        // A missing mode character or note leaves the ';' for the statement
        // end, so the next statement is still read.
        StatementCase{"R:Key 3;P1:c;", 1, "0 " + NoteOn, Syntax},
        StatementCase{"R:Key C;P1:c;", 1, "0 " + NoteOn, Syntax},
        StatementCase{"R:Key;P1:c;", 1, "0 " + NoteOn, "[Error 013] 音符が指定されていません\n"},
        StatementCase{"R:Key H m;", 0, "", "[Error 013] 音符が指定されていません\n"},
        StatementCase{"R:Key 200,m;", 0, "", OutOfRange},
        StatementCase{"R:Key -8,M;", 0, "", OutOfRange},
        StatementCase{"R:Key 7,M;R:Key -7,m;", 0, "0 FF 59 02 07 00\n0 FF 59 02 F9 01\n", ""}));

// The ticks of part 1's note-ons: which sections were read how often.
std::string noteOns(const std::string& dump) {
    std::string out;
    std::size_t at = 0;
    while ((at = dump.find(" 90 ", at)) != std::string::npos) {
        const std::size_t key = at + 4;
        if (dump.compare(key + 3, 2, "00") != 0) {
            out += dump.substr(key, 2) + " ";
        }
        at = key;
    }
    return out;
}

struct JumpCase {
    const char* source;
    std::string keys;  // note numbers of part 1's note-ons in hexadecimal
    std::string reports;
};

void PrintTo(const JumpCase& c, std::ostream* os) {
    *os << c.source;
}

class JumpTest : public SongStatementTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpTest, ReadsTheSectionsAsCounted) {
    const JumpCase& c = GetParam();
    compile(c.source);
    EXPECT_EQ(noteOns(track(1)), c.keys);
    EXPECT_EQ(reports(), c.reports);
}

// c 3C, d 3E, e 40.
INSTANTIATE_TEST_SUITE_P(
    Counts, JumpTest,
    ::testing::Values(
        JumpCase{"P1:c;A:top;P1:d;J:2,top;P1:e;", "3C 3E 3E 3E 40 ", ""},
        JumpCase{"P1:c;A:top;P1:d;J:1,top;P1:e;", "3C 3E 3E 40 ", ""},
        JumpCase{"P1:c;A:top;P1:d;J:0,top;P1:e;", "3C 3E 3E 40 ", ""},
        JumpCase{"P1:c;A:top;P1:d;J:-2,top;P1:e;", "3C 3E 40 ", ""},
        // Forward, and the first of two labels (any case).
        JumpCase{"J:1,skip;P1:c;A:skip;P1:d;", "3E ", ""},
        JumpCase{"A:top;P1:c;A:TOP;P1:d;J:1,Top;P1:e;", "3C 3E 3C 3E 40 ", ""},
        // A spent counter is not armed again by an outer repeat.
        JumpCase{"A:outer;A:inner;P1:c;J:1,inner;P1:d;J:1,outer;P1:e;", "3C 3C 3E 3C 3E 40 ", ""},
        // A blank before the ';' does not take in the next statement.
        JumpCase{"A:top;P1:c;J: 1, top ;P1:d;", "3C 3C 3E ", ""},
        // The end of the source ends a jump statement as a ';' does.
        JumpCase{"P1:c;A:top;P1:d;J:1,top", "3C 3E 3E ", ""},
        JumpCase{"J:1,nowhere ;P1:c;", "3C ", "[Error 038] ラベル\"nowhere\"が見つかりません\n"},
        JumpCase{"J:,top;P1:c;", "3C ", NoNumber}));

TEST_F(SongStatementTest, JumpStatementsBeyondTheCountersAreRefused) {
    // 32 jump statements that never jump hold every counter.
    std::string source;
    for (int i = 0; i < 32; ++i) {
        source += "J:-1,end;";
    }
    compile(source + "J:1,end;P1:c;A:end;P1:d;");
    EXPECT_EQ(noteOns(track(1)), "3C 3E ");
    EXPECT_EQ(reports(), "[Error 032] 多すぎます\n");
}

TEST_F(SongStatementTest, ReportsShowWhereTheStatementStands) {
    compile("P1:c;\nR:Key 3;\nP1:d;");
    EXPECT_EQ(printed.substr(printed.find("\n解読中...\n")),
              "\n解読中...\nPR\n" + runSettings.sourceName +
                  "(2)\nR:Key \033[45m3\033[0m;\n[Error 033] 文法が違います\nP");
}

TEST_F(SongStatementTest, UnknownMetaKeywordsOfTevSourcesAreSilent) {
    runSettings.compatMode = 1;
    compile("I:Composer,x;I:Title,t;");
    EXPECT_EQ(reports(), "");
    EXPECT_EQ(track(0).substr(track(0).find(meta(3, "t"))), meta(3, "t") + "\n");
}

TEST_F(SongStatementTest, LongMetaTexts) {
    const std::string text200(200, 'a');
    compile("I:Memo," + text200 + ";I:Memo," + std::string(600, 'b') + ";");
    EXPECT_EQ(track(0), "0 FF 01 81 48 " + meta(1, text200).substr(12) + "\n0 " +
                            meta(1, std::string(508, 'b')) + "\n");
    EXPECT_EQ(meta(1, std::string(508, 'b')).substr(0, 11), "FF 01 83 7C");
}

}  // namespace
