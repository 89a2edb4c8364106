/*
 * Parses JSON text by recursive descent with a single cursor, `_at`, that only moves forward.
 * Value looks at one character and hands over to the method for that form, and Object and Array
 * call Value again for their contents. Each method leaves the cursor just past what it read, and
 * the first false travels straight up to ReadJson. No method rewinds or repairs the output, so a
 * failed read leaves a partly built tree.
 */
#include "platform/content/detail/JsonReader.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

namespace Platform::Content::detail {
namespace {

using Json = nlohmann::json;

// Recursion stays well inside the stack; deeper files go to the library, whose
// parser keeps its own stack.
constexpr int MaxDepth = 128;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Reader {
public:
    // Only pointers are kept, so the text must outlive the reader.
    explicit Reader(std::string_view text) : _at(text.data()), _end(text.data() + text.size()) {}

    bool Document(Json& out) {
        SkipSpace();
        if (!Value(out, 0)) return false;
        SkipSpace();
        // Anything but whitespace after the top value declines the whole text, as in "1 2".
        return _at == _end;
    }

private:
    void SkipSpace() {
        while (_at != _end && (*_at == ' ' || *_at == '\n' || *_at == '\r' || *_at == '\t')) ++_at;
    }

    bool Value(Json& out, int depth) {
        if (_at == _end) return false;
        switch (*_at) {
            case '{': return Object(out, depth);
            case '[': return Array(out, depth);
            case '"': {
                std::string text;
                if (!String(text)) return false;
                out = std::move(text);
                return true;
            }
            case 't': return Literal("true", out, Json(true));
            case 'f': return Literal("false", out, Json(false));
            case 'n': return Literal("null", out, Json(nullptr));
            // Any other character lands here too, such as a stray ']' or a letter, and Number
            // declines it because it is neither '-' nor a digit.
            default: return Number(out);
        }
    }

    bool Object(Json& out, int depth) {
        // The top value has depth 0, so containers nest 128 deep (depths 0 to 127) and the next
        // one is declined.
        if (depth >= MaxDepth) return false;
        ++_at;
        out = Json::object();
        // Members are built directly inside `out`. The reference holds because `out` is not
        // assigned again while the loop runs.
        Json::object_t& members = *out.get_ptr<Json::object_t*>();
        SkipSpace();
        if (_at != _end && *_at == '}') {
            ++_at;
            return true;
        }
        for (;;) {
            SkipSpace();
            if (_at == _end || *_at != '"') return false;
            std::string key;
            if (!String(key)) return false;
            SkipSpace();
            if (_at == _end || *_at != ':') return false;
            ++_at;
            SkipSpace();
            // A repeated key: the later value replaces the earlier, as in the library.
            if (!Value(members[std::move(key)], depth + 1)) return false;
            SkipSpace();
            if (_at == _end) return false;
            if (*_at == ',') {
                ++_at;
                // The next pass insists on a quote, so a comma before the closing brace, as in
                // {"a":1,}, is declined.
                continue;
            }
            if (*_at != '}') return false;
            ++_at;
            return true;
        }
    }

    bool Array(Json& out, int depth) {
        if (depth >= MaxDepth) return false;
        ++_at;
        out = Json::array();
        Json::array_t& elements = *out.get_ptr<Json::array_t*>();
        SkipSpace();
        if (_at != _end && *_at == ']') {
            ++_at;
            return true;
        }
        for (;;) {
            SkipSpace();
            // Read in place: the element is not moved again.
            if (!Value(elements.emplace_back(), depth + 1)) return false;
            SkipSpace();
            if (_at == _end) return false;
            if (*_at == ',') {
                ++_at;
                // After a comma another value must follow; in [1,] Value meets ']' and declines.
                continue;
            }
            if (*_at != ']') return false;
            ++_at;
            return true;
        }
    }

    // From the opening quote. Control characters are errors and bytes above
    // ASCII are checked as UTF-8 by the library: both are declined.
    bool String(std::string& out) {
        ++_at;
        const char* start = _at;
        while (_at != _end) {
            // Plain char may be signed, which would make bytes from 0x80 up negative and let them
            // slip past the range test below.
            const auto c = static_cast<unsigned char>(*_at);
            if (c == '"') {
                out.assign(start, _at);
                ++_at;
                return true;
            }
            if (c == '\\') {
                // Text without escapes is copied in one go. At the first backslash the part before
                // it is kept, and EscapedRest goes on from the backslash itself, one character at
                // a time.
                out.assign(start, _at);
                return EscapedRest(out);
            }
            if (c < 0x20 || c >= 0x80) return false;
            ++_at;
        }
        // The text ended before the closing quote.
        return false;
    }

    bool EscapedRest(std::string& out) {
        while (_at != _end) {
            const auto c = static_cast<unsigned char>(*_at);
            if (c == '"') {
                ++_at;
                return true;
            }
            if (c < 0x20 || c >= 0x80) return false;
            if (c != '\\') {
                out.push_back(static_cast<char>(c));
                ++_at;
                continue;
            }
            // Steps onto the character after the backslash; a text that ends there has no escape
            // to read.
            if (++_at == _end) return false;
            switch (*_at) {
                case '"': out.push_back('"'); break;
                case '\\': out.push_back('\\'); break;
                case '/': out.push_back('/'); break;
                case 'b': out.push_back('\b'); break;
                case 'f': out.push_back('\f'); break;
                case 'n': out.push_back('\n'); break;
                case 'r': out.push_back('\r'); break;
                case 't': out.push_back('\t'); break;
                default: return false;  // \u (surrogate pairs and all) and mistakes
            }
            ++_at;
        }
        return false;
    }

    bool Literal(std::string_view word, Json& out, Json value) {
        // The length is compared first so the view never runs past the end. What follows the word
        // is left to the caller: in "truex" the literal matches, and the 'x' is then declined as
        // neither separator nor end.
        if (static_cast<std::size_t>(_end - _at) < word.size() || std::string_view(_at, word.size()) != word)
            return false;
        _at += word.size();
        out = std::move(value);
        return true;
    }

    // JSON's grammar: -? (0 | [1-9][0-9]*) (.[0-9]+)? ([eE][+-]?[0-9]+)?
    bool Number(Json& out) {
        const char* start = _at;
        // Reading `*_at` is fine here because Value has already ruled out the end of the text.
        const bool negative = *_at == '-';
        if (negative) ++_at;
        if (_at == _end) return false;
        // A leading zero stands alone. For "01" the number ends after the 0, and the caller
        // declines the 1 that is left over.
        if (*_at == '0') ++_at;
        else if (*_at >= '1' && *_at <= '9')
            while (_at != _end && IsDigit(*_at)) ++_at;
        else return false;
        // Set by an exponent as well as by a point, so 1e2 becomes the floating-point 100.0 and
        // not an integer.
        bool fraction = false;
        if (_at != _end && *_at == '.') {
            fraction = true;
            ++_at;
            // At least one digit must follow the point, so "1." is declined; the exponent below
            // has the same rule.
            if (_at == _end || !IsDigit(*_at)) return false;
            while (_at != _end && IsDigit(*_at)) ++_at;
        }
        if (_at != _end && (*_at == 'e' || *_at == 'E')) {
            fraction = true;
            ++_at;
            if (_at != _end && (*_at == '+' || *_at == '-')) ++_at;
            if (_at == _end || !IsDigit(*_at)) return false;
            while (_at != _end && IsDigit(*_at)) ++_at;
        }
        // Integers that do not fit become floating point in the library: declined.
        if (!fraction && negative) {
            std::int64_t value = 0;
            const auto [end, error] = std::from_chars(start, _at, value);
            // The value must fit and the conversion must use up exactly the scanned characters.
            // -9223372036854775808 is still read, one lower is declined.
            if (error != std::errc() || end != _at) return false;
            out = value;
            return true;
        }
        // Non-negative integers get the full unsigned range, up to 18446744073709551615.
        if (!fraction) {
            std::uint64_t value = 0;
            const auto [end, error] = std::from_chars(start, _at, value);
            if (error != std::errc() || end != _at) return false;
            out = value;
            return true;
        }
        // Correctly rounded, as the library's strtod; out of range (either way) is declined.
        double value = 0.0;
        const auto [end, error] = std::from_chars(start, _at, value);
        // 1e400, for example, is out of range for a double and is declined instead of being stored
        // as infinity.
        if (error != std::errc() || end != _at || !std::isfinite(value)) return false;
        out = value;
        return true;
    }

    const char* _at;
    const char* _end;
};

}  // namespace

// The reader lives for this one call, so no state passes from one text to the next.
bool ReadJson(std::string_view text, Json& out) { return Reader(text).Document(out); }

}  // namespace Platform::Content::detail
