#pragma once
// The headless front end: no window and no GL, a fixed frame time, sound
// through the recording backend.

#include "app/AppOptions.h"

namespace App {

constexpr int HeadlessWidth = 1080;
constexpr int HeadlessHeight = 1920;
constexpr float HeadlessDt = 1.0f / 60.0f;
constexpr std::uint64_t DefaultSeed = 1;

// Returns the process's exit code.
int RunHeadless(const AppOptions& options);

}  // namespace App
