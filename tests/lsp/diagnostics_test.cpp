// The diagnostics of broken songs: each at the line and the characters the
// compiler marks, with its code and severity, and each only once.
#include <gtest/gtest.h>

#include "lsp/lsp_session.h"

namespace {

using lsp_test::json;
using lsp_test::range;
using lsp_test::Session;

struct Expected {
    int line;
    int start;
    int end;
    const char* code;
    int severity;  // 1 error, 2 warning, 4 hint
};

struct BrokenSong {
    const char* what;
    const char* text;
    std::vector<Expected> diagnostics;
    bool utf16 = false;  // the client counts in UTF-16 units, not bytes
    const char* name = "song.mml";
};

// The diagnostics published for a song opened under a name.
json diagnosticsOf(Session& session, const std::string& text,
                   const std::string& name = "song.mml") {
    session.open(session.uri(name), text);
    const std::vector<json> published = session.compile();
    EXPECT_EQ(published.size(), 1u);
    return published.empty() ? json::array() : published[0]["params"]["diagnostics"];
}

TEST(Diagnostics, BrokenSongsAtTheirPlaces) {
    const std::vector<BrokenSong> songs = {
        {"a good song", "P: T120 o4 c d e;\n", {}},
        {"an octave out of range", "P: o12 c;", {{0, 5, 6, "E020", 1}}},
        {"on the second line of a statement", "P: c\n  d V200 e;", {{1, 7, 8, "E020", 1}}},
        {"a named macro never defined", "P: 'nomacro();", {{0, 10, 11, "E011", 1}}},
        {"a jump to a label that is not there", "J: 1, nowhere;", {{0, 12, 13, "E038", 1}}},
        {"a letter that is no command: a warning", "P: c K d;", {{0, 5, 6, "W008", 2}}},
        {"a length without its number, two bytes marked", "P: L0x c;", {{0, 5, 7, "E007", 1}}},
        {"an extended keyword cut too short", "P: *Re(40) c;", {{0, 5, 6, "E052", 1}}},
        {"a macro number out of range", "M: 900, c;", {{0, 5, 6, "E008", 1}}},
        {"an include file that is missing", "N:missing.mml;\nP: c;", {{0, 13, 14, "E002", 1}}},
        {"a repeat's count read as a note, then the repeat left open (and a hint: a | inside a "
         "repeat opens a new one)",
         "P: |c d|2 e|2;",
         {{0, 11, 12, "W107", 4}, {0, 12, 13, "W008", 2}, {0, 13, 14, "E027", 1}}},
        // The compiler counts bytes; a client may count UTF-16 units.
        {"after a two-byte and a four-byte character, in bytes",
         "P: ::é𝄞:: V300;",
         {{0, 17, 18, "E020", 1}}},
        {"after a two-byte and a four-byte character, in UTF-16 units",
         "P: ::é𝄞:: V300;",
         {{0, 14, 15, "E020", 1}},
         true},
        {"a song whose name starts like an option",
         "P: V300;",
         {{0, 6, 7, "E020", 1}},
         false,
         "-x.mml"},
        // The warnings for likely slips are hints.
        {"a statement's end forgotten before the next statement",
         "P: c d e\nP: f g a;",
         {{0, 7, 8, "W101", 4}}},
        {"lengths inside a chord",
         "P: \\(c8 e8 g8)2;",
         {{0, 6, 7, "W105", 4}, {0, 9, 10, "W105", 4}, {0, 12, 13, "W105", 4}}},
        {"a fault played twice by a jump is shown once",
         "A: top;\nP: V300 c;\nJ: 1, top;",
         {{1, 6, 7, "E020", 1}}},
    };
    for (const BrokenSong& song : songs) {
        Session session;
        session.start(!song.utf16);
        const json diagnostics = diagnosticsOf(session, song.text, song.name);
        ASSERT_EQ(diagnostics.size(), song.diagnostics.size()) << song.what << diagnostics.dump();
        for (std::size_t i = 0; i < diagnostics.size(); ++i) {
            const Expected& expected = song.diagnostics[i];
            EXPECT_EQ(diagnostics[i]["range"],
                      range(expected.line, expected.start, expected.line, expected.end))
                << song.what;
            EXPECT_EQ(diagnostics[i]["code"], expected.code) << song.what;
            EXPECT_EQ(diagnostics[i]["severity"], expected.severity) << song.what;
            EXPECT_EQ(diagnostics[i]["source"], "zarvo") << song.what;
            EXPECT_FALSE(diagnostics[i]["message"].get<std::string>().empty()) << song.what;
        }
    }
}

// A line of 30 KB, and one of 90 KB, mostly characters of two and four
// bytes, with a fault after every few bytes: the compiler's reports carry an
// excerpt of the line, not the line, so every one of them reaches the editor
// (the console the server reads is capped), each at its place in UTF-16
// units, also where the line's columns no longer fit 16 bits.
TEST(Diagnostics, EveryReportOnALongLineAtItsPlaceInUtf16Units) {
    constexpr int Faults = 150;              // "V300 ", the '0' marked
    for (const int pairs : {5000, 15000}) {  // "é𝄞": 6 bytes, 3 UTF-16 units
        SCOPED_TRACE(pairs);
        std::string text = "P: ::";
        for (int i = 0; i < pairs; ++i) {
            text += "é𝄞";
        }
        text += ":: ";
        for (int i = 0; i < Faults; ++i) {
            text += "V300 ";
        }
        text += ";";
        Session session;
        session.start(false);
        const json diagnostics = diagnosticsOf(session, text);
        ASSERT_EQ(diagnostics.size(), static_cast<std::size_t>(Faults));
        for (int i = 0; i < Faults; ++i) {
            const int character = 5 + 3 * pairs + 3 + 5 * i + 3;
            EXPECT_EQ(diagnostics[static_cast<std::size_t>(i)]["range"],
                      range(0, character, 0, character + 1))
                << i;
            EXPECT_EQ(diagnostics[static_cast<std::size_t>(i)]["code"], "E020");
        }
    }
}

TEST(Diagnostics, AnIncludedFileIsReadAsTheEditorHasIt) {
    Session session;
    session.start();
    session.songs.write("drums.mml", "D: beat, c d;\n");
    // The file on disk defines the macro; the editor's copy, not yet saved,
    // no longer does.
    session.open(session.uri("drums.mml"), "D: other, c d;\n");
    session.compile();
    const json diagnostics = diagnosticsOf(session, "N:drums.mml;\nP: 'beat();");
    ASSERT_EQ(diagnostics.size(), 1u) << diagnostics.dump();
    EXPECT_EQ(diagnostics[0]["code"], "E011");
    EXPECT_EQ(diagnostics[0]["range"], range(1, 7, 1, 8));
    // Nothing was written beside the song.
    EXPECT_FALSE(session.songs.exists("song.MID"));
}

// A fault in text that the song's include brings in stands at the N
// statement that includes it, and names the included file and its own line
// there (not the song's line the include sits on).
TEST(Diagnostics, AFaultInAnIncludedFileNamesThatFileAndItsLine) {
    Session session;
    session.start();
    session.songs.write("drums.mml", "P: c\n  d V300;\n");
    const json diagnostics = diagnosticsOf(session, "P: e;\n  N:drums.mml;\nP: f;\n");
    ASSERT_EQ(diagnostics.size(), 1u) << diagnostics.dump();
    EXPECT_EQ(diagnostics[0]["code"], "E020");
    EXPECT_EQ(diagnostics[0]["message"], "drums.mml(2): 数値が範囲外です");
    EXPECT_EQ(diagnostics[0]["range"], range(1, 4, 1, 13));
}

TEST(Diagnostics, ATextChangeCompilesTheSongsThatIncludeIt) {
    Session session;
    session.start();
    session.songs.write("drums.mml", "D: beat, c d;\n");
    session.open(session.uri("song.mml"), "N:drums.mml;\nP: 'beat();");
    session.open(session.uri("drums.mml"), "D: beat, c d;\n");
    session.compile();
    session.notify("textDocument/didChange",
                   {{"textDocument", {{"uri", session.uri("drums.mml")}, {"version", 2}}},
                    {"contentChanges", {{{"text", "D: other, c d;\n"}}}}});
    const std::vector<json> published = session.compile();
    ASSERT_EQ(published.size(), 2u);
    for (const json& message : published) {
        const bool isSong = message["params"]["uri"] == session.uri("song.mml");
        EXPECT_EQ(message["params"]["diagnostics"].size(), isSong ? 1u : 0u) << message.dump();
    }
}

TEST(Diagnostics, ADocumentThatIsNoFileIsCompiledToo) {
    Session session;
    session.start();
    session.open("untitled:Untitled-1", "P: c d V300;");
    const std::vector<json> published = session.compile();
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0]["params"]["uri"], "untitled:Untitled-1");
    const json& diagnostics = published[0]["params"]["diagnostics"];
    ASSERT_EQ(diagnostics.size(), 1u) << diagnostics.dump();
    EXPECT_EQ(diagnostics[0]["code"], "E020");
    EXPECT_EQ(diagnostics[0]["range"], range(0, 10, 0, 11));
}

// The server passes the editor's environment on to the compiler, so the
// texts are in the language the user's locale names.
TEST(Diagnostics, TheTextsFollowTheUsersLanguage) {
    struct Case {
        const char* variable;
        const char* value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"LANG", "en_US.UTF-8", "The number is out of range"},
        {"LANGUAGE", "de", "The number is out of range"},
        {"LANG", "C.UTF-8", "数値が範囲外です"},
        {"LC_ALL", "ja_JP.UTF-8", "数値が範囲外です"},
    };
    for (const Case& c : cases) {
        Session session;  // clears the locale variables
        ::setenv(c.variable, c.value, 1);
        session.start();
        const json diagnostics = diagnosticsOf(session, "P: V300;");
        ::unsetenv(c.variable);
        ASSERT_EQ(diagnostics.size(), 1u) << c.variable << "=" << c.value;
        EXPECT_EQ(diagnostics[0]["message"], c.text) << c.variable << "=" << c.value;
    }
}

}  // namespace
