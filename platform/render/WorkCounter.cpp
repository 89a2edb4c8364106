#include "platform/render/WorkCounter.h"

namespace Platform {

void WorkCounter::Initialise() {
    Release();
    _fragmentQueries = epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query");
    glGenQueries(PassCount, _primitives.data());
    if (_fragmentQueries) glGenQueries(PassCount, _fragments.data());
    glGenQueries(TimerDepth, _timers.data());
}

void WorkCounter::Release() {
    if (_primitives[0]) glDeleteQueries(PassCount, _primitives.data());
    if (_fragments[0]) glDeleteQueries(PassCount, _fragments.data());
    if (_timers[0]) glDeleteQueries(TimerDepth, _timers.data());
    _primitives = {};
    _fragments = {};
    _timers = {};
    _pending = {};
    _used = {};
    _passOpen = _timing = false;
    _gpuMilliseconds = -1.0f;
}

void WorkCounter::BeginPass(RenderPass pass) {
    if (!_counting || _primitives[0] == 0 || _passOpen) return;
    const auto i = static_cast<std::size_t>(pass);
    glBeginQuery(GL_PRIMITIVES_GENERATED, _primitives[i]);
    if (_fragmentQueries) glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, _fragments[i]);
    _used[i] = true;
    _passOpen = true;
}

void WorkCounter::EndPass(RenderPass) {
    if (!_passOpen) return;
    glEndQuery(GL_PRIMITIVES_GENERATED);
    if (_fragmentQueries) glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
    _passOpen = false;
}

void WorkCounter::ReadPasses(RenderStats& stats) {
    if (!_counting) return;
    stats.Primitives = 0;
    stats.FragmentRuns = _fragmentQueries ? 0 : -1;
    for (std::size_t i = 0; i < _used.size(); ++i) {
        stats.PassPrimitives[i] = 0;
        stats.PassFragmentRuns[i] = _fragmentQueries ? 0 : -1;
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

void WorkCounter::BeginFrame() {
    if (_timers[0] == 0) return;
    // The oldest timing first: its frame is the likeliest to be done.
    const std::size_t slot = static_cast<std::size_t>(_timerSlot);
    if (_pending[slot]) {
        GLint available = 0;
        glGetQueryObjectiv(_timers[slot], GL_QUERY_RESULT_AVAILABLE, &available);
        if (!available) return;  // the GPU is far behind: this frame goes untimed
        GLuint64 nanoseconds = 0;
        glGetQueryObjectui64v(_timers[slot], GL_QUERY_RESULT, &nanoseconds);
        _gpuMilliseconds = static_cast<float>(static_cast<double>(nanoseconds) * 1e-6);
        _pending[slot] = false;
    }
    glBeginQuery(GL_TIME_ELAPSED, _timers[slot]);
    _timing = true;
}

void WorkCounter::EndFrame() {
    if (!_timing) return;
    glEndQuery(GL_TIME_ELAPSED);
    _pending[static_cast<std::size_t>(_timerSlot)] = true;
    _timerSlot = (_timerSlot + 1) % TimerDepth;
    _timing = false;
}

}  // namespace Platform
