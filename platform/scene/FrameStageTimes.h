#pragma once
// Where the frames' time goes, stage by stage of Runtime::Frame and module by
// module, summed over the frames measured. Filled only while a runtime is asked
// to measure (Runtime::MeasureStages); a frame that is not measured reads no clock.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Platform {

struct FrameStageTimes {
    enum Stage { Input, Hud, FixedBehaviours, FixedModules, Update, Routines, LateFrame, Render, EndOfFrame, Count };
    static constexpr std::array<std::string_view, Count> StageNames{"input",         "hud",    "fixed behaviours",
                                                                    "fixed modules", "update", "routines",
                                                                    "late frame",    "render", "end of frame"};

    std::array<double, Count> Seconds{};
    // Every hook of each module, in the order the modules were added.
    std::vector<double> ModuleSeconds;
    std::int64_t Frames = 0;

    void Clear() {
        Seconds.fill(0.0);
        for (double& s : ModuleSeconds) s = 0.0;
        Frames = 0;
    }
};

}  // namespace Platform
