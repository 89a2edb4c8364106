#pragma once
// GL queries that say what a frame cost. While counting is on (benchmarks,
// tests), each pass is wrapped in queries for the fragment shader runs (where
// the driver has pipeline statistics) and the primitives it made, read back at
// the end of the frame, which then waits for the GPU. Private to the render module.

#include <epoxy/gl.h>

#include <array>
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

    void BeginPass(RenderPass pass);
    void EndPass(RenderPass pass);
    // The counts of this frame's passes into `stats` (counting only; waits for the GPU).
    void ReadPasses(RenderStats& stats);

private:
    static constexpr int PassCount = static_cast<int>(RenderPass::Count);

    bool _counting = false;
    bool _fragmentQueries = false;
    bool _passOpen = false;
    std::array<GLuint, PassCount> _fragments{};
    std::array<GLuint, PassCount> _primitives{};
    std::array<bool, PassCount> _used{};
};

}  // namespace Platform
