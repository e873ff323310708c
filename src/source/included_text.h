// Where the text of included files and of macros lies in the work file. Pass
// 1 marks no source positions inside an included file (its offsets would be
// taken for the main file's) nor inside a macro's text, so a run that wants
// to place every command notes here where such text came from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct IncludedText {
    // From workPosition on, the text is files[file] (-1: the main file) from
    // line and column on, counted byte by byte; a pinned stretch (a macro's
    // text) stands whole at that one place, where the macro is used. A
    // stretch of the main file that is not pinned leaves the place to the
    // main file's own position markers.
    struct Stretch {
        std::int32_t workPosition = 0;
        std::int32_t file = -1;
        std::int32_t line = 0;
        std::int32_t column = 0;
        bool pinned = false;
    };
    std::vector<std::string> files;
    std::vector<Stretch> stretches;  // in increasing work file order

    // The whole text of the file that the last report on such text pointed
    // into, with where its lines start: the reports of a run (up to a
    // thousand) on one file read it once, not once each.
    struct ReportedFile {
        static constexpr std::int32_t NoFile = -2;
        std::int32_t file = NoFile;  // -1: the main file
        bool read = false;           // false: it could not be read again
        std::string text;
        std::vector<std::int32_t> lineStarts;  // offsets, from 0
    };
    ReportedFile reported;
};

// The number of the file in text.files, added when new.
std::int32_t includedFileNumber(IncludedText& text, const std::string& name);

// Notes a stretch (one that starts where the last one did replaces it).
void noteStretch(IncludedText& text, const IncludedText::Stretch& stretch);

// Where the work file's byte came from, when a stretch tells it: false where
// the main file's markers do.
struct PlaceInSource {
    std::int32_t file = -1;  // -1: the main file
    std::int32_t line = 0;
    std::int32_t column = 0;
};
bool findPlace(const IncludedText& text, std::int32_t workPosition, PlaceInSource& place);
