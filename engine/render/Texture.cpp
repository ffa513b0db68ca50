#include "engine/render/Texture.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

namespace engine {
namespace {
std::atomic<std::uint64_t> nextId{1};

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// A PNG's chunks each say how long they are, and the decoder grows its buffer to what they say before
// it reads them: a chunk claiming more bytes than the file holds would have it ask for gigabytes. Every
// chunk must fit inside the bytes given, up to IEND. Other formats pass unchanged.
bool pngChunksFit(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
        return true;
    std::size_t at = 8;
    while (bytes.size() - at >= 12) {
        const std::uint32_t length = bigEndian32(bytes.data() + at);
        if (length > bytes.size() - at - 12) return false;
        const bool end = std::equal(bytes.begin() + at + 4, bytes.begin() + at + 8, "IEND");
        at += 12 + std::size_t{length};
        if (end) return true;
    }
    return false;
}
// The pictures the game meets are PNGs and JPEGs (files of its own, posters from the web). The
// decoder's other readers (PNM, TGA, PSD, HDR, ...) are the least tested part of it — its PNM reader
// reads past its buffer on a 16-bit header that claims more pixels than it brings — so nothing
// else reaches them.
bool isPngOrJpeg(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= 8 && std::equal(std::begin(kPng), std::end(kPng), bytes.begin())) return true;
    return bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff;
}
} // namespace

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name)
    : width_(width), height_(height), pixels_(std::move(rgba)), name_(std::move(name)), id_(nextId++) {
    pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 0);
}

std::shared_ptr<Texture> Texture::load(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + file.string();
        return nullptr;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    return decode(bytes, file.filename().string(), error);
}

std::shared_ptr<Texture> Texture::decode(std::span<const std::uint8_t> bytes, std::string name,
                                         std::string* error) {
    int w = 0, h = 0, channels = 0;
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        if (error) *error = name + ": " + std::to_string(bytes.size()) + " bytes are too many for an image";
        return nullptr;
    }
    if (!isPngOrJpeg(bytes)) {
        if (error) *error = name + ": not an image (only PNG and JPEG pictures are read)";
        return nullptr;
    }
    if (!pngChunksFit(bytes)) {
        if (error) *error = name + ": not an image (a PNG chunk runs past the end of the file)";
        return nullptr;
    }
    // The header alone says how large the picture is; nothing is decoded until that is known to fit.
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels)) {
        if (error) *error = name + ": not an image (" + stbi_failure_reason() + ")";
        return nullptr;
    }
    if (w > kMaxSide || h > kMaxSide || std::int64_t{w} * std::int64_t{h} > kMaxPixels) {
        if (error)
            *error = name + ": the image is " + std::to_string(w) + " x " + std::to_string(h) +
                     " pixels, larger than the limit of " + std::to_string(kMaxSide) + " pixels a side and " +
                     std::to_string(kMaxPixels) + " pixels in all";
        return nullptr;
    }
    std::unique_ptr<stbi_uc, void (*)(void*)> data(
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4),
        stbi_image_free);
    if (!data) {
        if (error) *error = name + ": not an image (" + stbi_failure_reason() + ")";
        return nullptr;
    }
    // A header can pass the decoder with a side of nothing (a PNM's height read as 0).
    if (w <= 0 || h <= 0) {
        if (error) *error = name + ": not an image (it has no pixels)";
        return nullptr;
    }
    std::vector<std::uint8_t> rgba(data.get(), data.get() + static_cast<std::size_t>(w) *
                                                                static_cast<std::size_t>(h) * 4);
    return std::make_shared<Texture>(w, h, std::move(rgba), std::move(name));
}

std::shared_ptr<Texture> Texture::renderTarget(int width, int height, std::string name) {
    auto t = std::make_shared<Texture>(std::clamp(width, 1, kMaxSide), std::clamp(height, 1, kMaxSide),
                                       std::vector<std::uint8_t>{}, std::move(name));
    t->pixels_.clear();
    t->pixels_.shrink_to_fit();
    t->renderTarget_ = true;
    return t;
}

std::shared_ptr<Texture> Texture::solid(std::uint32_t rgba, std::string name) {
    std::vector<std::uint8_t> px = {static_cast<std::uint8_t>(rgba >> 24),
                                    static_cast<std::uint8_t>(rgba >> 16),
                                    static_cast<std::uint8_t>(rgba >> 8), static_cast<std::uint8_t>(rgba)};
    return std::make_shared<Texture>(1, 1, std::move(px), std::move(name));
}

std::shared_ptr<Texture> Texture::layered(const std::vector<std::shared_ptr<Texture>>& layers,
                                          std::string name, std::string* error) {
    if (layers.empty() || !layers.front()) {
        if (error) *error = name + ": a layered texture needs at least one picture";
        return nullptr;
    }
    const int w = layers.front()->width(), h = layers.front()->height();
    std::vector<std::uint8_t> rgba;
    rgba.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 * layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const Texture* t = layers[i].get();
        if (!t || t->width() != w || t->height() != h || t->isLayered() || t->pixels().empty()) {
            if (error)
                *error = name + ": layer " + std::to_string(i) + " (" + (t ? t->name() : "none") +
                         ") is not a " + std::to_string(w) + " x " + std::to_string(h) +
                         " picture like the first";
            return nullptr;
        }
        rgba.insert(rgba.end(), t->pixels().begin(), t->pixels().end());
    }
    auto out = std::make_shared<Texture>(w, h, std::vector<std::uint8_t>{}, std::move(name));
    out->pixels_ = std::move(rgba);
    out->layers_ = static_cast<int>(layers.size());
    out->repeat_ = true;
    return out;
}

} // namespace engine
