/*
 * Turns an object, a widget name or a fixed point into a function that gives a screen position
 * when called. Object and widget aims work the place out again at each call, so they follow what
 * moves; they keep plain pointers into the session, which must outlive them.
 */
#include "app/harness/Aims.h"

#include "app/harness/Session.h"
#include "platform/scene/Camera.h"

namespace App::Harness {

PointerPlayer::Aim AimAtObject(Session& session, Platform::Ref<Platform::GameObject> object, glm::vec3 offset) {
    const SceneQuery* query = &session.Query();
    return [query, object, offset](glm::vec2& screen) {
        Platform::GameObject* target = object.Get();
        const Platform::Camera* camera = query->MainCamera();
        if (!target || !camera || !SceneQuery::IsActive(*target)) return false;
        const glm::vec3 projected = camera->WorldToScreenPoint(target->transform().Position() + offset);
        // A depth of zero or less is at or behind the camera, so x and y are no place to press.
        if (projected.z <= 0.0f) return false;
        screen = {projected.x, projected.y};
        return true;
    };
}

PointerPlayer::Aim AimAtWidget(Session& session, std::string name) {
    Target target;
    target.kind = Target::Kind::Widget;
    target.name = std::move(name);
    // Built from target.name because name has been moved from by now.
    target.text = "#" + target.name;
    TargetResolver* resolver = &session.Resolver();
    return [resolver, target](glm::vec2& screen) { return resolver->Resolve(target, screen, nullptr); };
}

PointerPlayer::Aim AimAtPoint(glm::vec2 point) {
    return [point](glm::vec2& screen) {
        screen = point;
        return true;
    };
}

bool WidgetClickable(Session& session, const std::string& name) {
    Condition condition;
    condition.kind = Condition::Kind::Interactable;
    condition.name = name;
    return session.Conditions().Holds(condition);
}

bool HasMarker(Session& session, const std::string& name) { return session.Query().HasMarker(name); }

}  // namespace App::Harness
