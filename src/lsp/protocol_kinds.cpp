// The protocol's numbers for kinds of symbols and completion items.
#include "lsp/protocol_kinds.h"

namespace {

// The protocol's kinds of symbols and completion items.
constexpr int SymbolFile = 1;
constexpr int SymbolNamespace = 3;
constexpr int SymbolFunction = 12;
constexpr int SymbolString = 15;
constexpr int SymbolKey = 20;
constexpr int SymbolEvent = 24;
constexpr int SymbolObject = 19;
constexpr int SymbolProperty = 7;
// Symbols and completion items are numbered separately in the protocol: 3 means a namespace there
// and a function here, so the two groups must not be mixed.
constexpr int CompletionFunction = 3;
constexpr int CompletionKeyword = 14;
constexpr int CompletionReference = 18;

}  // namespace

int symbolKindOf(OutlineKind kind) {
    switch (kind) {
        case OutlineKind::Part:
            return SymbolEvent;
        case OutlineKind::Comment:
            return SymbolString;
        case OutlineKind::Macro:
            return SymbolFunction;
        case OutlineKind::Include:
            return SymbolFile;
        case OutlineKind::Options:
            return SymbolProperty;
        case OutlineKind::Label:
            return SymbolKey;
        case OutlineKind::Jump:
            return SymbolNamespace;
        // A kind without a case of its own is shown as an object, so a newly added OutlineKind
        // gets this number until it is given a case.
        default:
            return SymbolObject;
    }
}

int completionKindOf(CompletionKind kind) {
    switch (kind) {
        case CompletionKind::Macro:
            return CompletionFunction;
        case CompletionKind::Label:
            return CompletionReference;
        // Whatever is neither a macro nor a label is offered as a keyword.
        default:
            return CompletionKeyword;
    }
}
