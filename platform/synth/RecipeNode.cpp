#include "platform/synth/RecipeNode.h"

#include <cmath>

#include "platform/synth/SynthError.h"

namespace Platform {
namespace {

// JSON pointer escaping: "~" and "/" inside a key.
std::string EscapeKey(std::string_view key) {
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

std::string FormatNumber(double value) {
    std::string text = std::to_string(value);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

bool RecipeNode::Has(std::string_view key) const { return _value->is_object() && _value->contains(key); }

RecipeNode RecipeNode::operator[](std::string_view key) const {
    if (!_value->is_object()) Fail("expected an object");
    auto it = _value->find(key);
    if (it == _value->end()) Fail("missing field \"" + std::string(key) + "\"");
    return RecipeNode(*it, *_file, _path + "/" + EscapeKey(key));
}

std::optional<RecipeNode> RecipeNode::Find(std::string_view key) const {
    if (!_value->is_object()) Fail("expected an object");
    auto it = _value->find(key);
    if (it == _value->end()) return std::nullopt;
    return RecipeNode(*it, *_file, _path + "/" + EscapeKey(key));
}

RecipeNode RecipeNode::At(std::size_t index) const {
    if (!_value->is_array()) Fail("expected an array");
    if (index >= _value->size()) Fail("expected at least " + std::to_string(index + 1) + " elements");
    return RecipeNode((*_value)[index], *_file, _path + "/" + std::to_string(index));
}

std::size_t RecipeNode::Size() const {
    if (!_value->is_array()) Fail("expected an array");
    return _value->size();
}

std::vector<RecipeNode> RecipeNode::Elements() const {
    std::vector<RecipeNode> out;
    const std::size_t count = Size();
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) out.push_back(At(i));
    return out;
}

void RecipeNode::AllowOnly(std::initializer_list<std::string_view> known) const {
    if (!_value->is_object()) Fail("expected an object");
    for (auto it = _value->begin(); it != _value->end(); ++it) {
        bool found = false;
        for (std::string_view k : known) found = found || k == it.key();
        if (!found) {
            std::string list;
            for (std::string_view k : known) list += (list.empty() ? "" : ", ") + std::string(k);
            RecipeNode(it.value(), *_file, _path + "/" + EscapeKey(it.key()))
                .Fail("unknown field \"" + it.key() + "\" (known: " + list + ")");
        }
    }
}

double RecipeNode::Number() const {
    if (!_value->is_number()) Fail("expected a number");
    const double v = _value->get<double>();
    if (!std::isfinite(v)) Fail("expected a finite number");
    return v;
}

double RecipeNode::Number(double min, double max) const {
    const double v = Number();
    if (v < min || v > max)
        Fail("expected a number from " + FormatNumber(min) + " to " + FormatNumber(max) + ", got " + FormatNumber(v));
    return v;
}

int RecipeNode::Integer(int min, int max) const {
    if (!_value->is_number_integer()) Fail("expected an integer");
    const auto v = _value->get<long long>();
    if (v < min || v > max)
        Fail("expected an integer from " + std::to_string(min) + " to " + std::to_string(max) + ", got " +
             std::to_string(v));
    return static_cast<int>(v);
}

bool RecipeNode::Bool() const {
    if (!_value->is_boolean()) Fail("expected true or false");
    return _value->get<bool>();
}

std::string RecipeNode::String() const {
    if (!_value->is_string()) Fail("expected a string");
    return _value->get<std::string>();
}

glm::vec2 RecipeNode::Vec2() const {
    if (!_value->is_array() || _value->size() != 2) Fail("expected [x, y]");
    return {static_cast<float>(At(0).Number()), static_cast<float>(At(1).Number())};
}

double RecipeNode::NumberOr(std::string_view key, double fallback, double min, double max) const {
    auto node = Find(key);
    return node ? node->Number(min, max) : fallback;
}

int RecipeNode::IntegerOr(std::string_view key, int fallback, int min, int max) const {
    auto node = Find(key);
    return node ? node->Integer(min, max) : fallback;
}

bool RecipeNode::BoolOr(std::string_view key, bool fallback) const {
    auto node = Find(key);
    return node ? node->Bool() : fallback;
}

std::string RecipeNode::StringOr(std::string_view key, std::string fallback) const {
    auto node = Find(key);
    return node ? node->String() : std::move(fallback);
}

int RecipeNode::Choice(std::initializer_list<std::string_view> choices) const {
    const std::string s = String();
    int index = 0;
    for (std::string_view c : choices) {
        if (c == s) return index;
        ++index;
    }
    std::string list;
    for (std::string_view c : choices) list += (list.empty() ? "" : ", ") + std::string(c);
    Fail("expected one of " + list + ", got \"" + s + "\"");
}

int RecipeNode::ChoiceOr(std::string_view key, int fallback, std::initializer_list<std::string_view> choices) const {
    auto node = Find(key);
    return node ? node->Choice(choices) : fallback;
}

void RecipeNode::Fail(const std::string& rule) const { throw SynthError(*_file, _path, rule); }

}  // namespace Platform
