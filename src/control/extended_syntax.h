// Reading helpers of the extended commands' lists, which must leave the
// reader at a sound place whatever the list holds: past its ")", never past
// the statement's ";".
#pragma once

class FileStream;

// Steps back over the character just read; at the end of the work stream
// nothing was read, so nothing is given back.
void giveBack(FileStream& in);

// After a bad item: reads up to the next ",", ")" or ";" and leaves that
// character unread (or stops at the end of the work stream).
void skipRestOfItem(FileStream& in);

enum class ListEnd { More, Closed, Broken };

// What follows an item of a byte list: "," (More) or ")" (Closed). Anything
// else is error 46 and ends the list (Broken): a ";" is left for the
// interpreter, any other character is read past the next ")".
ListEnd readItemEnd(FileStream& in);

// True when the next non-blank character is the "(" of a byte list;
// otherwise error 46 and the character is left unread.
bool openByteList(FileStream& in);
