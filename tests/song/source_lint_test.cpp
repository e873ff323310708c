// --lint: each warning fires on the slip it is for, at the place of the slip,
// and stays quiet on the song written as meant.
#include "song/source_lint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LintCase {
    LintCode code;
    std::string slip;     // a song with the mistake
    int line;             // where the finding points
    std::string pointed;  // the bytes it points at
    std::string meant;    // the same song as meant: no finding at all
};

const std::vector<LintCase>& lintCases() {
    static const std::vector<LintCase> cases = {
        // a forgotten ';': the second P is read as a rest
        {LintCode::MissingStatementEnd, "P: c d e\nP: f g a;\n", 1, "e", "P: c d e;\nP: f g a;\n"},
        // a part statement over several lines, as the examples write them
        {LintCode::MissingStatementEnd, "P Verse: c d\n  e f\nP bar 2: g a;\n", 2, "f",
         "P Verse:\n  c d ,\n  o2 e f\n  \\T10 c c ;\nP bar 2: g a;\n"},
        {LintCode::MissingStatementEnd, "R: 4/4\nP: c;\n", 1, "4", "R: 4/4;\nP: c;\n"},
        // a comment that takes the part after it: a statement at the margin
        {LintCode::MissingStatementEnd, "C: the tune\nP: c d;\n", 1, "e",
         "C: the tune;\nP: c d;\n"},
        // the track name swallows the next statement
        {LintCode::MetaTextRunsOn, "X: 1, Track,Lead\nP: c;\n", 1, "d",
         "X: 1, Track,Lead;\nP: c;\n"},
        {LintCode::MetaTextRunsOn, "I: Title, My Song  \r\n  P: c;\n", 1, "g",
         "I: Title, a text that goes on\n   over a second line: fine;\nP: c;\n"},
        // a comma typed for the colon: the header runs over the ';'
        {LintCode::CommaForColon, "P, , o2 c1;\n", 1, ",", "P: , , o2 c1;\n"},
        {LintCode::CommaForColon, "P , c;\nP: d;\n", 1, ",", "P A, B: c;\nP: d;\n"},
        // notes in bare parentheses
        {LintCode::ChordWithoutBackslash, "P: (ceg)4 c;\n", 1, "(ceg)",
         "P: \\(ceg)4 \\ (c e g)4 c(100) V(50,100,1^1^1) c;\n"},
        {LintCode::ChordWithoutBackslash, "P: c4 (<a>c e)2;\n", 1, "(<a>c e)",
         "P: c4 \\(<a>c e)2 ::(ceg) is a chord::;\n"},
        {LintCode::ChordWithoutBackslash, "P: \\(ceg)4 c4 (ce)4;\n", 1, "(ce)",
         "P: \\(ceg)4 ^(ce)4 ^ (ce)4;\n"},
        // lengths inside a chord
        {LintCode::LengthInsideChord, "P: \\(c e g8)2;\n", 1, "8",
         "P: \\(o4 c e+ g)8 \\(c < e)2;\n"},
        {LintCode::LengthInsideChord, "P: \\(c+4. e g)2;\n", 1, "4.", "P: \\(c+ e g)4.;\n"},
        // a bar line written as '|': the repeat it opens is never closed
        {LintCode::BarLineAsRepeat, "P: c d | e f;\n", 1, "|", "P: |c d|2 e f;\n"},
        {LintCode::BarLineAsRepeat, "P: c | d | e , f;\n", 1, "|", "P: c |d| e , |f|3;\n"},
        {LintCode::BarLineAsRepeat, "P: |c \\T2 d;\n", 1, "|", "P: |c|\\T2 |d|;\n"},
        // the commas of a command's arguments change no part
        {LintCode::BarLineAsRepeat, "P: |\\WR(0,1,xB0,1,?) , c;\n", 1, "|",
         "P: |\\WR(0,1,xB0,1,?)|24 V(50,100,1^1^1) |c|;\n"},
        // nested repeats: the inner closing bar closes the outer repeat
        {LintCode::NestedRepeat, "P: |c |d e|2 f|2;\n", 1, "|", "P: |c d|2 |e f|3;\n"},
    };
    return cases;
}

std::string pointedText(const std::string& song, const LintFinding& f) {
    return song.substr(static_cast<std::size_t>(f.start), static_cast<std::size_t>(f.length));
}

TEST(SourceLint, EachWarningFiresOnItsSlipAndNotOnTheSongAsMeant) {
    for (const LintCase& c : lintCases()) {
        SCOPED_TRACE(c.slip);
        const std::vector<LintFinding> found = lintSource(c.slip);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].code, c.code);
        EXPECT_EQ(found[0].line, c.line);
        EXPECT_EQ(pointedText(c.slip, found[0]), c.pointed);

        SCOPED_TRACE(c.meant);
        for (const LintFinding& f : lintSource(c.meant)) {
            ADD_FAILURE() << "code " << static_cast<int>(f.code) << " at "
                          << pointedText(c.meant, f);
        }
    }
}

// What only looks like a slip: comments are prose (only a statement against
// the margin in capitals counts there), a "::" comment in a part
// may hold anything, a ';' inside quotes does not end a statement.
TEST(SourceLint, QuietWhereTheShapeIsMeant) {
    const std::vector<std::string> songs = {
        "C: a comment\n   Drums go in part 10: they play on channel 10;\nP: c;\n",
        "C: a comment, indented\n  P: as prose\nx: and p: in lower case\np: too;\n",
        "P: c d ::the verse: soft::\n  e f;\n",
        "X: 1, \"Lead; the\nP: name\";\nP: c;\n",
        "P: |c|\n|d|3;\n",
        "P: c (\n",
        "P: ",
    };
    for (const std::string& song : songs) {
        SCOPED_TRACE(song);
        EXPECT_TRUE(lintSource(song).empty());
    }
}

// Several slips come out in the order of the text, each on its own line.
TEST(SourceLint, FindingsComeInTheOrderOfTheText) {
    const std::string song = "P: c | d\nP: \\(c4 e)2;\nP, c;\n";
    const std::vector<LintFinding> found = lintSource(song);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].code, LintCode::BarLineAsRepeat);
    EXPECT_EQ(found[1].code, LintCode::MissingStatementEnd);
    EXPECT_EQ(found[2].code, LintCode::LengthInsideChord);
    EXPECT_EQ(found[2].line, 2);
    EXPECT_EQ(found[3].code, LintCode::CommaForColon);
    EXPECT_EQ(found[3].line, 3);
}

}  // namespace
