/*
 * Compiles a named pair of shader bodies and links them into a program. build lets go of the old
 * program first and stores the new id only after a successful link, so id_ is 0 after a failure. A
 * GL context must be current throughout.
 */
#include "engine/render/detail/GlProgram.h"

#include "engine/render/ShaderSources.h"

namespace engine {
namespace {

GLuint compile(GLenum type, const char* name, const char* body, std::string* error) {
    const GLuint s = glCreateShader(type);
    // GL joins the two strings; the header goes first because GLSL wants its version line ahead of
    // any code.
    const char* parts[2] = {kGlesBuild ? ShaderSources::kEsHeader : ShaderSources::kDesktopHeader, body};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        if (error) *error = std::string("shader ") + name + ": " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

} // namespace

bool GlProgram::build(const char* name, std::string* error) {
    release();
    const char* vs = ShaderSources::find(name, ShaderStage::Vertex);
    const char* fs = ShaderSources::find(name, ShaderStage::Fragment);
    if (!vs || !fs) {
        if (error) *error = std::string("no shader called ") + name;
        return false;
    }
    const GLuint v = compile(GL_VERTEX_SHADER, name, vs, error);
    // The fragment stage is skipped when the vertex stage failed, so the first error message
    // survives and testing f covers both.
    const GLuint f = v ? compile(GL_FRAGMENT_SHADER, name, fs, error) : 0;
    if (!f) {
        if (v) glDeleteShader(v);
        return false;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked here; GL frees them along with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        if (error) *error = std::string("program ") + name + ": " + log;
        glDeleteProgram(p);
        return false;
    }
    id_ = p;
    return true;
}

void GlProgram::release() {
    if (id_) glDeleteProgram(id_);
    // With the id at 0, a second release does nothing.
    id_ = 0;
}

} // namespace engine
