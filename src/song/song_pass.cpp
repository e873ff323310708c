// Pass 2: the work file read statement by statement into the track store.
#include "song/song_pass.h"

#include <cstdio>

#include "core/console_texts.h"
#include "core/diagnostics.h"
#include "core/exit_status.h"
#include "core/fatal_stop.h"
#include "core/run_settings.h"
#include "core/run_state.h"
#include "output/source_map.h"
#include "output/track_store.h"
#include "part/song_context.h"
#include "song/statement_table.h"
#include "source/file_stream.h"
#include "source/lexical.h"

namespace {

// Pass 2 rewinds the work file, builds the song context and hands each statement to the handler
// its kind letter selects. The handlers share that context and the stream. Each must read its
// statement to the end, because the loop takes the next non-blank character as a new kind letter.
StatementHandler findStatement(int kind) {
    for (const StatementEntry& entry : songStatements()) {
        if (entry.kind == kind) {
            return entry.handler;
        }
    }
    return nullptr;
}

}  // namespace

SongPass::SongPass() : stream(runState.workStream) {}

SongPass::~SongPass() = default;

std::int16_t SongPass::run() {
    if (settings().showsProgress()) {
        std::fputs(consoleText(ConsoleText::Interpreting), stdout);
    }
    stream->seek(0);
    runState.passNumber = 2;
    runState.currentLine = 1;
    stream->column = 0;
    stream->lineNumber = 1;
    stream->lineOffset = 0;

    context = std::make_unique<SongContext>();
    if (!context->isReady() || runState.lastErrorCode != 0) {
        const bool refused = context->store->workFileRefused();
        context.reset();
        delete runState.trackStore;
        runState.trackStore = nullptr;
        if (refused) {
            // Refused as the first work file is at the start: the run cannot
            // go on, whichever of the two it was.
            stopProgram(exit_status::Fatal);
        }
        return 1;
    }
    ready = true;

    // A statement's letter is shown when reading first passes it: a jump
    // back reads statements again, and thirty jumps of 32767 turns would
    // otherwise fill the console with millions of letters.
    std::int32_t shownUpTo = -1;
    for (;;) {
        int kind = nextNonBlank(*stream);
        if (stream->atEnd) {
            break;
        }
        // Header events belong to their statement; a part statement marks
        // each of its commands.
        noteCommandStart(context->store->sourceMap, *stream);
        kind = upperAscii(kind);
        if (isAsciiLetter(kind) && settings().showsProgress() && stream->position > shownUpTo) {
            shownUpTo = stream->position;
            std::putchar(kind);
        }
        skipUntil(*stream, ':');
        if (StatementHandler handler = findStatement(kind)) {
            if (handler(*context, *stream) != 0) {
                break;
            }
        } else {
            skipStatement(*stream);
        }
    }
    // Destroying the context closes every stream of the store.
    context.reset();
    ready = false;
    return 0;
}
