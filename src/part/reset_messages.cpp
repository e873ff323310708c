// The three sound-module reset messages, in the form the store keeps a system
// exclusive event in (F0, length, data ending in F7).
#include "part/reset_messages.h"

#include <array>

#include "core/midi_vocabulary.h"

namespace {

constexpr std::array<std::uint8_t, 7> GmSystemOn = {
    midi::SystemExclusive, 0x05, 0x7E, 0x7F, 0x09, 0x01, midi::EndOfExclusive};
constexpr std::array<std::uint8_t, 12> GsReset = {
    midi::SystemExclusive, 0x0A, 0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41,
    midi::EndOfExclusive};
constexpr std::array<std::uint8_t, 10> XgSystemOn = {
    midi::SystemExclusive, 0x08, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, midi::EndOfExclusive};

constexpr std::array<std::span<const std::uint8_t>, ResetMessageCount> Messages = {
    GmSystemOn, GsReset, XgSystemOn};

static_assert(GsReset.size() == MaxResetMessageLength);

}  // namespace

std::span<const std::uint8_t> resetMessage(int n) {
    return Messages[static_cast<std::size_t>(n)];
}
