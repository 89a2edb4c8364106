#pragma once
// On the patient's teeth object, whose children are the rotten teeth: counts how
// many are left, eases the progress bar toward the share knocked out, and sets
// `completed` once no more than TeethMayStay are left (then the rest go at once).

#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/RunState.h"
#include "platform/ui/Image.h"

namespace Teeth::SceneComponents {

class TeethProgressUc final : public Platform::Cloneable<TeethProgressUc, Platform::Behaviour> {
public:
    static constexpr int TeethMayStay = 20;
    static constexpr float BarRate = 10.0f;  // the bar's glide rate per second

    bool completed = false;  // read by the hammer

    void Start() override;
    void Update() override;

    float Progress() const { return _run->progress; }
    int StartCount() const { return _run->startCount; }

private:
    // Counted from the scene start; a copy has not counted yet.
    struct Run {
        Platform::Ref<Platform::Image> barForeground;  // the scene's "Foreground" image
        int startCount = 0;                            // teeth that have to go
        float progress = 0.0f;                         // share of them gone, 0 to 1
    };
    Platform::RunState<Run> _run;
};

}  // namespace Teeth::SceneComponents
