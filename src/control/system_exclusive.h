// *F0 and *F7: a system exclusive message assembled item by item, with
// checksums.
#pragma once

#include <cstdint>

class FileStream;
class SongContext;
struct EventSink;

// Reads the byte list at `in` and writes the event status (0xF0 or 0xF7),
// the data length as a variable-length quantity and the data into sink at
// the part's time. Items, separated by ",":
//   a number (hexadecimal with x): one byte; outside 0 to 255 error 20 and
//     its low 8 bits;
//   "text": its characters (see readQuotedText);
//   CS: the checksum starts here, the run's accumulator is cleared;
//   SS: the checksum of the bytes since CS (since the start without CS);
//   SR: the checksum from the fifth byte on (for F0 the accumulator cleared
//     first, for F7 it carries on from the message before);
//   NOF7: no closing F7 byte.
// Anything else is error 46 and passed over. More than 1024 bytes in all,
// the closing F7 included, is error 45 and nothing is written.
void systemExclusiveCommand(SongContext& song, const EventSink& sink, FileStream& in,
                            std::uint8_t status);
