// The editor's command that compiles a saved song into its MIDI file, beside
// the song with ".MID" for its extension: the song's diagnostics and a
// message that tells whether the file was written go to the outbox.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lsp/rpc_message.h"
#include "lsp/text_positions.h"
#include "lsp/workspace.h"

inline constexpr const char* CompileToFileCommand = "zarvo.compileToFile";

Reply compileToFile(Workspace& workspace, PositionEncoding encoding, int compileTimeoutMilliseconds,
                    const nlohmann::json& params, std::vector<std::string>& outbox);
