/*
 * Bakes a fixed set of glyphs from a TrueType file into one texture with stb_truetype, then turns
 * text into quads that sample it. Loading does all the font work once; measuring and layout
 * afterwards only read the glyph table, scaling its numbers from the baked height to the size
 * asked for. Both decode UTF-8 first, so everything past that point works on whole code points.
 */
#include "engine/render/Font.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

namespace engine {
namespace {

constexpr int kAtlasSize = 1024;
// Every metric in the glyph table is for this height, so users scale by size / 48: text of size 24
// uses 0.5.
constexpr float kBakeHeight = 48.0f; // ascent to descent, in atlas pixels

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte's top bits give the sequence length; a stray continuation byte matches
        // none of them and gives 0.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
            out.push_back(U'?'); // a broken sequence shows as one unknown glyph
            ++i;
            continue;
        }
        // Keeps the lead byte's payload, then each further byte adds six bits: E2 80 93 goes 0x2,
        // 0x80, 0x2013.
        char32_t cp = len == 1 ? c : (c & (0xFF >> (len + 1)));
        for (int k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

} // namespace

struct Font::Impl {
    // `info` points into these bytes, so they must stay in place for as long as it is used.
    std::vector<unsigned char> file;
    stbtt_fontinfo info{};
    float ascent = 0.0f; // atlas pixels above the baseline
    std::map<char32_t, stbtt_packedchar> glyphs;

    // Characters outside the baked set fall back to '?', so they still take up room in a line.
    const stbtt_packedchar* glyph(char32_t c) const {
        auto it = glyphs.find(c);
        if (it == glyphs.end()) it = glyphs.find(U'?');
        return it == glyphs.end() ? nullptr : &it->second;
    }
    float advance(char32_t c, float scale) const {
        const auto* g = glyph(c);
        return g ? g->xadvance * scale : 0.0f;
    }
    // A plain sum of advances without kerning, which is why `layout` may add the widths of a line
    // and a word instead of measuring them joined.
    float width(std::u32string_view s, float scale) const {
        float w = 0.0f;
        for (char32_t c : s)
            w += advance(c, scale);
        return w;
    }
};

Font::Font(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

// Returns null on failure, with the reason in `error` if one was passed; a font is only made once
// every step has succeeded.
std::shared_ptr<Font> Font::load(const std::filesystem::path& path, std::string* error) {
    auto impl = std::make_unique<Impl>();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read font " + path.string();
        return nullptr;
    }
    impl->file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!stbtt_InitFont(&impl->info, impl->file.data(), stbtt_GetFontOffsetForIndex(impl->file.data(), 0))) {
        if (error) *error = path.string() + " is not a TrueType font";
        return nullptr;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl->info, &ascent, &descent, &gap);
    // Font units become atlas pixels here; `layout` scales this again to find the baseline under a
    // line's top.
    impl->ascent = static_cast<float>(ascent) * stbtt_ScaleForPixelHeight(&impl->info, kBakeHeight);

    // Latin-1 and the punctuation game texts use beyond it.
    std::vector<int> codepoints;
    for (int c = 32; c < 127; ++c)
        codepoints.push_back(c);
    for (int c = 160; c < 256; ++c)
        codepoints.push_back(c);
    for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122})
        codepoints.push_back(c);
    // `range` holds raw pointers into this vector and `codepoints`, so neither may be resized
    // before packing ends. Results come back in the order of `codepoints`.
    std::vector<stbtt_packedchar> packed(codepoints.size());
    stbtt_pack_range range{};
    range.font_size = kBakeHeight;
    range.array_of_unicode_codepoints = codepoints.data();
    range.num_chars = static_cast<int>(codepoints.size());
    range.chardata_for_range = packed.data();

    std::vector<unsigned char> alpha(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    stbtt_pack_context pack{};
    // The 1 is the padding in pixels between glyphs, which keeps neighbours from bleeding in when
    // the texture is filtered.
    if (!stbtt_PackBegin(&pack, alpha.data(), kAtlasSize, kAtlasSize, 0, 1, nullptr)) {
        if (error) *error = "cannot start packing the glyph atlas";
        return nullptr;
    }
    const int ok = stbtt_PackFontRanges(&pack, impl->file.data(), 0, &range, 1);
    // Ends before the result is checked, so the packer's memory is released on failure too.
    stbtt_PackEnd(&pack);
    if (!ok) {
        if (error) *error = "the glyphs of " + path.string() + " do not fit the atlas";
        return nullptr;
    }
    for (std::size_t i = 0; i < codepoints.size(); ++i)
        impl->glyphs[static_cast<char32_t>(codepoints[i])] = packed[i];

    std::vector<std::uint8_t> rgba(alpha.size() * 4);
    // White everywhere with the coverage in alpha, so multiplying by a colour tints a glyph
    // without darkening its edges.
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
        rgba[i * 4 + 3] = alpha[i];
    }
    auto font = std::shared_ptr<Font>(new Font(std::move(impl)));
    font->atlas_ =
        std::make_shared<Texture>(kAtlasSize, kAtlasSize, std::move(rgba), path.filename().string());
    return font;
}

std::shared_ptr<Font> Font::defaultFont() {
    static std::once_flag once;
    static std::shared_ptr<Font> font;
    // Runs once even when threads race here. A load that returned null is not tried again, so
    // later calls return null as well.
    std::call_once(once, [] { font = load(kDefaultPath); });
    return font;
}

// Treats the text as a single line; only `layout` breaks lines.
float Font::measure(std::string_view text, float size) const {
    return impl_->width(decodeUtf8(text), size / kBakeHeight);
}

TextLayout Font::layout(const Text2D& t) const {
    TextLayout out;
    const float scale = t.size / kBakeHeight;
    const float maxWidth = t.max.x - t.min.x;

    // Break into lines: at '\n' always, and between words when wrapping and a line would overflow.
    std::vector<std::u32string> lines;
    const std::u32string all = decodeUtf8(t.text);
    std::size_t start = 0;
    // `<=` lets an empty text, or the end after a last '\n', still produce an empty line: "a\n"
    // gives two lines.
    while (start <= all.size()) {
        std::size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        std::u32string_view para(all.data() + start, end - start);
        if (!t.wrap || maxWidth <= 0.0f || impl_->width(para, scale) <= maxWidth) {
            lines.emplace_back(para);
        } else {
            std::u32string line;
            std::size_t i = 0;
            while (i < para.size()) {
                std::size_t j = i;
                while (j < para.size() && para[j] == U' ')
                    ++j;
                while (j < para.size() && para[j] != U' ')
                    ++j;
                // A word carries the spaces before it, so "aa bb" splits into "aa" and " bb";
                // those spaces are dropped if the word starts a new line after a break.
                std::u32string_view word = para.substr(i, j - i);
                // A word wider than the rectangle is not split: on an empty line it is placed
                // anyway and sticks out.
                if (!line.empty() && impl_->width(line, scale) + impl_->width(word, scale) > maxWidth) {
                    lines.push_back(line);
                    line.clear();
                    while (!word.empty() && word.front() == U' ')
                        word.remove_prefix(1);
                }
                line += word;
                i = j;
            }
            lines.push_back(line);
        }
        start = end + 1;
    }

    // Y grows upwards, so `top` is the upper edge of the first line. Two lines of 20 centred in 0
    // to 100 give total 40 and top 70.
    const float total = static_cast<float>(lines.size()) * t.size;
    float top = t.max.y;
    if (t.vertical == TextAlign::Middle)
        top = (t.min.y + t.max.y + total) * 0.5f;
    else if (t.vertical == TextAlign::End)
        top = t.min.y + total;
    const float atlas = static_cast<float>(kAtlasSize);

    for (std::size_t li = 0; li < lines.size(); ++li) {
        const float w = impl_->width(lines[li], scale);
        out.lineWidths.push_back(w);
        float x = t.min.x;
        if (t.horizontal == TextAlign::Middle)
            x = (t.min.x + t.max.x - w) * 0.5f;
        else if (t.horizontal == TextAlign::End)
            x = t.max.x - w;
        const float baseline = top - static_cast<float>(li) * t.size - impl_->ascent * scale;
        for (char32_t c : lines[li]) {
            const auto* g = impl_->glyph(c);
            if (!g) continue;
            // A glyph with an empty box, such as a space, adds no quad but still moves `x` on.
            if (g->x1 > g->x0 && g->y1 > g->y0) {
                GlyphQuad q;
                // The packed offsets grow downwards from the baseline, so they are subtracted and
                // swap roles: `yoff2` gives the bottom, `yoff` the top. With baseline 100, scale
                // 0.5 and `yoff` -30, the top is at 115.
                q.min = {x + g->xoff * scale, baseline - g->yoff2 * scale};
                q.max = {x + g->xoff2 * scale, baseline - g->yoff * scale};
                // Atlas rows count from the top, so this corner belongs to `min.x` and `max.y` of
                // the quad.
                q.uvTopLeft = {g->x0 / atlas, g->y0 / atlas};
                q.uvBottomRight = {g->x1 / atlas, g->y1 / atlas};
                out.glyphs.push_back(q);
            }
            x += g->xadvance * scale;
        }
    }
    return out;
}

} // namespace engine
