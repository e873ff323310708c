// What the editor asks about a place in a song: help on the command there,
// where a macro, label or include file is defined and used, what can be
// written there, and the outline of the song. Positions are byte offsets;
// the server turns them into the protocol's.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lsp/song_completion.h"
#include "lsp/song_outline.h"
#include "lsp/workspace.h"

struct HoverAnswer {
    std::string markdown;
    TextSpan span;
};

// A place in a file of the song.
struct FilePlace {
    std::string path;
    TextSpan span;
};

enum class OutlineKind {
    Part,
    Comment,
    Macro,
    Include,
    Options,
    Text,
    Label,
    Jump,
    Waveform,
    Other
};

struct OutlineEntry {
    std::string name;
    std::string detail;
    OutlineKind kind = OutlineKind::Other;
    TextSpan whole;
    TextSpan nameSpan;
};

std::optional<HoverAnswer> hoverAt(const Workspace& workspace, const std::string& path,
                                   const std::string& text, std::size_t offset);
std::vector<FilePlace> definitionsAt(const Workspace& workspace, const std::string& path,
                                     const std::string& text, std::size_t offset);
std::vector<FilePlace> referencesAt(const Workspace& workspace, const std::string& path,
                                    const std::string& text, std::size_t offset,
                                    bool withDefinitions);
std::vector<OutlineEntry> outlineOf(const std::string& text);
