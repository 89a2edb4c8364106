#pragma once
// The full-screen passes after the 3D pass, each from a colour texture into the
// bound framebuffer: edge smoothing (a cheaper stand-in for multisampling on
// software GL) and filtering a smaller 3D frame up to the window's size.
// Private to the render module.

#include <string>

#include "platform/render/GlProgram.h"

namespace Platform {

class PostPass {
public:
    bool Initialise(std::string& error);
    void Release();
    // `frame` is as large as the output, `width` x `height` pixels.
    void SmoothEdges(GLuint frame, int width, int height);
    // `frame` is smaller than the output (or as large, for a plain copy); its
    // texture's filter says how it is stretched.
    void Upscale(GLuint frame, int width, int height);

private:
    void DrawTriangle(GLuint frame, int width, int height);
    bool Ready(GlProgram& program, const char* name, const char* vertex, const char* fragment);

    GlProgram _edges, _upscale;
    GLint _edgesLast = -1;
    GLuint _vao = 0;
    bool _failed = false;  // a program did not build: one error, then no more tries
};

}  // namespace Platform
