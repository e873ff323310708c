// The protocol's numbers for the kinds of symbols in an outline and of
// completion items.
#pragma once

#include "lsp/song_features.h"

int symbolKindOf(OutlineKind kind);
int completionKindOf(CompletionKind kind);
