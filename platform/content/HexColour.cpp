/*
 * Turns hex colour text into four floats from 0 to 1, or refuses it whole.
 */
#include "platform/content/HexColour.h"

namespace Platform::Content {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

bool ParseHexColour(std::string_view text, glm::vec4& colour) {
    if (text.empty() || text.front() != '#') return false;
    const std::string_view digits = text.substr(1);
    // Lengths other than 3 and 4 are taken as two digits per channel, and the next test then lets
    // only 6 and 8 through.
    const std::size_t perChannel = digits.size() == 3 || digits.size() == 4 ? 1 : 2;
    if (digits.size() != 3 * perChannel && digits.size() != 4 * perChannel) return false;
    glm::vec4 read{1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t channel = 0; channel * perChannel < digits.size(); ++channel) {
        const int high = HexDigit(digits[channel * perChannel]);
        // With one digit per channel this is the same digit again, so "8" gives 8 * 16 + 8 = 136,
        // just as "88" does.
        const int low = HexDigit(digits[channel * perChannel + perChannel - 1]);
        if (high < 0 || low < 0) return false;
        read[static_cast<glm::length_t>(channel)] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    colour = read;
    return true;
}

}  // namespace Platform::Content
