#pragma once
// Glides every spare set of teeth toward its place (operation/components/PartGlide.h),
// never lower than its tray point, and glued to the mouth (rate 10000) once the
// operation is done. Right after each set's move it runs the teeth scene's HUD
// step for a set in the mouth: the reaction sound when it newly comes to rest
// there, the choose button exactly while it rests there, and once the operation
// is done the finish screen.

#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "platform/scene/Ref.h"
#include "teeth/Components/CompletedEvent.h"
#include "teeth/Components/ToothComponent.h"
#include "teeth/SceneComponents/EmitterUc.h"

namespace Teeth::Systems {

class ToothMoveSystem final : public Platform::Ecs::System {
public:
    static constexpr float Tolerance = 0.01f;
    static constexpr float GluedSpeed = 10000.0f;

    void Init() override;
    void Run() override;

    bool PrevConnected() const { return _prevConnected; }
    bool InterfaceShown() const { return _showInterface; }

private:
    void HudStep(const Components::ToothComponent& tooth, glm::vec3 target);

    Platform::Ref<SceneComponents::EmitterUc> _emitterUc;
    Platform::Ecs::Filter<Components::ToothComponent> _toothFilter;
    Platform::Ecs::Filter<Components::CompletedEvent> _completedFilter;
    bool _prevConnected = false;  // a set rested in the mouth in the last frame evaluated
    bool _showInterface = false;  // the finish screen is up
};

}  // namespace Teeth::Systems
