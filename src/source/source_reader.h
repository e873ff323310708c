// The stream pass 1 reads the MML source through: include files, macro texts
// read in place of the source, line and column counting, and the copy into
// the work file with its position markers.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "source/file_stream.h"
#include "source/include_frame.h"

// The bytes below this are no text: the copy into the work file drops them
// or turns them into line ends.
constexpr int FirstTextByte = 26;
constexpr int MaxMacroFrames = 16;
constexpr int MaxMacroArguments = 32;
constexpr std::size_t ArgumentTextSize = 2024;

// One active macro expansion.
struct MacroFrame {
    std::int16_t macroNumber = 0;
    std::uint16_t textPosition = 0;
    // The byte at textPosition in the macro table's storage; valid inside one
    // storage block only, so it is looked up again whenever the block changes.
    const std::uint8_t* textPointer = nullptr;
    // Number of stored bytes: a text whose definition ended at ^Z or at the
    // end of the input has no ';', so its expansion ends here.
    std::uint16_t textLength = 0;
    // The frame's ArgumentTextSize bytes in the reader's argumentTexts.
    std::span<std::uint8_t> argumentText;
    std::array<std::uint16_t, MaxMacroArguments> argumentStart{};
    bool inArgument = false;
    std::uint16_t argumentPosition = 0;
    // How many expansions lead to this one, itself included. A reference at
    // the very end of a text ends its frame before the new one opens, so the
    // frames in use alone would not show a macro that calls itself there.
    std::int16_t nesting = 0;
};

class SourceReader final : public FileStream {
  public:
    SourceReader();
    ~SourceReader() override;

    // While a macro frame is active: the current byte of the innermost frame
    // (the offset is ignored). Otherwise the byte of the file.
    int readAt(std::int32_t offset) override;
    int readNext() override;
    void skip(std::int16_t delta) override;

    // Read one byte and copy it into the work file: a line feed as a line end,
    // bytes below 26 dropped.
    int copyNext();
    // Copies what copyNext would copy one byte at a time, as long as that is
    // all there is to do: while the file itself is read (no macro text, not
    // at its end), the bytes of the current page that stop does not mark.
    // stop must mark every byte below FirstTextByte (the line feed among
    // them), which copyNext drops or turns into line ends. Gives how many.
    int copyPlainRun(const std::array<bool, 256>& stop);
    int copyNextNonBlank();
    int copyUntil(int ch);
    void writeLineEnd();
    void writeColumnMarker();
    // Notes that pass 1 carried out the statement just read instead of
    // copying it (its end alone is in the work file), so that the next byte
    // copied says where it stands, on its line.
    void noteStatementLeftOut();
    // Marking of the file being read: on for the main file, off for included
    // files. Macro frames switch it off while they are active.
    void setPositionMarking(bool on);

    // Opens a frame on the macro's text, with empty arguments, nesting
    // expansions deep (0: one deeper than the innermost frame). False (error 11
    // for an undefined macro, error 37 beyond 16 nested expansions) changes
    // nothing.
    bool pushMacro(int number, int nesting = 0);
    // The nesting of the innermost frame, 0 while the file is read.
    int currentNesting() const { return frameIndex >= 0 ? frames[frameIndex].nesting : 0; }
    void popMacro();
    // Ends every active expansion at once, as if each text had ended.
    void popAllMacros();

    // 0 or 255; opens the file through findFile and saves the current one
    // into frame.
    int pushInclude(IncludeFrame& frame, const std::string& includeName);
    void popInclude(IncludeFrame& frame);

    // Passes over a UTF-8 byte order mark at the very start of the file being
    // read. Editors put one before Shift-JIS-free sources; read as text it
    // would become the kind of the first statement and take that statement
    // with it.
    void skipByteOrderMark();

    // Notes that the byte just read from the file starts a macro's use, the
    // place its text stands at for runState.includedText.
    void markMacroUse();

    // True when the file being read has ended and no macro text is read.
    bool atInputEnd() const { return atEnd && frameIndex < 0; }

    std::int16_t frameIndex = -1;
    std::array<MacroFrame, MaxMacroFrames> frames{};
    // The argument texts of the frames, apart from them and not cleared (a
    // frame stores its arguments before it reads them): a song that calls no
    // macro with arguments never touches their 32 KB.
    std::array<std::array<std::uint8_t, ArgumentTextSize>, MaxMacroFrames> argumentTexts;
    bool positionMarking = true;
    bool lastWasLeadByte = false;
    // Set while the number after a backslash in a macro text is read, so that
    // the reads of that number see ';' and '\' as plain bytes.
    bool readingArgumentNumber = false;
    std::int32_t column = 0;
    std::uint16_t line = 1;

    // The source line that the last report was placed on, as the report
    // gives it: reports on one long line (a song of a megabyte may be one)
    // then do not read the whole line again each time.
    struct ReportLine {
        platform::FileHandle handle = platform::InvalidHandle;  // of the file it is in
        std::int32_t start = 0;                                 // its first byte
        std::int32_t lineFeed = -1;  // its line feed, or the end of the file
        std::int32_t end = 0;        // one past its text, before a '\r'
        std::string text;
    };
    ReportLine reportLine;

  private:
    int readFromFile();
    int frameByte(const MacroFrame& frame) const;
    void moveInText(MacroFrame& frame, int delta);
    void writeWork(int byte);
    // A ColumnMarker for column with the OffsetMarkers of its high bytes.
    void writeWideColumnMarker(std::int32_t at);
    // A ColumnMarker for the byte at that column of the line (with its high
    // bytes where it needs them).
    void writeColumnMarkerAt(std::int32_t at);
    // What of the file being read was left out of the work file since the
    // last byte or marker written: pass 2, which counts the columns of what
    // it reads, would place everything after it too far left (and after a
    // statement that took line feeds with it, on an earlier line), so the
    // next byte copied gets a marker (in an included file, which has no
    // markers, a new stretch in runState.includedText). Only then: a source
    // without such text gives the work file it always gave.
    enum class LeftOut : std::uint8_t { Nothing, Bytes, Statement };
    void noteLeftOut(LeftOut what);
    // The markers for the byte at that column of the line after text was
    // left out.
    void markAfterLeftOut(std::int32_t at);
    // While an included file is read: notes that the next byte copied stands
    // at that column (from 1) of its line.
    void noteIncludedColumn(std::int32_t at);

    // The marking chosen for the file; restored when the last frame ends.
    bool fileMarking = true;
    // Column of the last line feed read, so that an unget over it can give
    // the line back.
    std::int32_t lineEndColumn = 0;
    // Whether the work file's last marker counts the columns after it in full
    // (a column beyond 32767 marked with its high bytes, see
    // TempStream::OffsetMarker). Until one is, a main-file byte copied at a
    // column that does not fit 16 bits is preceded by such a marker.
    bool wideColumnMarked = false;
    LeftOut leftOut = LeftOut::Nothing;
    // The line of the last LineMarker written.
    std::uint16_t markedLine = 1;
    // While an included file is read for a run that keeps runState.
    // includedText: its number there, the line being read and the offset up
    // to which its line feeds were counted (a byte read again after an
    // unget is not counted twice); -1 for the main file.
    std::int32_t includedFile = -1;
    std::int32_t includedLine = 0;
    std::int32_t includedCounted = 0;
    // From markMacroUse, until the macro's text is opened; line 0: none.
    std::int32_t macroUseLine = 0;
    std::int32_t macroUseColumn = 0;
};
