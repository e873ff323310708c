// What the server answers about places in a song, asked of the functions
// behind the requests: definitions and references of macros, labels and
// include files (across the files of a song), completion of keywords, macro
// names and labels, and the outline. Places are written as the text they
// stand on, so the tables read like the songs.
#include "lsp/song_features.h"

#include <gtest/gtest.h>

#include "control/extended_commands.h"
#include "support/scratch_dir.h"

namespace {

// Calls the song feature functions directly, without a server or JSON, and compares their answers
// with tables. A case names its place by a piece of text, which placeOf turns into a byte offset;
// the spans that come back are turned into text again, so that both sides of a comparison can be
// read. SongFiles puts a song and its include file into a scratch directory for the tests that
// look across files, while the outline needs the song's text alone.
constexpr const char* Song =
    "C: A song with an include file;\n"
    "N:Drums.MML;\n"
    "D: riff, c\\1 e\\1 g\\1;\n"
    "M: 3, >c<;\n"
    "M: 12, d;\n"
    "A: Top;\n"
    "P: T120 'riff(8) M3 M12 'beat() *Rev(40);\n"
    "J: 1, TOP;\n"
    "A: coda;\n"
    "P: 'riff(4) 'nothing();\n"
    "J: 2, coda;\n";
// Each file needs the other: the song uses beat, defined here, and this file uses riff and the
// label top, which only the song defines. SongFiles writes it as drums.mml although the song says
// Drums.MML, so finding it at all depends on ignoring case.
constexpr const char* Drums =
    "D: beat, o2 c d;\n"
    "P: ,,,,,,,,, 'beat() 'riff(2);\n"
    "J: 1, top;\n";

// The offset of the nth (from 0) occurrence of needle, plus shift.
std::size_t placeOf(const std::string& text, const std::string& needle, int nth = 0,
                    std::size_t shift = 0) {
    // The first match is taken when nth is 0, so a needle has to be long enough to miss earlier
    // look-alikes: "3," finds the definition of macro 3, "M3 " its use.
    std::size_t at = text.find(needle);
    for (int i = 0; i < nth && at != std::string::npos; ++i) {
        at = text.find(needle, at + 1);
    }
    EXPECT_NE(at, std::string::npos) << needle;
    return at + shift;
}

// The directory must stay declared before song and drums: members are initialised in the order of
// declaration, and both paths come from writing into it.
struct SongFiles {
    ScratchDir directory;
    Workspace workspace;
    std::string song = directory.write("song.mml", Song);
    std::string drums = directory.write("drums.mml", Drums);
    std::string textOf(const std::string& path) const {
        return path == song ? std::string(Song) : std::string(Drums);
    }
    // "file: the text at the place" for every place found.
    std::vector<std::string> shown(const std::vector<FilePlace>& places) const {
        // Spans are half open, so the length is end minus start. The offset is added because the
        // same name stands in several places, and the text alone would not tell them apart.
        std::vector<std::string> texts;
        for (const FilePlace& place : places) {
            // A path that is neither file is shown in full, so a stray answer is visible in the
            // failure.
            const std::string name = place.path == song    ? "song"
                                     : place.path == drums ? "drums"
                                                           : place.path;
            texts.push_back(
                name + ": " +
                textOf(place.path).substr(place.span.start, place.span.end - place.span.start) +
                " @" + std::to_string(place.span.start));
        }
        return texts;
    }
    std::string at(const std::string& path, const std::string& needle, int nth = 0) const {
        return path + "@" + std::to_string(placeOf(textOf(path), needle, nth));
    }
};

// An empty expected list means that nothing may be found at the place.
struct PlaceCase {
    const char* what;
    bool inDrums;  // asked in the include file instead of the song
    const char* needle;
    int nth;
    std::size_t shift;  // into the needle
    std::vector<std::string> expected;
};

// Has to build exactly the format that SongFiles::shown gives, since the two are compared as
// strings. An include file is a place with empty text at offset 0, which reads "drums:  @0" on
// both sides.
std::string place(const char* file, const char* text, std::size_t offset) {
    return std::string(file) + ": " + text + " @" + std::to_string(offset);
}

// In the first case "'riff(8)" starts at offset 104 and the shift of 2 puts the question on the i
// at 106. The answer is the name in the D statement, "song: riff @48", without the quote. The
// shifts vary to show that any character of a name will do.
TEST(SongFeatures, Definitions) {
    SongFiles files;
    const std::string song = Song;
    const std::string drums = Drums;
    const std::vector<PlaceCase> cases = {
        {"a named macro from its use",
         false,
         "'riff(8)",
         0,
         2,
         {place("song", "riff", placeOf(song, "riff"))}},
        {"a numbered macro from its use",
         false,
         "M3 ",
         0,
         1,
         {place("song", "3", placeOf(song, "3,"))}},
        {"M12 is not M3 nor M1", false, "M12", 0, 2, {place("song", "12", placeOf(song, "12,"))}},
        {"a macro of the include file",
         false,
         "'beat",
         0,
         1,
         {place("drums", "beat", placeOf(drums, "beat"))}},
        {"a macro of the song used in its include file",
         true,
         "'riff",
         0,
         1,
         {place("song", "riff", placeOf(song, "riff"))}},
        {"a label, its case ignored",
         false,
         "TOP",
         0,
         1,
         {place("song", "Top", placeOf(song, "Top"))}},
        {"a label from the include file",
         true,
         "top",
         0,
         0,
         {place("song", "Top", placeOf(song, "Top"))}},
        {"an include file named in another case",
         false,
         "Drums.MML",
         0,
         3,
         {place("drums", "", 0)}},
        {"a macro that is nowhere defined", false, "'nothing", 0, 2, {}},
        {"a note is no symbol", false, "c\\1", 0, 0, {}},
    };
    for (const PlaceCase& c : cases) {
        const std::string& path = c.inDrums ? files.drums : files.song;
        // The text is handed over beside the path, so the functions work on what the caller holds
        // for that file.
        const std::string text = files.textOf(path);
        const std::size_t offset = placeOf(text, c.needle, c.nth, c.shift);
        EXPECT_EQ(files.shown(definitionsAt(files.workspace, path, text, offset)), c.expected)
            << c.what;
    }
}

TEST(SongFeatures, References) {
    SongFiles files;
    const std::string song = Song;
    const std::string drums = Drums;
    struct Case {
        const char* what;
        const char* needle;
        bool withDefinitions;
        std::vector<std::string> expected;
    };
    // The expected order is part of the check: places in the song first, in the order of the text,
    // then those in the include file. An N statement counts as a use of the file it names, so it
    // is listed even without definitions.
    const std::vector<Case> cases = {
        {"a named macro: its uses in both files",
         "riff,",
         false,
         {place("song", "riff", placeOf(song, "riff(8")),
          place("song", "riff", placeOf(song, "riff(4")),
          place("drums", "riff", placeOf(drums, "riff"))}},
        {"a label with its definition",
         "Top",
         true,
         {place("song", "Top", placeOf(song, "Top")), place("song", "TOP", placeOf(song, "TOP")),
          place("drums", "top", placeOf(drums, "top"))}},
        {"an include file: the statements that name it",
         "Drums.MML",
         false,
         {place("song", "Drums.MML", placeOf(song, "Drums.MML"))}},
        {"another label is another symbol",
         "coda;",
         true,
         {place("song", "coda", placeOf(song, "coda")),
          place("song", "coda", placeOf(song, "coda", 1))}},
    };
    for (const Case& c : cases) {
        // The question is asked on the definition for macros and labels, the opposite direction to
        // the Definitions test.
        const std::size_t offset = placeOf(song, c.needle);
        EXPECT_EQ(
            files.shown(referencesAt(files.workspace, files.song, song, offset, c.withDefinitions)),
            c.expected)
            << c.what;
    }
}

TEST(SongFeatures, Completion) {
    SongFiles files;
    struct Case {
        const char* what;
        std::string text;  // the song with something typed; the cursor at its end
        std::vector<std::string> labels;
        std::string replaced;
    };
    // The typed statement has no closing semicolon, as while a user is still writing it.
    const std::string start = std::string(Song) + "P: ";
    std::vector<std::string> keywords;
    // Taken from the table of keywords itself, so a new keyword needs no change here, but the
    // order of the answer must follow the table.
    for (const ExtendedKeywordName& keyword : extendedKeywordNames()) {
        keywords.emplace_back(keyword.name);
    }
    // The typed letters do not filter the answer: "M1" still offers 3, and "'r" still offers beat.
    // They only decide what is replaced, which leaves out the mark in front: for "'r" it is "r",
    // for "*Rev" it is "Rev".
    const std::vector<Case> cases = {
        {"named macros of the song and its include file", start + "'r", {"riff", "beat"}, "r"},
        {"numbered macros", start + "M1", {"3", "12"}, "1"},
        {"labels after a jump's count", std::string(Song) + "J: 1, c", {"Top", "coda"}, "c"},
        {"extended keywords", start + "*Rev", keywords, "Rev"},
        {"nothing for a note", start + "c", {}, ""},
        {"nothing in a comment statement", std::string(Song) + "C: 'r", {}, ""},
    };
    for (const Case& c : cases) {
        const CompletionAnswer answer =
            completionAt(files.workspace, files.song, c.text, c.text.size());
        std::vector<std::string> labels;
        for (const CompletionItem& item : answer.items) {
            labels.push_back(item.label);
        }
        EXPECT_EQ(labels, c.labels) << c.what;
        // Where nothing is offered, the replaced span has to be empty as well.
        EXPECT_EQ(c.text.substr(answer.replaced.start, answer.replaced.end - answer.replaced.start),
                  c.replaced)
            << c.what;
    }
}

TEST(SongFeatures, OutlineNamesEveryStatement) {
    const std::string song = Song;
    struct Entry {
        std::string name;
        OutlineKind kind;
        std::string selected;  // the text of the name's span
    };
    // One entry for each statement, in the order of the song. Parts and jumps are named by their
    // letter alone, so P and J appear twice and entries can only be matched by index.
    const std::vector<Entry> expected = {
        {"C", OutlineKind::Comment, "C"},       {"N Drums.MML", OutlineKind::Include, "Drums.MML"},
        {"D riff", OutlineKind::Macro, "riff"}, {"M 3", OutlineKind::Macro, "3"},
        {"M 12", OutlineKind::Macro, "12"},     {"A Top", OutlineKind::Label, "Top"},
        {"P", OutlineKind::Part, "P"},          {"J", OutlineKind::Jump, "J"},
        {"A coda", OutlineKind::Label, "coda"}, {"P", OutlineKind::Part, "P"},
        {"J", OutlineKind::Jump, "J"},
    };
    const std::vector<OutlineEntry> outline = outlineOf(song);
    ASSERT_EQ(outline.size(), expected.size());
    for (std::size_t i = 0; i < outline.size(); ++i) {
        EXPECT_EQ(outline[i].name, expected[i].name) << i;
        EXPECT_EQ(outline[i].kind, expected[i].kind) << i;
        EXPECT_EQ(song.substr(outline[i].nameSpan.start,
                              outline[i].nameSpan.end - outline[i].nameSpan.start),
                  expected[i].selected)
            << i;
        // The whole span ends just behind the semicolon and does not take in the line break.
        EXPECT_EQ(song[outline[i].whole.end - 1], ';') << i;
    }
    // Entry 2 is the D statement; its detail is the body without the name, the comma or the
    // semicolon.
    EXPECT_EQ(outline[2].detail, "c\\1 e\\1 g\\1");
}

// This text differs from the song.mml on disk, though it is passed under that path. The macro
// quoted below is "D: riff, c d;" from this text, not the longer riff in the file, so the text
// passed in has to win.
TEST(SongFeatures, HoverShowsTheReferencesLine) {
    SongFiles files;
    const std::string text =
        "D: riff, c d;\n"
        "M: 3, >c<;\n"
        "P Intro: T120 @66 @V90 \\T2 ~f+ c+8. ::a comment:: *Con(7,100) *Re(40) 'riff() M3 "
        "'nowhere();\n";
    struct Case {
        const char* what;
        const char* needle;
        std::size_t shift;
        std::string startsWith;  // the hover's text; empty for no hover
        std::string covered;     // the text the hover's range covers
    };
    // The covered text is the command alone, even when the question is asked on its number: T120
    // with a shift of 2 stands on the digit 2 and covers only T. "*Re" could begin Reverb or
    // Reset, so it gets the general line for extended commands, while "*Con" is enough to name one
    // keyword.
    const std::vector<Case> cases = {
        {"a statement's letter", "P Intro", 0, "`P` header", "P"},
        {"the header of a part statement: nothing", "Intro", 1, "", ""},
        {"a command's number belongs to the command", "T120", 2, "`T`n", "T"},
        {"'@' with a number is the program change", "@66", 0, "`@`n", "@"},
        {"'@' with a letter is a command of its own", "@V90", 1, "`@V`n", "@V"},
        {"a backslash command", "\\T2", 0, "`\\T`n", "\\T"},
        {"the key signature", "~f+", 0, "`~`note", "~"},
        {"a note's length and dot", "c+8.", 3, "`c`[`+#-/`]", "c"},
        {"inside a comment: nothing", "a comment", 2, "", ""},
        {"an extended keyword in its short spelling", "*Con", 2, "`*Con(`controller", "*Con"},
        {"a keyword cut too short: the family's line", "*Re(", 1, "`*`keyword", "*Re"},
        {"a named macro: its line and its definition", "'riff()", 2, "`'`name`(`arguments`)`",
         "'riff"},
        {"a numbered macro: its line and its definition", "M3 ", 0, "`M`n", "M3"},
    };
    for (const Case& c : cases) {
        const std::size_t offset = placeOf(text, c.needle, 0, c.shift);
        const std::optional<HoverAnswer> answer =
            hoverAt(files.workspace, files.song, text, offset);
        if (c.startsWith.empty()) {
            // The message reads the answer only when the expectation fails, and then there is an
            // answer to read.
            EXPECT_FALSE(answer.has_value()) << c.what << ": " << answer->markdown;
            continue;
        }
        ASSERT_TRUE(answer.has_value()) << c.what;
        // Only the beginning is compared, because a macro's hover goes on with its definition.
        EXPECT_TRUE(answer->markdown.starts_with(c.startsWith))
            << c.what << ": " << answer->markdown;
        EXPECT_EQ(text.substr(answer->span.start, answer->span.end - answer->span.start), c.covered)
            << c.what;
    }
    // A macro's hover quotes its definition; an unknown one says so.
    const std::string riff =
        hoverAt(files.workspace, files.song, text, placeOf(text, "'riff") + 1)->markdown;
    // The quotation is the complete statement, with its letter and semicolon, in a fenced block of
    // its own.
    EXPECT_NE(riff.find("```mml\nD: riff, c d;\n```"), std::string::npos) << riff;
    const std::string m3 =
        hoverAt(files.workspace, files.song, text, placeOf(text, "M3 "))->markdown;
    EXPECT_NE(m3.find("```mml\nM: 3, >c<;\n```"), std::string::npos) << m3;
    const std::string nowhere =
        hoverAt(files.workspace, files.song, text, placeOf(text, "'nowhere") + 1)->markdown;
    // An undefined macro still gets a hover, unlike the definition request, which returns an empty
    // list for one.
    EXPECT_NE(nowhere.find("(not defined in this song)"), std::string::npos) << nowhere;
}

}  // namespace
