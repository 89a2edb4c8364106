/*
 * Draws one colour texture over the whole output, either smoothing its edges or stretching it.
 * Each pass goes through Ready, which builds its program on first use, then sets the state it
 * needs and draws without vertex buffers, since the shaders derive the corners from gl_VertexID.
 * Initialise has to come first, with a GL context current. The viewport and the disabled depth
 * test, blending and culling are left as set, so later drawing must set its own.
 */
#include "platform/render/PostPass.h"

#include "platform/log/Log.h"
#include "platform/render/PostShaders.h"

namespace Platform {

bool PostPass::Initialise(std::string& error) {
    static_cast<void>(error);
    // The core profile refuses to draw without a bound vertex array, even one with no attributes.
    glGenVertexArrays(1, &_vao);
    return true;
}

// Built when first used: software GL spends time and memory on every program.
bool PostPass::Ready(GlProgram& program, const char* name, const char* vertex, const char* fragment) {
    if (program.Id() != 0) return true;
    if (_failed) return false;
    std::string error;
    if (!program.Build(name, vertex, fragment, error)) {
        Log::Error("renderer: " + error);
        // Shared by both programs: after one failure the other is not attempted either, though one
        // already built still passes the Id check above.
        _failed = true;
        return false;
    }
    program.Use();
    // Sets the program in use, hence the Use call before it; the value stays with the program, so
    // once is enough.
    glUniform1i(program.Uniform("uFrame"), 0);
    if (&program == &_edges) _edgesLast = _edges.Uniform("uLast");
    return true;
}

void PostPass::Release() {
    if (_vao) glDeleteVertexArrays(1, &_vao);
    _vao = 0;
    _edges.Release();
    _upscale.Release();
}

void PostPass::SmoothEdges(GLuint frame, int width, int height) {
    if (!Ready(_edges, "edges", PostShaders::Vertex, PostShaders::EdgesFragment)) return;
    _edges.Use();
    // Neighbour reads are clamped to this: a 1920 by 1080 frame gives (1919, 1079). texelFetch
    // outside the texture is undefined.
    glUniform2i(_edgesLast, width - 1, height - 1);
    DrawTriangle(frame, width, height);
}

void PostPass::Upscale(GLuint frame, int width, int height) {
    if (!Ready(_upscale, "upscale", PostShaders::UpscaleVertex, PostShaders::UpscaleFragment)) return;
    _upscale.Use();
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frame);
    glBindVertexArray(_vao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void PostPass::DrawTriangle(GLuint frame, int width, int height) {
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frame);
    glBindVertexArray(_vao);
    // Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3), so clipping leaves exactly the
    // viewport, with no diagonal seam.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace Platform
