// Writes every shader the renderer compiles into a folder, once under the desktop GL 3.3 header and once
// under the GLES 3.0 one, named NAME.desktop.vert, NAME.es.frag, ..., for a GLSL validator to check.
#include "engine/render/ShaderSources.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_shaders OUTPUT_DIR\n";
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::cerr << "cannot make " << dir << ": " << ec.message() << "\n";
        return 1;
    }
    struct Flavour {
        const char* name;
        const char* header;
    };
    const Flavour flavours[] = {{"desktop", engine::ShaderSources::kDesktopHeader},
                                {"es", engine::ShaderSources::kEsHeader}};
    for (const engine::ShaderSource& s : engine::ShaderSources::all())
        for (const Flavour& f : flavours) {
            const auto file = dir / (std::string(s.name) + "." + f.name +
                                     (s.stage == engine::ShaderStage::Vertex ? ".vert" : ".frag"));
            std::ofstream out(file);
            out << f.header << s.body;
            if (!out) {
                std::cerr << "cannot write " << file << "\n";
                return 1;
            }
        }
    return 0;
}
