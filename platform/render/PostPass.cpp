#include "platform/render/PostPass.h"

#include "platform/render/PostShaders.h"

namespace Platform {

bool PostPass::Initialise(std::string& error) {
    if (!_edges.Build("edges", PostShaders::Vertex, PostShaders::EdgesFragment, error)) return false;
    if (!_upscale.Build("upscale", PostShaders::UpscaleVertex, PostShaders::UpscaleFragment, error)) return false;
    for (const GlProgram* program : {&_edges, &_upscale}) {
        program->Use();
        glUniform1i(program->Uniform("uFrame"), 0);
    }
    _edgesLast = _edges.Uniform("uLast");
    glUseProgram(0);
    glGenVertexArrays(1, &_vao);
    return true;
}

void PostPass::Release() {
    if (_vao) glDeleteVertexArrays(1, &_vao);
    _vao = 0;
    _edges.Release();
    _upscale.Release();
}

void PostPass::SmoothEdges(GLuint frame, int width, int height) {
    _edges.Use();
    glUniform2i(_edgesLast, width - 1, height - 1);
    DrawTriangle(frame, width, height);
}

void PostPass::Upscale(GLuint frame, int width, int height) {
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
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace Platform
