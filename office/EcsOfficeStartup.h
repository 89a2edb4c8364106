#pragma once
// The office scene's entry behaviour: runs the office pipeline
// (operation/startup/EcsStartup.h): CameraSystem, EmitterSystem, AnimateSystem.
// The office has no tutorial. Its copies take the authored fields; the run-time
// world and pipeline belong to EcsStartup, whose copies start without them.

#include <memory>

#include "office/Data/OfficeData.h"
#include "office/SceneComponents/EmitterUc.h"
#include "operation/startup/EcsStartup.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Ref.h"

namespace Office {

class EcsOfficeStartup final : public Platform::Cloneable<EcsOfficeStartup, Operation::EcsStartup> {
public:
    // Authored in the scene (private in spirit: nothing but the scene sets them).
    Platform::Ref<Platform::Camera> officeCamera;
    std::shared_ptr<Data::OfficeData> officeData;
    Platform::Ref<SceneComponents::EmitterUc> emitterUc;

    // Camera, HUD behaviour, data asset: `hand` sees each authored field in the
    // order the systems are handed them.
    template <class Visit>
    void VisitHandOver(Visit&& hand) const {
        hand(officeCamera);
        hand(emitterUc);
        hand(officeData);
    }

protected:
    void AddSystems() override;
    void HandOver(Platform::Ecs::Systems& systems) override;
    bool WantsTutorial() const override { return false; }
};

}  // namespace Office
