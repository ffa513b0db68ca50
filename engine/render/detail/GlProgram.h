#pragma once
// A linked GL program built from the renderer's shader bodies under the header of the GL in use, and
// the GL headers every part of the OpenGL device includes.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

namespace engine {

// The shader bodies are shared by desktop GL 3.3 and GLES 3.0; only the header differs.
#ifdef DOWNTOWN_GLES
inline constexpr bool kGlesBuild = true;
#else
inline constexpr bool kGlesBuild = false;
#endif

class GlProgram {
public:
    GlProgram() = default;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    ~GlProgram() { release(); }

    // Builds the named program of ShaderSources; false (and `error`) when it does not compile or link.
    bool build(const char* name, std::string* error);
    void release();
    GLuint id() const { return id_; }
    GLint at(const char* uniform) const { return glGetUniformLocation(id_, uniform); }

private:
    GLuint id_ = 0;
};

} // namespace engine
