#pragma once
// One value of a recipe file with the JSON path that leads to it, so that every
// check can name where the file went wrong. Reading is strict: a field the
// reader does not know is an error too, which catches typos in hand-written
// recipes.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

namespace Platform {

class RecipeNode {
public:
    RecipeNode(const nlohmann::json& value, const std::string& file, std::string path = {})
        : _value(&value), _file(&file), _path(std::move(path)) {}

    const nlohmann::json& value() const { return *_value; }
    const std::string& path() const { return _path; }
    const std::string& file() const { return *_file; }

    bool IsObject() const { return _value->is_object(); }
    bool IsArray() const { return _value->is_array(); }
    bool IsNumber() const { return _value->is_number(); }
    bool IsString() const { return _value->is_string(); }

    bool Has(std::string_view key) const;
    RecipeNode operator[](std::string_view key) const;  // required field
    std::optional<RecipeNode> Find(std::string_view key) const;
    RecipeNode At(std::size_t index) const;    // array element
    std::size_t Size() const;                  // array length
    std::vector<RecipeNode> Elements() const;  // array elements

    // Fails when the object has a field outside `known`.
    void AllowOnly(std::initializer_list<std::string_view> known) const;

    double Number() const;
    double Number(double min, double max) const;  // inclusive range
    int Integer(int min, int max) const;
    bool Bool() const;
    std::string String() const;
    glm::vec2 Vec2() const;  // [x, y]

    // Optional fields with a default.
    double NumberOr(std::string_view key, double fallback, double min, double max) const;
    int IntegerOr(std::string_view key, int fallback, int min, int max) const;
    bool BoolOr(std::string_view key, bool fallback) const;
    std::string StringOr(std::string_view key, std::string fallback) const;

    // Picks the index of the string among `choices`.
    int Choice(std::initializer_list<std::string_view> choices) const;
    int ChoiceOr(std::string_view key, int fallback, std::initializer_list<std::string_view> choices) const;

    [[noreturn]] void Fail(const std::string& rule) const;

private:
    const nlohmann::json* _value;
    const std::string* _file;
    std::string _path;
};

}  // namespace Platform
