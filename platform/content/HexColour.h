#pragma once
// Colours written in hex, the one rule for content fields and synthesiser
// recipes alike: "#rgb", "#rgba", "#rrggbb" or "#rrggbbaa" (either case). Each
// channel is its value / 255 as written (a short digit d reads as dd), with no
// gamma conversion; alpha is 1 when not written.

#include <string_view>

#include <glm/vec4.hpp>

namespace Platform::Content {

// False, leaving `colour` as it was, for anything else.
bool ParseHexColour(std::string_view text, glm::vec4& colour);

}  // namespace Platform::Content
