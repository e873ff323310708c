// Small reading helpers shared by the control commands.
#pragma once

class FileStream;

// True and consumed when the next non-blank character is ch; otherwise the
// character is left unread.
bool acceptAfterBlanks(FileStream& in, int ch);

// Recovery after a malformed argument list: reads past the next ')', but
// never past the end of the statement, whose ';' is left for the
// interpreter.
void skipPastClosingParen(FileStream& in);
