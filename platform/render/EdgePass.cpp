/*
 * Draws three vertices over the viewport with one program that samples the frame on texture unit
 * 0. Initialise must have succeeded before Draw, and Draw leaves depth test, blending and culling
 * off.
 */
#include "platform/render/EdgePass.h"

#include "platform/render/EdgeShaders.h"

namespace Platform {

bool EdgePass::Initialise(std::string& error) {
    if (!_program.Build("edges", EdgeShaders::Vertex, EdgeShaders::Fragment, error)) return false;
    _program.Use();
    glUniform1i(_program.Uniform("uFrame"), 0);
    _last = _program.Uniform("uLast");
    glUseProgram(0);
    // Core profile GL draws nothing without a bound vertex array, even when it holds no
    // attributes.
    glGenVertexArrays(1, &_vao);
    return true;
}

void EdgePass::Release() {
    if (_vao) glDeleteVertexArrays(1, &_vao);
    _vao = 0;
    _program.Release();
}

void EdgePass::Draw(GLuint frame, int width, int height) {
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    _program.Use();
    // The last texel's coordinates: 1919 and 1079 for a 1920 x 1080 frame.
    glUniform2i(_last, width - 1, height - 1);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frame);
    glBindVertexArray(_vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace Platform
