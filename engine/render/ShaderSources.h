#pragma once
// The GLSL bodies the renderer draws with. The same bodies build for desktop GL 3.3 and for GLES 3.0
// (phones); only the header put in front of them differs. Public so that the build can check both.
#include <span>

namespace engine {

enum class ShaderStage { Vertex, Fragment };

struct ShaderSource {
    const char* name;
    ShaderStage stage;
    const char* body;
};

struct ShaderSources {
    static constexpr const char* kDesktopHeader = "#version 330 core\n";
    static constexpr const char* kEsHeader = "#version 300 es\n"
                                             "precision highp float;\n"
                                             "precision highp int;\n"
                                             "precision highp sampler2DArrayShadow;\n";
    // Every shader the renderer compiles.
    static std::span<const ShaderSource> all();
    // The body called `name` at `stage`; nullptr when there is none.
    static const char* find(const char* name, ShaderStage stage);
};

} // namespace engine
