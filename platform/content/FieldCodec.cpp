#include "platform/content/FieldCodec.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/content/TypeBuilder.h"

namespace Platform::Content {
namespace detail {

std::string WriteNumber(double value, int digits) {
    if (!std::isfinite(value)) return "null";
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    return buffer;
}

std::string WriteString(const std::string& text) {
    // Bytes that are not UTF-8 are written as U+FFFD rather than failing the whole value.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string WriteFloats(const float* values, int count) {
    std::string text = "[";
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ", ";
        text += WriteNumber(static_cast<double>(values[i]), std::numeric_limits<float>::max_digits10);
    }
    return text + "]";
}

std::string FormatNumber(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

}  // namespace detail
}  // namespace Platform::Content
