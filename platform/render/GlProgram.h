#pragma once
// A linked GL shader program with its uniform locations looked up by name.
// Private to the render module (it includes GL).

#include <epoxy/gl.h>

#include <string>
#include <string_view>

namespace Platform {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with the driver's log in `error`.
    bool Build(std::string_view name, const char* vertexSource, const char* fragmentSource, std::string& error);
    void Release();

    GLuint Id() const { return _id; }
    void Use() const { glUseProgram(_id); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(_id, name); }

private:
    GLuint _id = 0;
};

}  // namespace Platform
