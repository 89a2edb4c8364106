/*
 * Measures render passes in two independent ways: GL queries around the pass, and wall time
 * between two waits for the GPU. BeginPass opens whichever is switched on and EndPass closes
 * whichever is open, so a switch changed in mid-pass leaves nothing open. ReadPasses moves the
 * results into the stats and clears them for the next frame.
 */
#include "platform/render/WorkCounter.h"

namespace Platform {

// Needs a current GL context. Releasing first keeps a repeated call from leaking query names.
void WorkCounter::Initialise() {
    Release();
    _fragmentQueries = epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
    glGenQueries(PassCount, _primitives.data());
    if (_fragmentQueries) glGenQueries(PassCount, _fragments.data());
}

void WorkCounter::Release() {
    // GL never generates the name 0, so the first element tells whether the whole array was made.
    if (_primitives[0]) glDeleteQueries(PassCount, _primitives.data());
    if (_fragments[0]) glDeleteQueries(PassCount, _fragments.data());
    _primitives = {};
    _fragments = {};
    _used = {};
    _passOpen = false;
}

void WorkCounter::BeginPass(RenderPass pass) {
    if (_timing && !_timedOpen) {
        // Drains earlier work, which would otherwise be charged to this pass.
        glFinish();
        _passStart = std::chrono::steady_clock::now();
        _timedOpen = true;
    }
    // GL allows one active query per target, so a pass begun inside another is not counted.
    if (!_counting || _primitives[0] == 0 || _passOpen) return;
    const auto i = static_cast<std::size_t>(pass);
    glBeginQuery(GL_PRIMITIVES_GENERATED, _primitives[i]);
    if (_fragmentQueries) glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, _fragments[i]);
    _used[i] = true;
    _passOpen = true;
}

void WorkCounter::EndPass(RenderPass pass) {
    if (_timedOpen) {
        glFinish();
        _milliseconds[static_cast<std::size_t>(pass)] +=
            std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - _passStart).count();
        _timedOpen = false;
    }
    if (!_passOpen) return;
    glEndQuery(GL_PRIMITIVES_GENERATED);
    if (_fragmentQueries) glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    _passOpen = false;
}

void WorkCounter::ReadPasses(RenderStats& stats) {
    stats.PassMilliseconds = _milliseconds;
    _milliseconds = {};
    if (!_counting) return;
    stats.Primitives = 0;
    // -1 means the driver cannot count fragment runs, as opposed to a count of 0.
    stats.FragmentRuns = _fragmentQueries ? 0 : -1;
    for (std::size_t i = 0; i < _used.size(); ++i) {
        stats.PassPrimitives[i] = 0;
        stats.PassFragmentRuns[i] = _fragmentQueries ? 0 : -1;
        // A query that was never begun has no result to ask for.
        if (!_used[i]) continue;
        GLuint64 value = 0;
        glGetQueryObjectui64v(_primitives[i], GL_QUERY_RESULT, &value);
        stats.PassPrimitives[i] = static_cast<std::int64_t>(value);
        stats.Primitives += stats.PassPrimitives[i];
        if (_fragmentQueries) {
            glGetQueryObjectui64v(_fragments[i], GL_QUERY_RESULT, &value);
            stats.PassFragmentRuns[i] = static_cast<std::int64_t>(value);
            stats.FragmentRuns += stats.PassFragmentRuns[i];
        }
    }
    _used = {};
}

}  // namespace Platform
