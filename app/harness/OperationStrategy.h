#pragma once
// How the built-in player plays one kind of scene. One small class per
// operation (and for the boot scene, the office and the stand-ins of unbuilt scenes): each
// reads the screen the way a person looks at it (objects projected through the
// camera, the HUD's widgets) and acts only through the PointerPlayer.
//
// A new operation teaches the player by adding its strategy to AutoPlayer's list.

#include <string>
#include <string_view>

#include "app/harness/SnapshotSections.h"

namespace App::Harness {

class PlayContext;
class SceneQuery;

class OperationStrategy {
public:
    enum class Status {
        Playing,  // keep calling Step
        Stuck,    // cannot go on here; the reason is in the context
    };

    virtual ~OperationStrategy() = default;

    // The key of this player's figures in the summary ("teeth", "office", ...).
    virtual std::string_view Name() const = 0;
    // Whether it plays the scene that is loaded now.
    virtual bool Recognises(const SceneQuery& query) const = 0;
    // A new visit of a scene it recognised.
    virtual void Begin(PlayContext& context) = 0;
    // Before every frame of the visit: start gestures, watch progress.
    virtual Status Step(PlayContext& context) = 0;
    // Adds what this player has to tell to the run's summary (the office: what it bought).
    virtual void Report(Json& /*summary*/) const {}
};

}  // namespace App::Harness
