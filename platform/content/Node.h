#pragma once
// A read-only view of one value in a parsed content file, carrying the file name
// and the JSON pointer that lead to it, so every fault can say where it is.
// Node keeps the JSON library out of the headers codecs and game registrations
// see. A Node is valid while the library that parsed its file is alive.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Content {

namespace detail {
struct NodeAccess;
}

class Node {
public:
    enum class Kind { Missing, Null, Bool, Integer, Number, String, Array, Object };

    Node() = default;  // a missing value

    Kind kind() const;
    bool IsMissing() const { return _value == nullptr; }
    bool IsNull() const { return kind() == Kind::Null; }
    bool IsBool() const { return kind() == Kind::Bool; }
    // A number written without fraction or exponent (3, -7); IsNumber is true for those too.
    bool IsInteger() const { return kind() == Kind::Integer; }
    bool IsNumber() const { return kind() == Kind::Integer || kind() == Kind::Number; }
    bool IsString() const { return kind() == Kind::String; }
    bool IsArray() const { return kind() == Kind::Array; }
    bool IsObject() const { return kind() == Kind::Object; }

    // Each of these expects the matching kind (check first).
    bool AsBool() const;
    // False when the integer does not fit 64 bits signed.
    bool TryInteger(std::int64_t& out) const;
    double AsNumber() const;
    const std::string& AsString() const;

    // Array elements or object members; 0 for everything else.
    std::size_t Size() const;
    // Array element; a missing node past the end.
    Node operator[](std::size_t index) const;
    // Object member; a missing node (whose pointer names the key) when absent.
    Node Get(std::string_view key) const;
    bool Has(std::string_view key) const;
    // Member names of an object, sorted.
    std::vector<std::string> Keys() const;
    // Calls visit(std::string_view name) for each member of an object, sorted,
    // without copying the names (the unknown-field checks of every value).
    template <class F>
    void EachKey(F visit) const {
        VisitKeys([](void* f, std::string_view key) { (*static_cast<F*>(f))(key); }, &visit);
    }

    // "/objects/3/behaviours/0/speed"; "" for the whole document. Valid while
    // this node is.
    std::string_view Pointer() const {
        return _long.empty() ? std::string_view(_short.data(), _shortSize) : std::string_view(_long);
    }
    // The content file, relative to the content root ("scenes/teeth.json").
    const std::string& File() const;

private:
    friend struct detail::NodeAccess;
    void VisitKeys(void (*visit)(void*, std::string_view), void* context) const;
    Node(const void* value, const std::string* file, std::string_view pointer);
    // A child: the parent's pointer and one more step, escaped when it is a key.
    Node(const void* value, const std::string* file, std::string_view parent, std::string_view step, bool key);

    // Every Get and [] makes a node, and nearly every pointer is short: those
    // stay in the node instead of costing a heap string each.
    static constexpr std::size_t ShortPointer = 94;

    const void* _value = nullptr;           // the parsed JSON value, or null when missing
    const std::string* _file = nullptr;     // owned by the library
    std::array<char, ShortPointer> _short;  // only the first _shortSize are set
    std::uint8_t _shortSize = 0;
    std::string _long;  // the pointer when it does not fit _short, else empty
};

// JSON pointer helpers: "/" and "~" in a key are written "~1" and "~0".
std::string PointerJoin(std::string_view pointer, std::string_view key);
std::string PointerJoin(std::string_view pointer, std::size_t index);

}  // namespace Platform::Content
