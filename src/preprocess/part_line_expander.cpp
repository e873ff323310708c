// Copies a part statement into the work file with its macro references
// resolved.
#include "preprocess/part_line_expander.h"

#include <array>

#include "core/diagnostics.h"
#include "core/run_settings.h"
#include "core/run_state.h"
#include "preprocess/macro_table.h"
#include "source/file_stream.h"
#include "source/lexical.h"
#include "source/source_reader.h"

namespace {

// Takes the byte just copied back out of the work file.
void uncopyLast() {
    if (runState.workStream != nullptr) {
        runState.workStream->skip(-1);
    }
}

// The argument bytes of one call. The last byte of the text is kept for the
// zero that ends the last argument, so every argument is always ended.
class ArgumentCollector {
  public:
    explicit ArgumentCollector(MacroFrame* target) : frame(target) {
        if (frame != nullptr) {
            frame->argumentStart[0] = 0;
        }
    }

    void store(int byte) {
        if (frame == nullptr || full) {
            return;
        }
        if (used + 1 >= ArgumentTextSize) {
            overflow();
            return;
        }
        frame->argumentText[used++] = static_cast<std::uint8_t>(byte);
    }

    void nextArgument() {
        if (frame == nullptr || full) {
            return;
        }
        if (count == MaxMacroArguments || used + 1 >= ArgumentTextSize) {
            overflow();
            return;
        }
        frame->argumentText[used++] = 0;
        frame->argumentStart[count++] = static_cast<std::uint16_t>(used);
    }

    void finish() {
        if (frame == nullptr) {
            return;
        }
        frame->argumentText[used] = 0;
        for (int k = count; k < MaxMacroArguments; ++k) {
            frame->argumentStart[k] = static_cast<std::uint16_t>(used);
        }
    }

  private:
    // The rest of the list up to its ')' is still read, only not stored.
    void overflow() {
        full = true;
        reportError(ErrorCode::Syntax);
    }

    MacroFrame* frame;
    std::size_t used = 0;
    int count = 1;
    bool full = false;
};

// The bytes the loop below does more with than copy them (all below the
// first text byte, which the copy drops or turns into line ends, and the
// commands of the switch): the rest is copied in runs.
constexpr std::array<bool, 256> RunStops = [] {
    std::array<bool, 256> stops{};
    for (int b = 0; b < FirstTextByte; ++b) {
        stops[static_cast<std::size_t>(b)] = true;
    }
    for (char c : {'|', ';', ':', '*', 'M', 'm', '\''}) {
        stops[static_cast<unsigned char>(c)] = true;
    }
    return stops;
}();
static_assert(RunStops['\n'] && RunStops[0] && RunStops[FirstTextByte - 1] && !RunStops[' ']);

}  // namespace

int PartLineExpander::expandPartStatement() {
    reader.writeColumnMarker();
    for (;;) {
        if (reader.atInputEnd()) {
            return 1;
        }
        reader.copyPlainRun(RunStops);
        const int ch = upperAscii(reader.copyNextNonBlank());
        if (reader.atInputEnd()) {
            return 1;
        }
        switch (ch) {
            case '|':
                reader.writeColumnMarker();
                break;
            case ';':
                return 0;
            case ':': {
                uncopyLast();
                if (reader.readNext() != ':') {
                    reader.skip(-1);
                } else {
                    skipComment();
                }
                // The ':' left the work file: without a marker pass 2 would
                // place everything after it one column too far left.
                reader.writeColumnMarker();
                break;
            }
            case '*':
                reader.copyUntil(')');
                break;
            case 'M':
                reader.markMacroUse();
                uncopyLast();
                expandNumberedReference();
                break;
            case '\'':
                reader.markMacroUse();
                uncopyLast();
                callNamedMacro();
                break;
            default:
                break;
        }
    }
}

void PartLineExpander::skipComment() {
    int previous = 0;
    for (;;) {
        const int ch = reader.readNext();
        if (reader.atInputEnd()) {
            return;
        }
        if (ch == '\n') {
            // The line end stays in the work file, so the lines after the
            // comment keep their numbers and offsets for pass 2.
            reader.writeLineEnd();
            return;
        }
        if (ch == ':' && previous == ':') {
            return;
        }
        previous = ch;
    }
}

bool PartLineExpander::openFrame(int number, int nesting) {
    const bool tooDeep = nesting > MaxMacroFrames || reader.frameIndex + 1 >= MaxMacroFrames;
    if (reader.pushMacro(number, nesting)) {
        return true;
    }
    if (tooDeep && runState.macroTable != nullptr && runState.macroTable->isDefined(number)) {
        reader.popAllMacros();
    }
    return false;
}

void PartLineExpander::expandNumberedReference() {
    // Taken before the number is read: reading it may end the text that holds
    // the reference.
    const int nesting = reader.currentNesting() + 1;
    const int number = readNumber(reader);
    if (number == NoNumber) {
        reportError(ErrorCode::MissingMacroNumber);
        return;
    }
    if (number < 0 || number >= NumberedMacroCount) {
        reportError(ErrorCode::MacroNumberOutOfRange);
        return;
    }
    openFrame(number, nesting);
}

void PartLineExpander::callNamedMacro() {
    const int nesting = reader.currentNesting() + 1;
    std::array<char, MacroNameSize> name{};
    readWord(reader, name.data(), name.size());
    const int number =
        runState.macroTable != nullptr ? runState.macroTable->findNamedMacro(name.data()) : -1;
    if (number < 0) {
        reportError(ErrorCode::MacroUndefined);
        return;
    }
    if (nextNonBlank(reader) != '(') {
        reportError(ErrorCode::Syntax);
        return;
    }
    const bool callerMarking = reader.positionMarking;
    const int callerLevel = reader.frameIndex;
    if (!openFrame(number, nesting)) {
        // The arguments of a call that is not expanded must not end up in the
        // part as notes. (When every expansion was ended, they went with the
        // text that held them.)
        if (reader.frameIndex == callerLevel) {
            collectArguments(nullptr);
            reader.writeColumnMarker();
        }
        return;
    }
    const int newLevel = reader.frameIndex;
    // The arguments are read from the level that made the call, counted and
    // marked as that level is.
    reader.frameIndex = static_cast<std::int16_t>(callerLevel);
    reader.positionMarking = callerMarking;
    const bool complete = collectArguments(&reader.frames[newLevel]);
    if (!complete || reader.frameIndex != callerLevel) {
        reader.writeColumnMarker();
        return;
    }
    reader.frameIndex = static_cast<std::int16_t>(newLevel);
    reader.positionMarking = false;
}

bool PartLineExpander::collectArguments(MacroFrame* frame) {
    ArgumentCollector arguments(frame);
    const int level = reader.frameIndex;
    // Reads the next byte of the list; false when the list cannot go on: the
    // input ended, or the macro text that holds the call ended (then the
    // byte read from the level below is given back).
    auto next = [&](int& ch) {
        ch = reader.readNext();
        if (reader.frameIndex != level) {
            if (!reader.atInputEnd()) {
                reader.skip(-1);
            }
            return false;
        }
        return !reader.atInputEnd();
    };
    int ch = 0;
    for (;;) {
        bool afterLeadByte = reader.lastWasLeadByte;
        if (!next(ch)) {
            return false;
        }
        if (ch == EndOfFileMark) {
            reportError(ErrorCode::UnexpectedEndOfFile);
            return false;
        }
        if (ch == ')') {
            arguments.finish();
            return true;
        }
        if (ch == ',') {
            arguments.nextArgument();
        } else if (ch == '"') {
            arguments.store(ch);
            for (;;) {
                afterLeadByte = reader.lastWasLeadByte;
                if (!next(ch)) {
                    return false;
                }
                if (ch == '\\' && !afterLeadByte) {
                    if (!next(ch)) {
                        return false;
                    }
                    arguments.store(ch);
                    continue;
                }
                arguments.store(ch);
                if (ch == '"' || ch == EndOfFileMark) {
                    break;
                }
            }
        } else if (ch == '(') {
            arguments.store(ch);
            do {
                if (!next(ch)) {
                    return false;
                }
                arguments.store(ch);
            } while (ch != ')' && ch != EndOfFileMark);
        } else if (ch == '\\' && !afterLeadByte) {
            if (!next(ch)) {
                return false;
            }
            arguments.store(ch);
        } else {
            arguments.store(ch);
        }
    }
}
