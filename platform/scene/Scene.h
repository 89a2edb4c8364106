#pragma once
// Scenes: the active scene (addressed by build index), the scene of objects kept
// alive across loads, and the template scene whose objects never play.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

class GameObject;
class Behaviour;

enum class SceneKind { Regular, Persistent, Templates };

class Scene {
public:
    Scene(std::string name, int buildIndex, SceneKind kind)
        : _name(std::move(name)), _buildIndex(buildIndex), _kind(kind) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }
    int buildIndex() const { return _buildIndex; }  // -1 for the persistent and template scenes
    SceneKind kind() const { return _kind; }
    bool IsPlaying() const { return _kind != SceneKind::Templates; }
    // Root objects of this scene in creation order.
    void GetRootObjects(std::vector<GameObject*>& out) const;

private:
    std::string _name;
    int _buildIndex;
    SceneKind _kind;
};

// Fills a freshly created scene with its objects.
using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    // The build list: index -> scene. Loading an index not in the list is an error.
    void SetBuildEntry(int buildIndex, std::string name, SceneBuilder builder);
    bool HasBuildEntry(int buildIndex) const { return _buildList.count(buildIndex) != 0; }

    // Requests a load; it takes effect at the end of the current frame. The last
    // request of a frame wins.
    void LoadScene(int buildIndex);
    // Loads at once (used at start-up, outside of a frame).
    void LoadSceneNow(int buildIndex);
    bool IsLoadPending() const { return _pendingLoad >= 0; }

    Scene& ActiveScene() { return *_active; }
    Scene& PersistentScene() { return *_persistent; }
    Scene& TemplateScene() { return *_templates; }
    int ActiveBuildIndex() const { return _active->buildIndex(); }

    // Moves the root of `object` to the persistent scene, so it survives loads.
    void DontDestroyOnLoad(GameObject& object);

    // Called after every load with the new scene (event log, harness).
    void AddLoadedListener(std::function<void(Scene&)> listener) { _loadedListeners.push_back(std::move(listener)); }

    // Runtime's end-of-frame step.
    void ApplyPendingLoad();

private:
    struct Entry {
        std::string Name;
        SceneBuilder Builder;
    };
    std::map<int, Entry> _buildList;
    std::unique_ptr<Scene> _active;
    std::unique_ptr<Scene> _persistent;
    std::unique_ptr<Scene> _templates;
    int _pendingLoad = -1;
    std::vector<std::function<void(Scene&)>> _loadedListeners;
};

}  // namespace Platform
