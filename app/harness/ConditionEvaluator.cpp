/*
 * Answers one parsed condition from the game as it stands at the call and keeps no result, so a
 * caller that waits has to ask again after a frame. Names are resolved through the scene query,
 * saved numbers come from the store, and events are searched from the sequence the frame driver
 * noted for the current scene. The query and the driver are borrowed and must outlive the
 * evaluator.
 */
#include "app/harness/ConditionEvaluator.h"

#include "app/harness/FrameDriver.h"
#include "app/harness/SceneQuery.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace App::Harness {

// A HUD field name wins over an object of the same name, and a field without a widget gives 0, not
// -1, so `inactive` holds for it.
int ConditionEvaluator::ActiveState(const std::string& name) const {
    if (_query->IsHudField(name)) {
        Platform::GameObject* widget = _query->FindWidget(name);
        return widget && SceneQuery::IsActive(*widget) ? 1 : 0;
    }
    // The true admits inactive objects; otherwise a switched-off one would look missing and
    // `inactive` could not hold.
    Platform::GameObject* object = _query->FindObject(name, true);
    if (!object) return -1;
    return SceneQuery::IsActive(*object) ? 1 : 0;
}

bool ConditionEvaluator::Holds(const Condition& condition) const {
    using K = Condition::Kind;
    switch (condition.kind) {
        case K::Scene: return _query->runtime().Scenes().ActiveBuildIndex() == static_cast<int>(condition.value);
        case K::Marker: return _query->HasMarker(condition.name);
        case K::NoMarker: return !_query->HasMarker(condition.name);
        case K::Active: return ActiveState(condition.name) == 1;
        case K::Inactive: return ActiveState(condition.name) == 0;
        case K::Interactable: {
            const Platform::GameObject* widget = _query->FindWidget(condition.name);
            if (!widget) return false;
            const Platform::Button* button = widget->GetComponent<Platform::Button>();
            if (!button || !button->IsClickable() || widget->IsDestroyPending()) return false;
            // A button whose picture is switched off cannot be hit.
            const Platform::Graphic* graphic = button->image();
            return !graphic || graphic->enabled;
        }
        case K::Money: return Compare(Platform::Prefs::GetInt("Money"), condition.op, condition.value);
        case K::Pref: return Compare(Platform::Prefs::GetInt(condition.name), condition.op, condition.value);
        case K::Text: {
            const Platform::GameObject* widget = _query->FindWidget(condition.name);
            const Platform::Text* text = widget ? widget->GetComponent<Platform::Text>() : nullptr;
            return text && text->text == condition.label;
        }
        case K::Scale: {
            // With no object found the result is false for every operator, NotEqual included.
            const Platform::GameObject* object = _query->FindObject(condition.name);
            return object && Compare(object->transform().LocalScale().x, condition.op, condition.value);
        }
        case K::Event:
            return Platform::EventLog::Instance().Contains("", condition.name, _driver->SceneStartSequence());
        // Finding nothing is a count of 0 that is still compared, so Equal with 0 can hold.
        case K::Objects: return Compare(_query->CountObjectsWith(condition.name), condition.op, condition.value);
    }
    return false;
}

}  // namespace App::Harness
