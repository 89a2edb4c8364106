#pragma once
// Turns a Target into a screen point for this frame: `@` targets are projected
// through the scene camera (Camera::Main(), as SceneQuery::MainCamera finds it)
// each time they are resolved, `#W` goes to the centre of the widget's rectangle.

#include <string>

#include <glm/vec2.hpp>

#include "app/harness/Target.h"

namespace Platform {
class Component;
class GameObject;
}  // namespace Platform

namespace App::Harness {

class SceneQuery;

class TargetResolver {
public:
    explicit TargetResolver(const SceneQuery& query) : _query(&query) {}

    // The screen point, or false with `why` filled (allocates only then).
    bool Resolve(const Target& target, glm::vec2& screen, std::string* why) const;
    // The object an `@` or `#` target names now. With includeInactive, `@NAME` also
    // finds an inactive object (for tracking); the other kinds only see active objects.
    Platform::GameObject* ResolveObject(const Target& target, std::string* why, bool includeInactive = false) const;

private:
    Platform::GameObject* ResolveBehaviour(const Target& target, std::string* why) const;

    const SceneQuery* _query;
};

}  // namespace App::Harness
