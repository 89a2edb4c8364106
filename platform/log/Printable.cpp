/*
 * Escapes the bytes a terminal could act on and those that are not valid UTF-8. SafeSequence
 * judges one position, and both public functions step through the text by the length it returns:
 * IsPrintable stops at the first 0, while Printable escapes that byte and goes on. Sharing one
 * judge keeps the two in agreement.
 */
#include "platform/log/Printable.h"

#include <cstdint>

namespace Platform {
namespace {

// Length of the valid, printable UTF-8 sequence at `at`, or 0 when the byte there must be escaped.
std::size_t SafeSequence(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    if (lead < 0x20 || lead == 0x7f) return 0;
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;  // a continuation byte, an overlong lead (c0, c1) or beyond U+10FFFF
    }
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0u) != 0x80u) return 0;
        // Each continuation byte adds six bits: e2 82 ac gives 0x2, then 0x82, then 0x20ac.
        code = (code << 6) | (byte(at + i) & 0x3fu);
    }
    // Two-byte sequences need no overlong test, since the leads c0 and c1 were refused above.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    const bool surrogate = code >= 0xd800 && code <= 0xdfff;
    const bool c1Control = code >= 0x80 && code <= 0x9f;  // U+009B is CSI on some terminals
    if (overlong || surrogate || c1Control || code > 0x10ffff) return 0;
    return length;
}

}  // namespace

bool IsPrintable(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SafeSequence(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = SafeSequence(text, i);
        if (length > 0) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        constexpr char Hex[] = "0123456789abcdef";
        const auto byte = static_cast<std::uint8_t>(text[i]);
        out += "\\x";
        out.push_back(Hex[byte >> 4]);
        out.push_back(Hex[byte & 0xf]);
        // Moves on by one byte only, so c3 41 becomes \xc3 followed by A and the valid letter is
        // kept.
        ++i;
    }
    return out;
}

}  // namespace Platform
