#pragma once
// A value as it goes into a one-line message: in double quotes, with quotes,
// backslashes and control bytes escaped (\" \\ \xNN), so a name read from a file
// or the command line can neither end the quote early nor break the line.

#include <string>
#include <string_view>

namespace Platform {

std::string Quote(std::string_view value);

}  // namespace Platform
