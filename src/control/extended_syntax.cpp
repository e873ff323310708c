// Reading helpers of the extended commands' lists, which must leave the
// reader at a sound place whatever the list holds: past its ")", never past
// the statement's ";".
#include "control/extended_syntax.h"

#include "core/diagnostics.h"
#include "source/file_stream.h"
#include "source/lexical.h"

void giveBack(FileStream& in) {
    if (!in.atEnd) {
        in.skip(-1);
    }
}

void skipRestOfItem(FileStream& in) {
    for (;;) {
        const int ch = in.readNext();
        if (in.atEnd) {
            return;
        }
        if (ch == ',' || ch == ')' || ch == ';') {
            in.skip(-1);
            return;
        }
    }
}

ListEnd readItemEnd(FileStream& in) {
    const int ch = nextNonBlank(in);
    if (!in.atEnd && ch == ',') {
        return ListEnd::More;
    }
    if (!in.atEnd && ch == ')') {
        return ListEnd::Closed;
    }
    reportError(ErrorCode::BadExtendedCommand);
    if (ch == ';') {
        giveBack(in);
    } else if (!in.atEnd) {
        skipPastClosingParen(in);
    }
    return ListEnd::Broken;
}

bool openByteList(FileStream& in) {
    const int ch = nextNonBlank(in);
    if (!in.atEnd && ch == '(') {
        return true;
    }
    reportError(ErrorCode::BadExtendedCommand);
    giveBack(in);
    return false;
}
