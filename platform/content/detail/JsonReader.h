#pragma once
// A quick reader for the JSON that content files are made of: objects, arrays,
// plain ASCII strings with the simple escapes, numbers and literals, straight
// into the library's tree without its token buffers. It is only a fast path:
// whatever it does not take on (a syntax error, \u escapes, bytes above ASCII,
// a byte-order mark, numbers that do not fit or underflow, very deep nesting)
// it declines, and the caller parses with nlohmann::json::parse, which then
// gives its usual tree or its usual message. What it does read, it reads to
// the very tree the library would make (types included: unsigned for plain
// non-negative integers, signed for negative ones, a repeated key keeps its
// last value).

#include <string_view>

#include <nlohmann/json.hpp>

namespace Platform::Content::detail {

// True when `text` was read into `out`; false when the library must parse it
// (`out` is then unspecified).
bool ReadJson(std::string_view text, nlohmann::json& out);

}  // namespace Platform::Content::detail
