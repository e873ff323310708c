// Pass 1: reads the MML source statement by statement, carries out labels,
// comments, macro definitions, includes and option statements, and writes
// everything else, with part statements expanded, into the work file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "preprocess/macro_table.h"
#include "source/source_reader.h"

class PartLineExpander;

constexpr int MaxIncludeDepth = 16;

class Preprocessor {
  public:
    Preprocessor();
    virtual ~Preprocessor();
    Preprocessor(const Preprocessor&) = delete;
    Preprocessor& operator=(const Preprocessor&) = delete;

    // 0 when the whole input was read; an error reported before the pass
    // began is given back at once.
    virtual int run();

    MacroTable& macros() { return macroTable; }

  private:
    using Handler = void (Preprocessor::*)();
    struct StatementKind {
        char kind;
        Handler handler;
    };
    static const std::array<StatementKind, 7> statementKinds;

    void label();
    void comment();
    void namedDefinition();
    void numberedDefinition();
    void includeOrImport();
    void optionStatement();
    void partStatement();
    void copyStatement();

    // Reads the rest of the statement without copying, then writes its end.
    void skipStatement();
    void writeStatementEnd();
    // Ends a copied statement that the end of an included file cut off.
    void endIncludedStatement();
    // True when the pass is over (the main file ended).
    bool endOfFile();

    SourceReader* reader = nullptr;
    MacroTable macroTable;
    std::array<IncludeFrame, MaxIncludeDepth> includeStack{};
    int includeDepth = 0;
    std::unique_ptr<PartLineExpander> expander;
    bool quoted = false;
};
