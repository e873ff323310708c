// The three sound-module reset messages, in the form the store keeps a system
// exclusive event in (F0, length, data ending in F7).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// Numbered as *Reset counts them and in the order the options' bits are sent.
constexpr int GmSystemOnNumber = 0;
constexpr int GsResetNumber = 1;
constexpr int XgSystemOnNumber = 2;
constexpr int ResetMessageCount = 3;
constexpr std::size_t MaxResetMessageLength = 12;

// The bytes of reset message n (0 to ResetMessageCount - 1).
std::span<const std::uint8_t> resetMessage(int n);
