/*
 * Switches the active scene in two steps: a request only stores a build index, and
 * ApplyPendingLoad later destroys the old scene's objects and builds the new scene. A Scene keeps
 * no object list; membership is the scene pointer on each object in the Runtime's store.
 */
#include "platform/scene/Scene.h"

#include <string>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

namespace Platform {

// Appends to `out` without clearing it.
void Scene::GetRootObjects(std::vector<GameObject*>& out) const {
    for (const auto& object : Runtime::Current().Objects())
        if (object && object->scene() == this && !object->transform().Parent()) out.push_back(object.get());
}

SceneManager::SceneManager()
    : _active(std::make_unique<Scene>("Untitled", -1, SceneKind::Regular)),
      _persistent(std::make_unique<Scene>("DontDestroyOnLoad", -1, SceneKind::Persistent)),
      _templates(std::make_unique<Scene>("Templates", -1, SceneKind::Templates)) {}

SceneManager::~SceneManager() = default;

void SceneManager::SetBuildEntry(int buildIndex, std::string name, SceneBuilder builder) {
    _buildList[buildIndex] = Entry{std::move(name), std::move(builder)};
}

void SceneManager::LoadScene(int buildIndex) {
    if (!HasBuildEntry(buildIndex)) {
        Log::Error("cannot load scene " + std::to_string(buildIndex) + ": it is not in the build list");
        return;
    }
    _pendingLoad = buildIndex;
}

void SceneManager::LoadSceneNow(int buildIndex) {
    LoadScene(buildIndex);
    ApplyPendingLoad();
}

void SceneManager::DontDestroyOnLoad(GameObject& object) {
    // The root moves, not just the object: DestroyScene picks parentless objects by scene and
    // takes their subtrees along.
    GameObject& root = object.transform().Root().gameObject();
    if (root.scene() == _persistent.get() || root.scene() == _templates.get()) return;
    root.SetSceneRecursive(_persistent.get());
}

void SceneManager::ApplyPendingLoad() {
    if (_pendingLoad < 0) return;
    const int index = _pendingLoad;
    // Cleared before hooks or the builder run, so a LoadScene call made by them stays stored for
    // the next ApplyPendingLoad.
    _pendingLoad = -1;
    Runtime& runtime = Runtime::Current();
    // Must precede replacing _active, because the objects are picked by the old Scene's address.
    runtime.DestroyScene(*_active);
    const Entry& entry = _buildList.at(index);
    _active = std::make_unique<Scene>(entry.Name, index, SceneKind::Regular);
    EventLog::Instance().Record("scene", entry.Name, index);
    Log::Info("scene " + std::to_string(index) + " (" + entry.Name + ") loaded");
    runtime.BeginBatch();
    try {
        if (entry.Builder) entry.Builder(*_active);
    } catch (const std::exception& e) {
        Log::Error("building scene " + std::to_string(index) + " failed: " + e.what());
    }
    runtime.EndBatch();
    for (auto& listener : _loadedListeners) listener(*_active);
}

}  // namespace Platform
