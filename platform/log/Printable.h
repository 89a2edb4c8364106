#pragma once
// Text from outside (scripts, content files, store keys, file names) made safe
// to print on a terminal: control bytes, DEL, the C1 controls and bytes that are
// not valid UTF-8 become \xNN, so a message stays on one line and cannot move
// the cursor, recolour the terminal or hide what follows. Everything else,
// valid UTF-8 included, passes unchanged.

#include <string>
#include <string_view>

namespace Platform {

std::string Printable(std::string_view text);
// Whether Printable(text) would change nothing (no allocation needed).
bool IsPrintable(std::string_view text);

}  // namespace Platform
