#pragma once
// What a ContentLibrary holds: the parsed files and everything built from them.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/content/ContentLibrary.h"
#include "platform/content/JsonAccess.h"
#include "platform/content/detail/FaultList.h"
#include "platform/scene/Ref.h"

namespace Platform::Content::detail {

struct Document {
    std::string file;     // relative to the content root; Nodes point at this string
    std::string text;     // emptied after a clean load
    nlohmann::json json;  // after a clean load, only a scene's is kept
    bool parsed = false;

    Node Root() const { return NodeAccess::Make(&json, &file, ""); }
};

enum class BuildState { Pending, Building, Built, Failed };

struct TemplateEntry {
    const Document* document = nullptr;
    Ref<GameObject> root;
    BuildState state = BuildState::Pending;
};

struct AssetEntry {
    const Document* document = nullptr;
    std::shared_ptr<DataAsset> asset;
    BuildState state = BuildState::Pending;
};

// A resource or a struct shared through a file.
struct SharedEntry {
    std::shared_ptr<void> value;  // null when it failed
    bool done = false;
};

inline std::uint64_t IdKey(ObjectId id) { return (std::uint64_t{id.Index} << 32) | id.Generation; }

struct LibraryData {
    const TypeRegistry* registry = nullptr;
    std::map<std::string, Document, std::less<>> documents;        // by file
    std::map<std::string, TemplateEntry, std::less<>> templates;   // by name
    std::unordered_map<std::uint64_t, std::string> templateNames;  // template root id -> name
    std::map<std::string, AssetEntry, std::less<>> assets;
    std::map<std::pair<std::type_index, std::string>, SharedEntry> shared;
    std::map<std::string, const Document*, std::less<>> scenes;  // by scene name
    std::vector<BuildEntry> buildList;
    std::vector<std::size_t> buildListPositions;  // each entry's place in build.json's "scenes"
    FaultList faults;
    bool loaded = false;
    bool lenient = false;            // LoadRules::Lenient: no required fields, limits or checks
    bool copyVariants = true;        // a variant of a base built clean is a copy of it
    std::size_t variantsCopied = 0;  // in the last load

    const Document* FindDocument(std::string_view file) const {
        auto it = documents.find(file);
        return it != documents.end() && it->second.parsed ? &it->second : nullptr;
    }
    bool HasFile(std::string_view file) const { return documents.find(file) != documents.end(); }
};

}  // namespace Platform::Content::detail
