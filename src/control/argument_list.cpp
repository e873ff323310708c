// The numbered argument list of the extended commands: "(" numbers separated
// by "," ")".
#include "control/argument_list.h"

#include "control/extended_syntax.h"
#include "core/diagnostics.h"
#include "output/data_byte.h"
#include "source/file_stream.h"
#include "source/lexical.h"

// Turns a parenthesised list of numbers into an ArgumentList, with the checks on it kept as
// separate steps. readArgumentList reports faults in the form of the list, while hasExactly and
// areDataBytes judge count and values afterwards, so a caller chooses which limits apply. Both
// checks stop at the first fault they report.
ArgumentList readArgumentList(FileStream& in, int expected) {
    ArgumentList list;
    int ch = nextNonBlank(in);
    if (in.atEnd || ch != '(') {
        reportError(ErrorCode::MissingExtendedArguments);
        giveBack(in);
        return list;
    }
    ch = nextNonBlank(in);
    if (in.atEnd || ch == ')' || ch == ';') {
        if (expected > 0) {
            reportError(ErrorCode::MissingExtendedArguments);
        }
        if (ch == ';') {
            giveBack(in);
        }
        return list;
    }
    // This character may begin a number, so it goes back before the loop reads whole numbers.
    in.skip(-1);
    for (;;) {
        const std::int16_t n = readNumberOrHex(in);
        if (n == NoNumber) {
            reportError(ErrorCode::BadExtendedCommand);
            skipRestOfItem(in);
        } else {
            // Only the storing stops at the array's end: 300 numbers keep 256 values but give a
            // count of 300.
            if (list.count < MaxListedArguments) {
                list.values[static_cast<std::size_t>(list.count)] = n;
            }
            ++list.count;
        }
        // Any other character than these separates, as ',' does.
        ch = nextNonBlank(in);
        if (in.atEnd || ch == ')') {
            return list;
        }
        if (ch == ';') {
            giveBack(in);
            return list;
        }
    }
}

bool hasExactly(const ArgumentList& list, int expected) {
    if (list.count > expected) {
        reportError(ErrorCode::TooManyExtendedArguments);
        return false;
    }
    if (list.count < expected) {
        reportError(ErrorCode::TooFewExtendedArguments);
        return false;
    }
    return true;
}

// The list's count is not looked at: places never filled hold 0 and pass, so hasExactly has to
// settle the count first.
bool areDataBytes(const ArgumentList& list, int n) {
    for (int i = 0; i < n && i < MaxListedArguments; ++i) {
        if (!isDataByte(list.values[static_cast<std::size_t>(i)])) {
            reportError(ErrorCode::OutOfRange);
            return false;
        }
    }
    return true;
}
