/*
 * Turns a parsed target into a live object or a screen point, looking it up afresh on each call
 * and caching nothing. Resolve handles screen points itself and sends the other kinds through
 * ResolveObject, which passes behaviour targets to ResolveBehaviour. Failures come back as null or
 * false, with a message if the caller gave a `why`; `screen` is written only on success.
 */
#include "app/harness/TargetResolver.h"

#include "app/harness/SceneQuery.h"
#include "platform/scene/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectFrame.h"
#include "platform/ui/RectTransform.h"

namespace App::Harness {
namespace {

// Callers that do not need the reason pass null.
void Fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

}  // namespace

Platform::GameObject* TargetResolver::ResolveBehaviour(const Target& target, std::string* why) const {
    const SceneQuery& query = *_query;
    const std::string& path = target.typePath;
    // With an explicit number the whole path is the type name and is not split at dots; a field
    // can then come only from fieldAfterIndex.
    if (target.index > 0) {
        Platform::Component* component = query.FindComponent(path, target.index);
        if (!component) {
            Fail(why, "no active object number " + std::to_string(target.index) + " carrying a " + path);
            return nullptr;
        }
        if (target.fieldAfterIndex.empty()) return &component->gameObject();
        Platform::GameObject* object = query.FieldObject(*component, target.fieldAfterIndex);
        if (!object) Fail(why, path + "." + target.fieldAfterIndex + " refers to nothing");
        return object;
    }
    // The undivided path goes first, so a dotted type name that is present in the scene wins over
    // reading its last part as a field.
    if (Platform::Component* component = query.FindComponent(path, 1)) return &component->gameObject();
    // TYPE.FIELD: the shortest dotted head that names a type present in the scene.
    for (std::size_t dot = path.find('.'); dot != std::string::npos; dot = path.find('.', dot + 1)) {
        // For "Teeth.ToothUc.root" the heads tried are "Teeth", then "Teeth.ToothUc"; if the
        // second is a type in the scene, the field is "root". The views point into
        // target.typePath, so nothing is copied.
        const std::string_view type = std::string_view(path).substr(0, dot);
        Platform::Component* component = query.FindComponent(type, 1);
        if (!component) continue;
        const std::string_view field = std::string_view(path).substr(dot + 1);
        // Asked separately from FieldObject so that an unknown field and a field that is empty at
        // the moment get different messages. The first head that names a present type settles the
        // matter: longer heads are not tried, even when the field is missing.
        if (!query.HasField(*component, field)) {
            Fail(why, std::string(type) + " has no reference field \"" + std::string(field) + "\"");
            return nullptr;
        }
        Platform::GameObject* object = query.FieldObject(*component, field);
        if (!object) Fail(why, path + " refers to nothing");
        return object;
    }
    Fail(why, "no active object carrying a " + path);
    return nullptr;
}

Platform::GameObject* TargetResolver::ResolveObject(const Target& target, std::string* why,
                                                    bool includeInactive) const {
    switch (target.kind) {
        case Target::Kind::Screen: Fail(why, "a screen point names no object"); return nullptr;
        case Target::Kind::Object: {
            Platform::GameObject* object = _query->FindObject(target.name, includeInactive);
            if (!object) Fail(why, "no active object named \"" + target.name + "\"");
            return object;
        }
        case Target::Kind::Behaviour: return ResolveBehaviour(target, why);
        case Target::Kind::Widget: {
            Platform::GameObject* object = _query->FindWidget(target.name);
            if (!object) Fail(why, "no HUD widget \"" + target.name + "\"");
            return object;
        }
    }
    // Reached only with a kind outside the enum, as each case above returns.
    return nullptr;
}

bool TargetResolver::Resolve(const Target& target, glm::vec2& screen, std::string* why) const {
    // Screen targets need no scene lookup or camera, so they resolve in any scene.
    if (target.kind == Target::Kind::Screen) {
        screen = target.screen;
        return true;
    }
    Platform::GameObject* object = ResolveObject(target, why);
    if (!object) return false;
    // Widgets are aimed at the centre of their rectangle on the canvas, not through the main
    // camera, and target.offset plays no part.
    if (target.kind == Target::Kind::Widget) {
        Platform::RectFrame frame;
        if (!Platform::RectTransform::FrameOf(object->transform(), frame)) {
            Fail(why, "widget \"" + target.name + "\" is on no canvas");
            return false;
        }
        screen = frame.ScreenRect().Center();
        return true;
    }
    const Platform::Camera* camera = _query->MainCamera();
    if (!camera) {
        Fail(why, "no active camera to project " + target.text + " through");
        return false;
    }
    // The offset is added in the world before projecting, so its size in pixels depends on the
    // distance to the camera.
    const glm::vec3 world = object->transform().Position() + target.offset;
    const glm::vec3 projected = camera->WorldToScreenPoint(world);
    // z is the depth in front of the camera. A point at or behind it can still produce x and y
    // values, which would send the pointer to a meaningless place.
    if (projected.z <= 0.0f) {
        Fail(why, target.text + " is behind the camera");
        return false;
    }
    screen = {projected.x, projected.y};
    return true;
}

}  // namespace App::Harness
