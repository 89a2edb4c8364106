#pragma once
// The edge smoothing pass: a cheaper stand-in for multisampling on software GL.
// Reads a colour texture and writes the smoothed picture into the bound
// framebuffer. Private to the render module.

#include <string>

#include "platform/render/GlProgram.h"

namespace Platform {

class EdgePass {
public:
    bool Initialise(std::string& error);
    void Release();
    // Draws `width` x `height` pixels into the bound framebuffer from `frame`.
    void Draw(GLuint frame, int width, int height);

private:
    GlProgram _program;
    GLint _last = -1;
    GLuint _vao = 0;
};

}  // namespace Platform
