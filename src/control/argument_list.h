// The numbered argument list of the extended commands: "(" numbers separated
// by "," ")".
#pragma once

#include <array>
#include <cstdint>

class FileStream;

constexpr int MaxListedArguments = 256;

struct ArgumentList {
    std::array<std::int16_t, MaxListedArguments> values{};
    // Every number given, those beyond the kept ones included, so that a
    // count check still sees a list that is too long.
    std::int32_t count = 0;
};

// Reads the list at `in`; numbers may be hexadecimal (x7F) and are kept
// whole. A missing "(" is error 47 (the character is left unread and the
// list is empty), and so is an empty list when `expected` is above 0. A place
// without a number is error 46: it is passed over up to the next ",", ")" or
// ";" and not counted. ")" and the end of the work stream end the list; a
// ";" ends it too and is left for the interpreter.
ArgumentList readArgumentList(FileStream& in, int expected);

// True when the list holds exactly `expected` numbers; otherwise error 48
// (too many) or 49 (too few).
bool hasExactly(const ArgumentList& list, int expected);

// True when the first `n` numbers of the list are all 0 to 127; otherwise
// error 20.
bool areDataBytes(const ArgumentList& list, int n);
