/*
 * Answers questions about one JSON value through an untyped pointer and builds the location text
 * that goes with it. Stepping to an element or member makes a new Node that carries the same file
 * and a pointer one step longer, even when the value is absent, so a chain of lookups can run past
 * a gap and still name the place. The kind, size and lookup methods accept a missing value; the As
 * methods and TryInteger dereference it, so the kind must be tested before them.
 */
#include "platform/content/Node.h"

#include <charconv>
#include <cstring>

#include "platform/content/JsonAccess.h"

namespace Platform::Content {
namespace {

using Json = nlohmann::json;

// Dereferences without a test, so callers must know that the value is not null.
const Json& J(const void* value) { return *static_cast<const Json*>(value); }

// Gives File() something to refer to when a node has no file; it is static because a reference to
// it is returned.
const std::string& NoFile() {
    static const std::string none;
    return none;
}

// "~" and "/" in a key take two characters each.
std::size_t EscapedSize(std::string_view key) {
    std::size_t size = key.size();
    for (char c : key)
        if (c == '~' || c == '/') ++size;
    return size;
}

char* AppendEscaped(char* out, std::string_view key) {
    for (char c : key) {
        if (c == '~' || c == '/') {
            *out++ = '~';
            *out++ = c == '~' ? '0' : '1';
        } else {
            *out++ = c;
        }
    }
    return out;
}

}  // namespace

Node::Node(const void* value, const std::string* file, std::string_view pointer) : _value(value), _file(file) {
    // Exactly one of the two stores is used: _long stays empty for a pointer of up to 94
    // characters, and that emptiness is what Pointer() tests.
    if (pointer.size() <= ShortPointer) {
        std::memcpy(_short.data(), pointer.data(), pointer.size());
        _shortSize = static_cast<std::uint8_t>(pointer.size());
    } else {
        _long = pointer;
    }
}

Node::Node(const void* value, const std::string* file, std::string_view parent, std::string_view step, bool key)
    : _value(value), _file(file) {
    // The size must be known before writing, since it decides where the text goes. Parent
    // "/objects" and key "a/b" need 8 + 1 + 4 = 13 characters, because the key is written "a~1b".
    const std::size_t stepSize = key ? EscapedSize(step) : step.size();
    const std::size_t size = parent.size() + 1 + stepSize;
    char* out = _short.data();
    if (size > ShortPointer) {
        _long.resize(size);
        out = _long.data();
    } else {
        _shortSize = static_cast<std::uint8_t>(size);
    }
    // The parent's text is copied, so a child of a temporary node keeps a valid pointer after that
    // temporary is gone.
    std::memcpy(out, parent.data(), parent.size());
    out += parent.size();
    *out++ = '/';
    if (stepSize != step.size()) AppendEscaped(out, step);
    else std::memcpy(out, step.data(), step.size());  // nothing to escape, as a rule
}

Node::Kind Node::kind() const {
    if (!_value) return Kind::Missing;
    switch (J(_value).type()) {
        case Json::value_t::null: return Kind::Null;
        case Json::value_t::boolean: return Kind::Bool;
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return Kind::Integer;
        case Json::value_t::number_float: return Kind::Number;
        case Json::value_t::string: return Kind::String;
        case Json::value_t::array: return Kind::Array;
        case Json::value_t::object: return Kind::Object;
        default: return Kind::Null;  // binary values and discarded ones never come out of the parser
    }
}

bool Node::AsBool() const { return J(_value).get<bool>(); }

bool Node::TryInteger(std::int64_t& out) const {
    const Json& value = J(_value);
    // Only a value stored as unsigned can be too large: 9223372036854775807 passes, one more fails
    // and leaves `out` untouched.
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<std::uint64_t>();
        if (unsignedValue > static_cast<std::uint64_t>(INT64_MAX)) return false;
        out = static_cast<std::int64_t>(unsignedValue);
        return true;
    }
    out = value.get<std::int64_t>();
    return true;
}

double Node::AsNumber() const { return J(_value).get<double>(); }

const std::string& Node::AsString() const { return J(_value).get_ref<const std::string&>(); }

std::size_t Node::Size() const {
    if (!_value) return 0;
    const Json& value = J(_value);
    return value.is_array() || value.is_object() ? value.size() : 0;
}

Node Node::operator[](std::size_t index) const {
    char digits[24];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, index);
    const std::string_view step(digits, static_cast<std::size_t>(end - digits));
    // The bounds test has to come first, as indexing a const JSON array past its end is undefined.
    // The step is written either way, so a missing element still names its index.
    const bool inside = _value && J(_value).is_array() && index < J(_value).size();
    return Node(inside ? &J(_value)[index] : nullptr, _file, Pointer(), step, false);
}

Node Node::Get(std::string_view key) const {
    const Json* member = nullptr;
    if (_value && J(_value).is_object()) {
        const Json& object = J(_value);
        auto it = object.find(key);
        if (it != object.end()) member = &*it;
    }
    return Node(member, _file, Pointer(), key, true);
}

bool Node::Has(std::string_view key) const { return _value && J(_value).is_object() && J(_value).contains(key); }

std::vector<std::string> Node::Keys() const {
    std::vector<std::string> keys;
    if (!_value || !J(_value).is_object()) return keys;
    keys.reserve(J(_value).size());
    for (const auto& item : J(_value).items()) keys.push_back(item.key());
    return keys;
}

void Node::VisitKeys(void (*visit)(void*, std::string_view), void* context) const {
    if (!_value || !J(_value).is_object()) return;
    // Iterates the library's own object type, a std::map by default, which gives sorted names and
    // lets each be passed as a view of the stored key.
    for (const auto& [key, value] : J(_value).get_ref<const Json::object_t&>()) visit(context, key);
}

const std::string& Node::File() const { return _file ? *_file : NoFile(); }

std::string PointerJoin(std::string_view pointer, std::string_view key) {
    // Filling with "/" puts the separator in place already; the two copies then write around it.
    std::string joined(pointer.size() + 1 + EscapedSize(key), '/');
    pointer.copy(joined.data(), pointer.size());
    AppendEscaped(joined.data() + pointer.size() + 1, key);
    return joined;
}

std::string PointerJoin(std::string_view pointer, std::size_t index) {
    std::string joined(pointer);
    joined.push_back('/');
    joined.append(std::to_string(index));
    return joined;
}

}  // namespace Platform::Content
