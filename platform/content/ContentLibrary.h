#pragma once
// All authored content of one content folder, loaded and checked at start:
// templates are built once into the runtime's template scene (so Instantiate can
// copy them), data assets and shared resources are made once and shared, and
// every scene file is built once on a scratch scene to check it. A load that
// finds any fault keeps nothing and reports every fault it found.
//
//   Platform::Content::ContentLibrary content(registry);
//   if (!content.Load("content")) { for (auto& m : content.Faults()) ...; return 3; }
//   content.RegisterScenes(runtime.Scenes());  // builders for the build list
//
// The library must outlive the scene manager's use of its builders and every
// object that keeps its assets or resources. Main thread only.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/content/ContentFiles.h"
#include "platform/scene/DataAsset.h"
#include "platform/scene/Scene.h"

namespace Platform {
class GameObject;
}

namespace Platform::Content {

class TypeRegistry;

namespace detail {
struct LibraryData;
}

// How strictly a load holds the content to the registered rules.
enum class LoadRules {
    All,      // what the game loads with: required fields, limits and checks
    Lenient,  // for tools that make values up: required fields may be missing, and no limit
              // or Check runs; reading, references and AfterRead hooks are as always
};

struct BuildEntry {
    int index = 0;      // build index
    std::string name;   // scene name ("Teeth")
    std::string scene;  // scene file name: "teeth" for scenes/teeth.json
};

class ContentLibrary {
public:
    explicit ContentLibrary(const TypeRegistry& registry);
    ~ContentLibrary();
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    // Loads and checks everything; false when anything is wrong, with every
    // fault in Faults(). Needs a Runtime. A second Load replaces the first.
    bool Load(const std::filesystem::path& root, LoadRules rules = LoadRules::All);
    bool Load(const ContentFiles& files, LoadRules rules = LoadRules::All);
    // "<file>:<json pointer>: <rule>", or "<file>: <rule>" for a whole file and
    // "<file>:<line>:<column>: malformed JSON: ..." for syntax errors.
    const std::vector<std::string>& Faults() const;
    bool IsLoaded() const;
    // A variant whose base was built clean is made as a copy of the built base with
    // the variant's own entries read on it, which comes out as reading the variant's
    // whole chain of files again. Off, every variant is read from its files (for tests
    // that hold the two side by side). Counts the copies of the last load.
    void SetVariantCopies(bool copies) { _variantCopies = copies; }
    std::size_t VariantsCopied() const;

    // After a successful load. Names are paths below their folder without
    // ".json": "patients/zombie1_teeth" is templates/patients/zombie1_teeth.json.
    GameObject* FindTemplate(std::string_view name) const;
    template <class T>
    std::shared_ptr<const T> FindAsset(std::string_view name) const {
        return std::dynamic_pointer_cast<const T>(FindAssetBase(name));
    }
    // A shared resource or shared struct of type T ("teeth/hammer" for an AudioClip).
    template <class T>
    std::shared_ptr<const T> FindShared(std::string_view name) const {
        return std::static_pointer_cast<const T>(FindSharedBase(typeid(T), name));
    }
    const std::vector<BuildEntry>& BuildList() const;

    // Builds scene file `scene` ("teeth") into `target`: objects, components and
    // references, with Awake held back until the whole scene exists. Faults
    // (there are none after a clean load) are logged as errors.
    void BuildScene(std::string_view scene, Scene& target);
    // A builder of build entry `buildIndex` for SceneManager::SetBuildEntry.
    SceneBuilder Builder(int buildIndex);
    // SetBuildEntry for every entry of the build list.
    void RegisterScenes(SceneManager& scenes);

    // Counts of what the load made, for logs and tests.
    std::size_t TemplateCount() const;
    std::size_t AssetCount() const;

private:
    std::shared_ptr<const DataAsset> FindAssetBase(std::string_view name) const;
    std::shared_ptr<const void> FindSharedBase(std::type_index type, std::string_view name) const;
    void Clear();

    std::unique_ptr<detail::LibraryData> _data;
    bool _variantCopies = true;
};

}  // namespace Platform::Content
