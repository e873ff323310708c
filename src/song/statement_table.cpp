// The statements of pass 2 and the handlers their kind letters select.
#include "song/statement_table.h"

#include <array>

#include "control/waveform_statement.h"
#include "core/diagnostics.h"
#include "core/run_settings.h"
#include "part/part_interpreter.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

std::int16_t partStatement(SongContext& song, TempStream&) {
    return interpretPartStatement(song);
}

// The per-part meta text has no meaning for the Tev dialect.
std::int16_t perPartMetaText(SongContext&, TempStream& in) {
    if (runSettings.compatMode != 0) {
        reportError(ErrorCode::NotInCompatMode);
    }
    skipStatement(in);
    return 0;
}

// The statement ends at its ';' also when the definition ended before it.
std::int16_t waveformStatement(SongContext& song, TempStream& in) {
    defineWaveform(song, in);
    skipStatement(in);
    return 0;
}

constexpr std::array<StatementEntry, 3> Statements = {{
    {'P', partStatement},
    {'W', waveformStatement},
    {'X', perPartMetaText},
}};

}  // namespace

std::span<const StatementEntry> songStatements() {
    return Statements;
}

void skipStatement(TempStream& in) {
    bool quoted = false;
    for (;;) {
        const int ch = in.readNext();
        if (in.atEnd || ch == EndOfFileMark) {
            return;
        }
        if (ch == '"') {
            quoted = !quoted;
        } else if (ch == ';' && !quoted) {
            return;
        }
    }
}
