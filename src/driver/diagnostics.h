// Numbered errors and warnings: the two message tables and their reports.
#pragma once

#include <cstdint>

constexpr int ErrorCount = 54;
constexpr int WarningCount = 10;

// 0 while no error has been reported, else the code of the last one.
extern std::int16_t lastErrorCode;

// Shows the source location, then "[Error %.3d] %s\n" with the code's text
// filled from the arguments (a const char* for "%s", an int for "%c").
void reportError(int code, ...);
void reportWarning(int code, ...);

const char* errorText(int code);
const char* warningText(int code);
