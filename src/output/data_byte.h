// The 7-bit data bytes of MIDI messages: every value the commands put into a
// message after its status byte is tested or held here.
#pragma once

constexpr int MaxDataByte = 127;

constexpr bool isDataByte(int value) {
    return value >= 0 && value <= MaxDataByte;
}

// The value held to 0 to 127.
constexpr int clampDataByte(int value) {
    return value < 0 ? 0 : value > MaxDataByte ? MaxDataByte : value;
}
