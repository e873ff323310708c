// What the editor shows of a compile: each report of the compiler as a
// diagnostic at its place in the song, a report about an included file at
// the statement that includes it, in one publishDiagnostics notification.
#pragma once

#include <string>

#include "lsp/song_compile.h"
#include "lsp/text_positions.h"
#include "lsp/workspace.h"

// The path a song is compiled under: its file, or a fixed name for a
// document that is no file.
std::string songPathOf(const OpenDocument& document);

std::string publishBody(const Workspace& workspace, PositionEncoding encoding,
                        int compileTimeoutMilliseconds, const OpenDocument& document,
                        const CompileOutcome& outcome);
