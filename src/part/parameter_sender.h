// RPN and NRPN writes with their trailing null pair.
#pragma once

#include <cstdint>

class PartState;
class SongContext;

// Writes the parameter select pair, the data entry (and its LSB unless
// dataLsb is negative) for the part at its time, then the RPN null
// pair one and two ticks later; a null pair stored shortly before is
// cancelled so that only the last one remains.
void sendParameter(SongContext& song, PartState& part, std::uint8_t selectMsbController,
                   std::uint8_t selectLsbController, std::uint8_t selectMsb, std::uint8_t selectLsb,
                   std::uint8_t dataMsb, std::int16_t dataLsb);

// Controllers 101 and 100.
void sendRpn(SongContext& song, PartState& part, std::uint8_t selectMsb, std::uint8_t selectLsb,
             std::uint8_t dataMsb, std::int16_t dataLsb);

// Controllers 99 and 98.
void sendNrpn(SongContext& song, PartState& part, std::uint8_t selectMsb, std::uint8_t selectLsb,
              std::uint8_t dataMsb, std::int16_t dataLsb);
