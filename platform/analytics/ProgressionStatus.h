#pragma once
// Where a progression event stands: the game reports an operation's start and
// its completion.

#include <string_view>

namespace Platform {

enum class ProgressionStatus { Start, Complete, Fail };

// "start", "complete", "fail": the form written to the analytics file.
std::string_view ProgressionStatusName(ProgressionStatus status);

}  // namespace Platform
