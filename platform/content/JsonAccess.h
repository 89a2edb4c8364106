#pragma once
// The bridge between Node and the JSON library, for modules that already build
// on nlohmann::json (the loader itself, resource providers that parse their
// recipes with it). Game code and codecs use Node alone.

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/content/Node.h"

namespace Platform::Content {

namespace detail {
struct NodeAccess {
    static Node Make(const nlohmann::json* value, const std::string* file, std::string_view pointer) {
        return Node(value, file, pointer);
    }
    static const nlohmann::json* Json(const Node& node) { return static_cast<const nlohmann::json*>(node._value); }
};
}  // namespace detail

// The JSON value behind a node, or null when the node is missing.
inline const nlohmann::json* JsonOf(const Node& node) { return detail::NodeAccess::Json(node); }

}  // namespace Platform::Content
