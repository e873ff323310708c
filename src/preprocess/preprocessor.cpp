// Pass 1: reads the MML source statement by statement, carries out labels,
// comments, macro definitions, includes and option statements, and writes
// everything else, with part statements expanded, into the work file.
#include "preprocess/preprocessor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/console_colour.h"
#include "core/console_texts.h"
#include "core/diagnostics.h"
#include "core/run_settings.h"
#include "core/run_state.h"
#include "core/stage_hooks.h"
#include "platform/path.h"
#include "preprocess/label_table.h"
#include "preprocess/part_line_expander.h"
#include "source/lexical.h"

namespace {

constexpr std::size_t MaxIncludeName = platform::MaxPath - 1;
constexpr std::size_t OptionBufferSize = 2000;
constexpr std::size_t OptionWordSize = 400;  // 399 characters and the zero

void writeWork(int byte) {
    if (runState.workStream != nullptr) {
        runState.workStream->writeNextInPage(byte);
    }
}

}  // namespace

// ORDER: the statement kinds pass 1 carries out itself; every other kind is
// copied for pass 2.
const std::array<Preprocessor::StatementKind, 7> Preprocessor::statementKinds{{
    {'A', &Preprocessor::label},
    {'C', &Preprocessor::comment},
    {'D', &Preprocessor::namedDefinition},
    {'M', &Preprocessor::numberedDefinition},
    {'N', &Preprocessor::includeOrImport},
    {'O', &Preprocessor::optionStatement},
    {'P', &Preprocessor::partStatement},
}};

Preprocessor::Preprocessor() = default;

Preprocessor::~Preprocessor() {
    // Only a pass that did not reach its end leaves include levels open; give
    // the reader its main file back so that it closes every file.
    while (includeDepth > 0 && reader != nullptr) {
        --includeDepth;
        reader->popInclude(includeStack[includeDepth]);
    }
    if (runState.macroTable == &macroTable) {
        runState.macroTable = nullptr;
    }
}

int Preprocessor::run() {
    if (settings().showsProgress()) {
        std::fputs(consoleText(ConsoleText::ExpandingMacros), stdout);
    }
    reader = runState.sourceReader;
    if (reader == nullptr || runState.workStream == nullptr) {
        return 1;
    }
    expander = std::make_unique<PartLineExpander>(*reader);
    if (runState.lastErrorCode != 0) {
        return runState.lastErrorCode;
    }
    runState.passNumber = 1;
    runState.currentLine = 1;
    runState.macroTable = &macroTable;
    reader->skipByteOrderMark();

    for (;;) {
        int kind = reader->copyNextNonBlank();
        // A ^Z ends its file at once; it and whatever follows it stay out of
        // the work file.
        if (kind == EndOfFileMark && !reader->atInputEnd()) {
            runState.workStream->skip(-1);
            if (endOfFile()) {
                return 0;
            }
            continue;
        }
        kind = upperAscii(kind);
        if (isAsciiLetter(kind) && settings().showsProgress()) {
            std::putchar(kind);
        }
        reader->copyUntil(':');
        if (reader->atInputEnd()) {
            if (endOfFile()) {
                return 0;
            }
            continue;
        }
        quoted = false;
        const auto* found =
            std::find_if(statementKinds.begin(), statementKinds.end(),
                         [kind](const StatementKind& entry) { return entry.kind == kind; });
        if (found != statementKinds.end()) {
            (this->*(found->handler))();
        } else {
            copyStatement();
        }
    }
}

bool Preprocessor::endOfFile() {
    if (includeDepth > 0) {
        --includeDepth;
        reader->popInclude(includeStack[includeDepth]);
        if (includeDepth == 0 && settings().showsProgress()) {
            std::fputs(colourSequence(colour::Reset), stdout);
        }
        if (includeDepth == 0) {
            reader->setPositionMarking(true);
            // The included text carried no markers; tell pass 2 where the
            // main file's text resumes.
            reader->writeColumnMarker();
        }
        return false;
    }
    runState.workStream->finishWrite();
    expander.reset();
    return true;
}

void Preprocessor::writeStatementEnd() {
    if (quoted) {
        writeWork('"');
    }
    writeWork(';');
    reader->noteStatementLeftOut();
}

void Preprocessor::skipStatement() {
    for (;;) {
        const int ch = reader->readNext();
        if (reader->atInputEnd() || ch == EndOfFileMark) {
            break;
        }
        if (ch == '"') {
            quoted = !quoted;
        } else if (ch == ';' && !quoted) {
            break;
        }
    }
    writeStatementEnd();
}

void Preprocessor::copyStatement() {
    for (;;) {
        const int ch = reader->copyNext();
        if (reader->atInputEnd()) {
            endIncludedStatement();
            return;
        }
        if (ch == EndOfFileMark) {
            return;
        }
        if (ch == '"') {
            quoted = !quoted;
        } else if (ch == ';' && !quoted) {
            return;
        }
    }
}

void Preprocessor::label() {
    LabelTable* table = runState.labelTable;
    if (table == nullptr) {
        skipStatement();
        return;
    }
    if (table->labelCount >= MaxLabels) {
        reportError(ErrorCode::TooManyOf, consoleText(ConsoleText::LabelsName));
        skipStatement();
        return;
    }
    LabelEntry& entry = table->labels[table->labelCount];
    readWord(*reader, entry.name.data(), entry.name.size());
    skipStatement();
    // Pass 2 jumps to the statement after the label and needs the position
    // markers there to know the line it is on.
    entry.position = runState.workStream->tell();
    reader->writeLineEnd();
    reader->writeColumnMarker();
    ++table->labelCount;
}

void Preprocessor::comment() {
    skipStatement();
}

void Preprocessor::namedDefinition() {
    std::array<char, MacroNameSize> name{};
    readWord(*reader, name.data(), name.size());
    if (macroTable.namedCount >= MaxNamedMacros) {
        reportError(ErrorCode::TooManyMacros);
        skipStatement();
        return;
    }
    accept(*reader, ',');
    quoted = macroTable.defineNamedMacro(*reader, name.data());
    writeStatementEnd();
}

void Preprocessor::numberedDefinition() {
    const int number = readNumber(*reader);
    if (number == NoNumber) {
        reportError(ErrorCode::MissingMacroNumber);
        skipStatement();
        return;
    }
    if (number < 0 || number >= NumberedMacroCount) {
        reportError(ErrorCode::MacroNumberOutOfRange);
        skipStatement();
        return;
    }
    accept(*reader, ',');
    quoted = macroTable.defineNumberedMacro(*reader, number);
    writeStatementEnd();
}

void Preprocessor::includeOrImport() {
    const std::int32_t bodyStart = reader->tell();
    const std::int32_t bodyColumn = reader->column;
    const std::uint16_t bodyLine = reader->line;
    std::string fileName;
    int ch = 0;
    for (;;) {
        ch = reader->readNext();
        if (reader->atInputEnd() || ch == ';' || ch == ',' || ch == EndOfFileMark) {
            break;
        }
        if (ch == '"') {
            quoted = !quoted;
        }
        if (fileName.size() == MaxIncludeName) {
            reportError(ErrorCode::InvalidFileName, fileName.c_str());
            skipStatement();
            return;
        }
        fileName.push_back(static_cast<char>(ch));
    }
    if (ch == ',' && !reader->atInputEnd()) {
        // A MIDI file import: pass 2 reads the whole body.
        reader->seek(bodyStart);
        reader->column = bodyColumn;
        reader->line = bodyLine;
        runState.currentLine = bodyLine;
        quoted = false;
        copyStatement();
        return;
    }
    writeStatementEnd();
    if (includeDepth >= MaxIncludeDepth) {
        reportError(ErrorCode::NestingTooDeep);
        return;
    }
    if (reader->pushInclude(includeStack[includeDepth], fileName) != 0) {
        return;
    }
    if (settings().showsProgress()) {
        std::fputs(colourSequence(colour::Include), stdout);
    }
    ++includeDepth;
    reader->setPositionMarking(false);
    reader->skipByteOrderMark();
}

void Preprocessor::optionStatement() {
    std::array<char, OptionBufferSize> buffer{};
    std::vector<const char*> words{""};  // word 0 stands for the program name
    std::size_t used = 0;
    while (used < buffer.size()) {
        const std::size_t room = std::min(OptionWordSize, buffer.size() - used);
        readWord(*reader, &buffer[used], room);
        if (buffer[used] == '\0') {
            break;
        }
        words.push_back(&buffer[used]);
        used += std::strlen(&buffer[used]) + 1;
    }
    if (stageHooks.applyOptions != nullptr) {
        stageHooks.applyOptions(static_cast<int>(words.size()), words.data());
    }
    skipStatement();
}

void Preprocessor::partStatement() {
    if (expander->expandPartStatement() != 0) {
        // The part interpreter reads a ^Z as a command, not as the end.
        quoted = false;
        endIncludedStatement();
    }
}

// Pass 2 sees no file boundaries: a statement left open at the end of an
// included file would take in the including file's next statement.
void Preprocessor::endIncludedStatement() {
    if (includeDepth > 0) {
        writeStatementEnd();
    }
}
