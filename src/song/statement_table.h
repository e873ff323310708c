// The statements of pass 2 and the handlers their kind letters select.
//
// A statement kind without an entry is skipped to its end. Later statement
// handlers (header statements, MIDI import, waveforms) add their entry to the
// table in song/statement_table.cpp.
#pragma once

#include <cstdint>
#include <span>

class SongContext;
class TempStream;

// Called after the kind letter and the header up to ':' have been read.
// Gives 1 when the work file ended inside the statement, else 0.
using StatementHandler = std::int16_t (*)(SongContext& song, TempStream& in);

struct StatementEntry {
    int kind;  // upper case
    StatementHandler handler;
};

std::span<const StatementEntry> songStatements();

// Reads up to and including the statement end: a ';' outside double quotes,
// a ^Z, or the end of the work file.
void skipStatement(TempStream& in);
