// The bytes of a system exclusive message or of a single MIDI message as the
// extended commands collect them from their lists.
#include "control/byte_list.h"

#include "source/file_stream.h"

void readQuotedText(FileStream& in, ByteList& list) {
    for (;;) {
        const int ch = in.readNext();
        // A text left open ends with its line: the line break belongs to the
        // source, not to the message.
        if (in.atEnd || ch == '"' || ch == '\n' || ch == '\r') {
            return;
        }
        if (ch == '\\') {
            const int next = in.readNext();
            if (!in.atEnd && next == '"') {
                list.append('"');
                continue;
            }
            if (!in.atEnd) {
                in.skip(-1);
            }
        }
        list.append(ch);
    }
}
