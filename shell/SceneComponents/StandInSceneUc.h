#pragma once
// Stands in for a scene whose own play is not built yet (an operation or the
// office), so that a day can still be played through: one button moves on the
// way the scene's finish would, marking its operation done as the finish does,
// so the day's finish screens count it. It is authored only in those stand-in
// scenes.

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"

namespace SceneComponents {

class StandInSceneUc final : public Platform::Cloneable<StandInSceneUc, Platform::Behaviour> {
public:
    enum class Operation { None, Limb, Trepanation };

    Platform::Ref<Platform::Button> continueButton;  // authored
    bool returnToGameplay = false;                   // the office stand-in: start the next day instead
    Operation operation = Operation::None;           // marked done on LevelManager by the continue press

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Continue();
    bool _used = false;  // one press moves on once, as the finish screens do
};

}  // namespace SceneComponents
