// The excerpt of a long line that a report carries for the tools.
#include "core/source_excerpt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// True when the bytes are whole UTF-8 sequences from the first to the last.
bool wholeCharacters(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if ((lead & 0xC0) == 0x80 || i + length > bytes.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

std::string repeated(const std::string& unit, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += unit;
    }
    return text;
}

TEST(SourceExcerpt, AroundThePlace) {
    const std::string ascii = repeated("c d e ", 1000);  // 6000 bytes
    struct Case {
        const char* what;
        std::string line;
        std::int32_t column;
        std::size_t offset;
        std::size_t length;
    };
    const std::vector<Case> cases = {
        {"a short line whole", "P: c @300 d;", 9, 0, 12},
        {"a line of the excerpt's size whole", std::string(MaxSourceExcerpt, 'c'), 200, 0,
         MaxSourceExcerpt},
        {"one byte more: an excerpt", std::string(MaxSourceExcerpt + 1, 'c'), 200, 1,
         MaxSourceExcerpt},
        {"in the middle: the bytes before the place, then the rest", ascii, 3001,
         3000 - ExcerptBytesBefore, MaxSourceExcerpt},
        {"near the start", ascii, 10, 0, MaxSourceExcerpt},
        {"near the end: filled from before", ascii, 5990, 6000 - MaxSourceExcerpt,
         MaxSourceExcerpt},
        {"past the end (a report at the line end)", ascii, 6001, 6000 - MaxSourceExcerpt,
         MaxSourceExcerpt},
        {"no column: the line's start", ascii, 0, 0, MaxSourceExcerpt},
        // Three-byte characters: the nominal edges fall inside them, so the
        // excerpt starts at the next character and ends before a cut one.
        {"inside characters of three bytes", "P: " + repeated("ドレミ", 300), 1001, 921, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExcerptSpan span = excerptAround(c.line, c.column);
        EXPECT_EQ(span.offset, c.offset);
        EXPECT_EQ(span.length, c.length);
    }
}

// Whatever the column, the excerpt holds the place, stays in the line and
// its size, and splits no character of text in any mix of widths.
TEST(SourceExcerpt, HoldsThePlaceAndSplitsNoCharacter) {
    const std::vector<std::string> lines = {
        "P: ::" + repeated("é𝄞ド", 200) + ":: @300;",
        repeated("a𝄞", 300),
        repeated("ドc", 400),
    };
    for (const std::string& line : lines) {
        for (std::int32_t column = 1; column <= static_cast<std::int32_t>(line.size()); ++column) {
            const ExcerptSpan span = excerptAround(line, column);
            ASSERT_LE(span.length, MaxSourceExcerpt);
            ASSERT_GE(span.length, MaxSourceExcerpt - 6);
            ASSERT_LE(span.offset + span.length, line.size());
            ASSERT_LE(span.offset, static_cast<std::size_t>(column - 1));
            ASSERT_GT(span.offset + span.length, static_cast<std::size_t>(column - 1));
            const bool atCharacter = (static_cast<unsigned char>(line[column - 1]) & 0xC0) != 0x80;
            if (atCharacter) {
                ASSERT_TRUE(wholeCharacters(line.substr(span.offset, span.length))) << column;
            }
        }
    }
}

// Bytes that are no UTF-8 at all (a run of continuation bytes) still give an
// excerpt of nearly the full size.
TEST(SourceExcerpt, BytesOfNoCharacterAreCutAnywhere) {
    const std::string line(2000, '\x80');
    const ExcerptSpan span = excerptAround(line, 1000);
    EXPECT_GE(span.length, MaxSourceExcerpt - 6);
    EXPECT_LE(span.offset, 999u - ExcerptBytesBefore + 3);
}

TEST(SourceExcerpt, ThePlaceGetsTheExcerptAndWhereItLies) {
    const std::string line = repeated("c d e ", 100);
    ReportPlace place;
    place.column = 301;
    setPlaceSource(place, line);
    EXPECT_EQ(place.sourceOffset, static_cast<std::int32_t>(300 - ExcerptBytesBefore));
    EXPECT_EQ(place.lineLength, 600);
    EXPECT_EQ(place.source, line.substr(300 - ExcerptBytesBefore, MaxSourceExcerpt));
}

}  // namespace
