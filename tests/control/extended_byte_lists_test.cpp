// The byte lists of the extended commands: system exclusive messages with
// texts and checksums (*F0, *F7) and single messages (*Message), their limits
// and where the reader goes on after a fault.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "control/control_song.h"

namespace {

const std::string E20 = "[Error 020] 数値が範囲外です\n";
const std::string E45 = "[Error 045] メッセージが長すぎます\n";
const std::string E46 = "[Error 046] 拡張コマンドが変です\n";
const std::string E51 = "[Error 051] MIDIメッセージと見なせません\n";

const std::string NoteD = "0 90 3E 64\n42 90 3E 00\n";

std::string repeated(const std::string& text, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += text;
    }
    return out;
}

struct ByteListCase {
    std::string body;
    std::string partEvents;  // of part 1's own stream
    std::string report;
};

void PrintTo(const ByteListCase& c, std::ostream* os) {
    *os << c.body.substr(0, 60);
}

class ByteListTest : public testing::TestWithParam<ByteListCase> {};

TEST_P(ByteListTest, WritesOneEvent) {
    NotesSong s(GetParam().body);
    EXPECT_EQ(s.run(), GetParam().report);
    EXPECT_EQ(s.partEvents(1), GetParam().partEvents);
    EXPECT_EQ(s.internalEvents(), "");
}

const std::string GsReset = "0 F0 0A 41 10 42 12 40 00 7F 00 41 F7\n";

INSTANTIATE_TEST_SUITE_P(
    SystemExclusive, ByteListTest,
    testing::Values(
        // The checksum of 40 00 7F 00 is 41: from CS, or from the fifth byte.
        ByteListCase{"*F0(x41,x10,x42,x12,CS,x40,x00,x7F,x00,SS);", GsReset, ""},
        ByteListCase{"*F0(x41,x10,x42,x12,x40,x00,x7F,x00,SR);", GsReset, ""},
        ByteListCase{"*F0(x41, x10, x42, x12, cs, x40, x00, x7F, x00, ss );", GsReset, ""},
        ByteListCase{"*F0(1,2,NOF7) *F0(1,nof7);", "0 F0 02 01 02\n0 F0 01 01\n", ""},
        ByteListCase{"*F7(1,2);", "0 F7 03 01 02 F7\n", ""},
        // Without CS the checksum starts at the first byte.
        ByteListCase{"*F0(x7F,1,SS);", "0 F0 04 7F 01 00 F7\n", ""},
        // A text: blanks kept, \" a double quote, a backslash before anything
        // else itself.
        ByteListCase{R"(*F0("A b\"c\d",1);)", "0 F0 09 41 20 62 22 63 5C 64 01 F7\n", ""},
        // A text ends at the end of its line.
        ByteListCase{"*F0(\"ab\n,1) d;", "0 F0 04 61 62 01 F7\n" + NoteD, ""},
        // Out of range: reported, its low 8 bits taken.
        ByteListCase{"*F0(256,x141);", "0 F0 03 00 41 F7\n", E20 + E20},
        // Neither a number, a text nor a checksum word: passed over.
        ByteListCase{"*F0(C0,1,S,NOF,x) d;", "0 F0 02 01 F7\n" + NoteD, E46 + E46 + E46 + E46},
        ByteListCase{"*F0 d;", NoteD, E46},
        // A wrong closing character ends the list; the reader goes on behind
        // its ')', or at the statement's ';', which ends the statement.
        ByteListCase{"*F0(1 2 c) d;", "0 F0 02 01 F7\n" + NoteD, E46},
        ByteListCase{"*F0(1,2; d;", "0 F0 03 01 02 F7\n" + NoteD, E46},
        // A text that runs into the end of the work stream ends there.
        ByteListCase{"*F0(\"abc", "0 F0 04 61 62 63 F7\n", E46},
        ByteListCase{"*F0(1,", "0 F0 02 01 F7\n", E46}));

INSTANTIATE_TEST_SUITE_P(
    Messages, ByteListTest,
    testing::Values(
        ByteListCase{"*M(xC0,5) *M(XC0,x1f) *Message(x90,60,100);",
                     "0 C0 05\n0 C0 1F\n0 90 3C 64\n", ""},
        // 6 bytes: the length rule for FF gives 2 + 1 + 3.
        ByteListCase{"*M(xFF,x01,3,x61,x62,x63) *M(xFF,1,3,\"abc\");",
                     "0 FF 01 03 61 62 63\n0 FF 01 03 61 62 63\n", ""},
        ByteListCase{"*M(xF0,3,1,2,xF7);", "0 F0 03 01 02 F7\n", ""},
        // Too many bytes for the status, and a data byte where a status must
        // stand.
        ByteListCase{"*M(xC0,5,6) *M(5) *M(xFF,1,4,1,2,3) d;", NoteD, E51 + E51 + E51},
        // No event of a file: system common and real-time messages.
        ByteListCase{"*M(xF1,16) *M(xF2,1,2) *M(xF6) *M(xF8) *M(xFE) d;", NoteD,
                     E51 + E51 + E51 + E51 + E51},
        // The end of the track is the writer's: one written here would end
        // the track for a reader before the events that follow.
        ByteListCase{"*M(xFF,x2F,0) *M(xff,x2f,1,0) d;", NoteD, E51 + E51},
        // 1 + 3 + 65536 bytes claimed by a three-byte quantity, and
        // quantities whose fourth byte asks for a fifth.
        ByteListCase{"*M(xF0,x84,x80,0) *M(xFF,1,x80,x80,x80,x80) *M(xF0,x80,x80,x80,x80) d;",
                     NoteD, E51 + E51 + E51},
        // No byte above 127 goes into a data byte.
        ByteListCase{"*M(xB0,7,200) *M(xE0,0,x80) d;", NoteD, E20 + E20},
        // Outside 0 to 255: the rest of the list is passed over.
        ByteListCase{"*M(xC0,300) *M(xC0,-1,5) d;", NoteD, E20 + E20},
        ByteListCase{"*M() *M d;", NoteD, E46 + E46},
        ByteListCase{"*M(xC0,zz,5) d;", "0 C0 05\n" + NoteD, E46},
        ByteListCase{"*M(" + repeated("1,", 256) + "1) d;", NoteD, E45},
        ByteListCase{"*M(xFF,1,x82,0,\"" + std::string(300, 'a') + "\") d;", NoteD, E45}));

TEST(ByteListTest, ChannelMessageTakesThePartsChannel) {
    NotesSong s(",,,,,*M(xB3,7,100);");
    EXPECT_EQ(s.run(), "");
    EXPECT_EQ(s.partEvents(6), "0 B5 07 64\n");
}

// The run-wide accumulator: SR in an F7 message goes on from the checksum of
// the F0 message before it, while SR in F0 and CS start again from 0.
TEST(ByteListTest, ChecksumCarriesIntoTheF7Message) {
    struct CarryCase {
        const char* body;
        const char* events;
    };
    const CarryCase cases[] = {
        // 40 00 gives 40; then 40 + 7F = BF gives 41.
        {"*F0(x41,x10,x42,x12,x40,x00,SR,NOF7) *F7(0,0,0,0,x7F,SR);",
         "0 F0 07 41 10 42 12 40 00 40\n0 F7 07 00 00 00 00 7F 41 F7\n"},
        {"*F0(x41,x10,x42,x12,x40,x00,SR,NOF7) *F0(0,0,0,0,x7F,SR);",
         "0 F0 07 41 10 42 12 40 00 40\n0 F0 07 00 00 00 00 7F 01 F7\n"},
        {"*F0(x41,x10,x42,x12,x40,x00,SR,NOF7) *F7(CS,x7F,SS);",
         "0 F0 07 41 10 42 12 40 00 40\n0 F7 03 7F 01 F7\n"},
    };
    for (const CarryCase& c : cases) {
        SCOPED_TRACE(c.body);
        NotesSong s(c.body);
        EXPECT_EQ(s.run(), "");
        EXPECT_EQ(s.partEvents(1), c.events);
    }
}

// The number of bytes in an event line of a dump: each stands behind a blank.
std::size_t bytesIn(const std::string& line) {
    std::size_t count = 0;
    for (char ch : line) {
        count += ch == ' ' ? 1 : 0;
    }
    return count;
}

TEST(ByteListTest, LongMessagesAndTheirLimits) {
    struct LimitCase {
        std::string body;
        std::string head;    // the first bytes of the event
        std::size_t length;  // the bytes of the event, status included
        std::string report;
    };
    const LimitCase cases[] = {
        // 200 data bytes and the F7: a two-byte length.
        {"*F0(" + repeated("0,", 199) + "0);", "0 F0 81 49 00", 1 + 2 + 201, ""},
        // 1024 bytes in all are taken, the F7 included.
        {"*F0(" + repeated("0,", 1022) + "0);", "0 F0 88 00 00", 1 + 2 + 1024, ""},
        {"*F0(" + repeated("0,", 1023) + "0,NOF7);", "0 F0 88 00 00", 1 + 2 + 1024, ""},
        {"*F0(\"" + std::string(1023, 'a') + "\");", "0 F0 88 00 61", 1 + 2 + 1024, ""},
        // 256 bytes are the most a single message may have.
        {"*M(xFF,1,x81,x7C,\"" + std::string(252, 'a') + "\");", "0 FF 01 81 7C 61", 256, ""},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 20));
        NotesSong s(c.body);
        EXPECT_EQ(s.run(), c.report);
        const std::string events = s.closedPartEvents(1);
        const std::string first = events.substr(0, events.find('\n'));
        EXPECT_EQ(first.substr(0, c.head.size()), c.head);
        EXPECT_EQ(bytesIn(first), c.length);
        // Only the event and the stream's closing time-only event.
        EXPECT_EQ(events.substr(events.find('\n') + 1), "0 10\n");
    }
}

TEST(ByteListTest, MoreThan1024BytesAreRefusedWhole) {
    const std::string bodies[] = {
        "*F0(" + repeated("0,", 1023) + "0) d;",
        "*F0(\"" + std::string(1024, 'a') + "\") d;",
        "*F0(\"" + std::string(2000, 'a') + "\",NOF7) d;",
        // The checksum is a byte as well.
        "*F0(" + repeated("0,", 1024) + "SS,NOF7) d;",
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body.substr(0, 20));
        NotesSong s(body);
        EXPECT_EQ(s.run(), E45);
        EXPECT_EQ(s.partEvents(1), NoteD);
    }
}

}  // namespace
