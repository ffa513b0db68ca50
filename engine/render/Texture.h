#pragma once
// An image the game shows: loaded from a file, downloaded, or made in code. Pixels stay on the CPU
// side (so headless runs and tests see them); a render backend uploads them on first use.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Texture {
public:
    // Tightly packed RGBA8 rows, top row first.
    Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name = {});

    // The largest image decoded. Dimensions are read from the header first, so a small file claiming a
    // huge picture is refused before any pixel memory is taken. A side of 4096 is what the GL drivers
    // the game meets all upload; the pixel count, 8 Mi (32 MiB as RGBA, about three times that at the
    // decoder's peak), still admits a 4K screen's worth (3840 x 2160) in one picture.
    static constexpr int kMaxSide = 4096;
    static constexpr std::int64_t kMaxPixels = std::int64_t{8} * 1024 * 1024;

    // PNG, JPEG, ... from a file or from bytes in memory; nullptr (and `error`) when they are not an image
    // or a larger one than the limits above.
    static std::shared_ptr<Texture> load(const std::filesystem::path& file, std::string* error = nullptr);
    static std::shared_ptr<Texture> decode(std::span<const std::uint8_t> bytes, std::string name,
                                           std::string* error = nullptr);
    static std::shared_ptr<Texture> solid(std::uint32_t rgba, std::string name = "solid");
    // Pictures of one size stacked into one texture, each mesh vertex choosing its layer
    // (Mesh::layers): materials whose pictures share a size draw as one, so their geometry merges into
    // one draw. It repeats past the 0..1 range. nullptr (and `error`) when there are none, or they
    // differ in size.
    static std::shared_ptr<Texture> layered(const std::vector<std::shared_ptr<Texture>>& layers,
                                            std::string name, std::string* error = nullptr);
    // A picture a camera draws into on the GPU (Camera::targetTexture) and a RawImage or material shows.
    // It has no pixels on the CPU side; headless it stays empty.
    static std::shared_ptr<Texture> renderTarget(int width, int height, std::string name = "render target");
    bool isRenderTarget() const { return renderTarget_; }
    // Tiled past the 0..1 range (a facade's window rows), instead of holding the edge texel (UI).
    bool repeats() const { return repeat_; }
    void setRepeats(bool r) { repeat_ = r; }

    // One layer's size.
    int width() const { return width_; }
    int height() const { return height_; }
    // The layers of a layered texture; 0 for a plain one.
    int layers() const { return layers_; }
    bool isLayered() const { return layers_ > 0; }
    const std::string& name() const { return name_; }
    // A layered texture's layers one after another.
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Unique for the process's life; render backends key their uploads by it.
    std::uint64_t id() const { return id_; }

private:
    int width_, height_;
    int layers_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::string name_;
    std::uint64_t id_;
    bool renderTarget_ = false;
    bool repeat_ = false;
};

} // namespace engine
