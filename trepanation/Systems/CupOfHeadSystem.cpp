/*
 * Moves the skull cap between its recorded seat and a lifted position, as the phase markers
 * direct. The opening phase stores the seat that the closing phase later glides back to, so the
 * two must run in that order. The flags limit each sound and the error to one occurrence, while
 * the glide repeats every frame.
 */
#include "trepanation/Systems/CupOfHeadSystem.h"

#include <stdexcept>

#include "operation/components/Glide.h"
#include "platform/ecs/World.h"
#include "platform/time/Time.h"
#include "trepanation/SceneComponents/SoundManager.h"
#include "trepanation/SceneComponents/ZombiePointsUc.h"

namespace Trepanation::Systems {
namespace {

void GlideLocal(Platform::Transform& cap, glm::vec3 target, float rate) {
    cap.SetLocalPosition(Operation::GlideTowards(cap.LocalPosition(), target,
                                                 Operation::GlideFactor(rate, Platform::Time::DeltaTime())));
}

}  // namespace

void CupOfHeadSystem::Init() {
    _zombieFilter = GetWorld().Filter<Components::ZombieComponent>();
    _extractionFilter = GetWorld().Filter<Components::ExtractionEvent>();
    _fastenFilter = GetWorld().Filter<Components::FastenEvent>();
}

void CupOfHeadSystem::Run() {
    // ExtractionEvent can still exist once the item is fastened, so closing is tested first and
    // wins.
    const bool closing = !_fastenFilter.IsEmpty();
    if (!closing && _extractionFilter.IsEmpty()) return;
    for (auto [entity, zombie] : _zombieFilter) {
        const SceneComponents::ZombiePointsUc* points = zombie.ZombiePointsUc.Get();
        Platform::Transform* cap = points ? points->cupOfHeadTransform.Get() : nullptr;
        if (cap == nullptr) continue;
        if (closing) {
            if (!_secondPlayed) {
                SceneComponents::SoundManager::Instance().PlayOpenCupOfHead(0.0f);
                _secondPlayed = true;
            }
            // The sound has already played by now. The flag is set before the throw, so later
            // frames return quietly.
            if (!_cupOfHeadPosition) {
                // Reported once; the cap then stays where it is.
                if (_missingReported) return;
                _missingReported = true;
                throw std::logic_error(MissingPositionError);
            }
            GlideLocal(*cap, *_cupOfHeadPosition, CloseRate);
            return;
        }
        // Recorded before the first glide and never overwritten; a later reading would take a
        // partly lifted cap for its seat.
        if (!_cupOfHeadPosition) _cupOfHeadPosition = cap->LocalPosition();
        if (!_firstPlayed) {
            SceneComponents::SoundManager::Instance().PlayOpenCupOfHead(0.0f);
            _firstPlayed = true;
        }
        // The target is measured from the seat, not from the current position, so the lift does
        // not add up: a seat at z 2 always gives a target of z 17.
        GlideLocal(*cap, *_cupOfHeadPosition + glm::vec3(0.0f, 0.0f, Lift), OpenRate);
    }
}

}  // namespace Trepanation::Systems
