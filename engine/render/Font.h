#pragma once
// A TrueType font baked once into a glyph atlas, and the layout of text runs inside rectangles
// (alignment, line breaks, word wrap). All of it is CPU side; a backend draws the glyph quads.
#include "engine/render/Draw2D.h"
#include "engine/render/Texture.h"

#include <glm/vec2.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct GlyphQuad {
    glm::vec2 min{0.0f}, max{0.0f};                 // screen pixels, origin bottom-left
    glm::vec2 uvTopLeft{0.0f}, uvBottomRight{0.0f}; // atlas coordinates, rows from the top
};

struct TextLayout {
    std::vector<GlyphQuad> glyphs;
    std::vector<float> lineWidths; // one per laid-out line, after wrapping
};

class Font {
public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    static std::shared_ptr<Font> load(const std::filesystem::path& file, std::string* error = nullptr);
    // DejaVu Sans, loaded on first use and kept for the process; nullptr if the file is missing.
    static std::shared_ptr<Font> defaultFont();

    ~Font();
    TextLayout layout(const Text2D& text) const;
    // Width in pixels of one line of `text` at line height `size`.
    float measure(std::string_view text, float size) const;
    // White glyphs in the alpha channel.
    const std::shared_ptr<Texture>& atlas() const { return atlas_; }

    struct Impl;

private:
    explicit Font(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<Texture> atlas_;
};

} // namespace engine
