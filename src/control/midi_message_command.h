// *Message: any single MIDI message or Standard MIDI File event, given byte
// by byte.
#pragma once

class FileStream;
struct EventSink;

// Reads the byte list at `in` (numbers, hexadecimal with x, and texts in
// double quotes, at most 256 bytes) and writes it as one event into sink at
// the part's time; a channel message gets the sink's channel.
// Refused, with nothing written:
//   a number outside 0 to 255 (error 20; the rest of the list is passed over),
//   more than 256 bytes (error 45),
//   a first byte that starts no event of a Standard MIDI File track (below
//     0x80, or a system common or real-time status), a length quantity of
//     more than 4 bytes, a byte count other than the message's length
//     (error 51),
//   a data byte above 127 in a channel message (error 20).
void midiMessageCommand(const EventSink& sink, FileStream& in);
