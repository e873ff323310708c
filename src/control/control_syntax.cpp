// Small reading helpers shared by the control commands.
#include "control/control_syntax.h"

#include "source/file_stream.h"
#include "source/lexical.h"

bool acceptAfterBlanks(FileStream& in, int ch) {
    skipBlanks(in);
    return accept(in, ch) != 0;
}

void skipPastClosingParen(FileStream& in) {
    for (;;) {
        const int ch = in.readNext();
        // Parentheses are not counted, so the first ')' ends the skip, even one that closes an
        // inner list or stands in a quoted text.
        if (in.atEnd || ch == ')') {
            return;
        }
        if (ch == ';') {
            in.skip(-1);
            return;
        }
    }
}
