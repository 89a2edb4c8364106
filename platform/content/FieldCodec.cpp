/*
 * Formats a number as short text with %g: 100.0 gives "100", 1234567.0 gives "1.23457e+06".
 */
#include "platform/content/FieldCodec.h"

#include <cstdio>

#include "platform/content/TypeBuilder.h"

namespace Platform::Content {
namespace detail {

std::string FormatNumber(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

}  // namespace detail
}  // namespace Platform::Content
