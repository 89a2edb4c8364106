#pragma once
// The skull cap. When the skull is open (ExtractionEvent) it records where the
// cap sat (in its parent's space), plays the cap sound once and lifts the cap
// 15 units along its parent's z axis (rate 5). When the new item is fastened
// (FastenEvent) it plays the sound again, once, and glides the cap back (rate 10).
// Closing a cap that was never opened is an error ("_capOfHeadPosition = null"),
// raised once.

#include <optional>

#include <glm/glm.hpp>

#include "platform/ecs/Filter.h"
#include "platform/ecs/System.h"
#include "trepanation/Components/ExtractionEvent.h"
#include "trepanation/Components/FastenEvent.h"
#include "trepanation/Components/ZombieComponent.h"

namespace Trepanation::Systems {

class CupOfHeadSystem final : public Platform::Ecs::System {
public:
    static constexpr float Lift = 15.0f;  // along the parent's z, in its units
    static constexpr float OpenRate = 5.0f;
    static constexpr float CloseRate = 10.0f;
    static constexpr const char* MissingPositionError = "_capOfHeadPosition = null";

    void Init() override;
    void Run() override;

    const std::optional<glm::vec3>& CupOfHeadPosition() const { return _cupOfHeadPosition; }

private:
    Platform::Ecs::Filter<Components::ZombieComponent> _zombieFilter;
    Platform::Ecs::Filter<Components::ExtractionEvent> _extractionFilter;
    Platform::Ecs::Filter<Components::FastenEvent> _fastenFilter;
    std::optional<glm::vec3> _cupOfHeadPosition;  // empty until the skull opens
    bool _firstPlayed = false;                    // the opening sound was played
    bool _secondPlayed = false;                   // the closing sound was played
    bool _missingReported = false;                // the closing error was raised
};

}  // namespace Trepanation::Systems
