#pragma once
// GL queries that say what a frame cost. While counting is on (benchmarks,
// tests), each pass is wrapped in queries for the fragment shader runs (where
// the driver has pipeline statistics) and the primitives it made, read back at
// the end of the frame, which then waits for the GPU. While timing is on
// (benchmarks), the GPU is waited for before and after each pass and the wall
// time between is the pass's: the passes no longer overlap, so their sum is
// more than the frame, but each one's share shows. Private to the render module.

#include <epoxy/gl.h>

#include <array>
#include <chrono>
#include <cstdint>

#include "platform/render/RenderStats.h"

namespace Platform {

class WorkCounter {
public:
    void Initialise();
    void Release();

    void SetCounting(bool counting) { _counting = counting; }
    bool Counting() const { return _counting; }
    bool CountsFragments() const { return _fragmentQueries; }
    void SetTiming(bool timing) { _timing = timing; }

    void BeginPass(RenderPass pass);
    void EndPass(RenderPass pass);
    // The counts and times of this frame's passes into `stats` (counting waits for the GPU).
    void ReadPasses(RenderStats& stats);

private:
    static constexpr int PassCount = static_cast<int>(RenderPass::Count);

    bool _counting = false;
    bool _fragmentQueries = false;
    bool _passOpen = false;
    bool _timing = false;
    bool _timedOpen = false;
    std::chrono::steady_clock::time_point _passStart;
    std::array<float, PassCount> _milliseconds{};
    std::array<GLuint, PassCount> _fragments{};
    std::array<GLuint, PassCount> _primitives{};
    std::array<bool, PassCount> _used{};
};

}  // namespace Platform
