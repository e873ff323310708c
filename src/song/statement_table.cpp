// The statements of pass 2 and the handlers their kind letters select.
#include "song/statement_table.h"

#include <array>

#include "core/diagnostics.h"
#include "core/run_settings.h"
#include "part/part_interpreter.h"
#include "song/import_statement.h"
#include "song/jump_statement.h"
#include "song/meta_text_statement.h"
#include "song/signature_statement.h"
#include "song/ssg_voice_statement.h"
#include "song/waveform_statement.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

std::int16_t partStatement(SongContext& song, TempStream&) {
    return interpretPartStatement(song);
}

std::int16_t songMetaText(SongContext& song, TempStream& in) {
    return handleMetaText(song, in, 'I');
}

// The per-part meta text has no meaning for the Tev dialect.
std::int16_t perPartMetaText(SongContext& song, TempStream& in) {
    if (settings().compatMode != 0) {
        reportError(ErrorCode::NotInCompatMode);
        skipStatement(in);
        return 0;
    }
    return handleMetaText(song, in, 'X');
}

// The statement ends at its ';' also when the definition ended before it.
std::int16_t waveformStatement(SongContext& song, TempStream& in) {
    defineWaveform(song, in);
    skipStatement(in);
    return 0;
}

constexpr std::array<StatementEntry, 8> Statements = {{
    {'I', songMetaText},
    {'J', handleJump},
    {'N', handleImportStatement},
    {'P', partStatement},
    {'R', handleSignature},
    {'S', handleSsgVoice},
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
