// The exit statuses of zarvo, as callers and scripts see them.
#pragma once

namespace exit_status {
constexpr int Success = 0;
constexpr int Pass1Failed = 1;
constexpr int Pass2Failed = 2;
constexpr int NoArguments = 10;
// A set-up failure or a stop in the middle of a stage (a page that cannot be
// written, a full store).
constexpr int Fatal = 255;
}  // namespace exit_status
