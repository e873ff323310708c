// What can be written at a place in a song: the keywords after '*', the
// macros after '\'' or 'M', the labels of a J statement, each with its form
// and meaning where it has them.
#pragma once

#include <string>
#include <vector>

#include "lsp/song_outline.h"
#include "lsp/workspace.h"

enum class CompletionKind { Keyword, Macro, Label };

struct CompletionItem {
    std::string label;
    CompletionKind kind = CompletionKind::Keyword;
    std::string detail;         // the form
    std::string documentation;  // Markdown
};

struct CompletionAnswer {
    std::vector<CompletionItem> items;
    TextSpan replaced;  // the part of the word already typed
};

CompletionAnswer completionAt(const Workspace& workspace, const std::string& path,
                              const std::string& text, std::size_t offset);
