// The bytes of MIDI and of the Standard MIDI File by name: status bytes, meta
// event types and controller numbers, so that no stage writes a raw number
// for them and a reader finds where each kind of message is made.
#pragma once

#include <array>
#include <cstdint>

namespace midi {

// Status bytes. A channel message's kind is the high nibble, its channel the
// low one; bytes below StatusBit are data bytes (or running status).
constexpr std::uint8_t StatusBit = 0x80;
constexpr std::uint8_t KindMask = 0xF0;
constexpr std::uint8_t ChannelMask = 0x0F;
constexpr int ChannelCount = 16;
constexpr std::uint8_t NoteOff = 0x80;
constexpr std::uint8_t NoteOn = 0x90;
constexpr std::uint8_t PolyPressure = 0xA0;
constexpr std::uint8_t ControlChange = 0xB0;
constexpr std::uint8_t ProgramChange = 0xC0;
constexpr std::uint8_t ChannelPressure = 0xD0;
constexpr std::uint8_t PitchBend = 0xE0;
// From here on the statuses carry no channel.
constexpr std::uint8_t SystemExclusive = 0xF0;
constexpr std::uint8_t SongPosition = 0xF2;
constexpr std::uint8_t SongSelect = 0xF3;
constexpr std::uint8_t TimeCodeQuarter = 0xF1;
constexpr std::uint8_t TuneRequest = 0xF6;
// In a file also the escape that sends bytes as they stand.
constexpr std::uint8_t EndOfExclusive = 0xF7;
// In a file the meta event; on the wire it would be a reset.
constexpr std::uint8_t MetaEvent = 0xFF;

constexpr bool isStatus(int byte) {
    return byte >= StatusBit;
}
constexpr bool isChannelStatus(int byte) {
    return byte >= StatusBit && byte < SystemExclusive;
}
constexpr std::uint8_t kindOf(std::uint8_t status) {
    return static_cast<std::uint8_t>(status & KindMask);
}
constexpr std::uint8_t withChannel(std::uint8_t kind, std::uint8_t channel) {
    return static_cast<std::uint8_t>((kind & KindMask) | (channel & ChannelMask));
}

// A note-off is a note-on of velocity 0 in this system's files: running
// status then carries a whole melody on one status byte. Every note-off is
// made by noteOffMessage or has noteOffStatus as its status.
constexpr std::uint8_t noteOffStatus(std::uint8_t channel) {
    return withChannel(NoteOn, channel);
}
constexpr std::array<std::uint8_t, 3> noteOffMessage(std::uint8_t note) {
    return {NoteOn, note, 0x00};
}

// The meta event types a song writes or an import filters.
namespace meta {
constexpr std::uint8_t Text = 0x01;
constexpr std::uint8_t SequenceName = 0x03;
constexpr std::uint8_t EndOfTrack = 0x2F;
constexpr std::uint8_t Tempo = 0x51;
constexpr std::uint8_t TimeSignature = 0x58;
constexpr std::uint8_t KeySignature = 0x59;
}  // namespace meta

// Controller numbers (the first data byte of ControlChange).
namespace controller {
constexpr std::uint8_t BankSelectMsb = 0;
constexpr std::uint8_t Modulation = 1;
constexpr std::uint8_t PortamentoTime = 5;
constexpr std::uint8_t DataEntryMsb = 6;
constexpr std::uint8_t Volume = 7;
constexpr std::uint8_t Pan = 10;
constexpr std::uint8_t Expression = 11;
constexpr std::uint8_t BankSelectLsb = 32;
constexpr std::uint8_t DataEntryLsb = 38;
constexpr std::uint8_t Hold = 64;
constexpr std::uint8_t Sostenuto = 66;
constexpr std::uint8_t Soft = 67;
constexpr std::uint8_t PortamentoControl = 84;
constexpr std::uint8_t Reverb = 91;
constexpr std::uint8_t Chorus = 93;
constexpr std::uint8_t Variation = 94;
constexpr std::uint8_t NrpnLsb = 98;
constexpr std::uint8_t NrpnMsb = 99;
constexpr std::uint8_t RpnLsb = 100;
constexpr std::uint8_t RpnMsb = 101;
constexpr std::uint8_t MonoMode = 126;
constexpr std::uint8_t PolyMode = 127;
}  // namespace controller

// The registered parameters this system sets, and the value 127 of both
// selection controllers that deselects any parameter.
namespace rpn {
constexpr std::uint8_t BendSensitivity = 0;
constexpr std::uint8_t FineTuning = 1;
constexpr std::uint8_t Null = 0x7F;
}  // namespace rpn

}  // namespace midi
