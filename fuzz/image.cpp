// Image bytes as a download or a file may bring them, through the texture decoder: an image or a
// clear "not an image", never a crash or an image whose pixels disagree with its size.
#include "engine/core/Debug.h"
#include "engine/render/Texture.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Debug::setEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto texture =
        engine::Texture::decode(std::span<const std::uint8_t>(data, size), "fuzz.png", &error);
    if (texture) {
        if (texture->width() <= 0 || texture->height() <= 0 ||
            texture->pixels().size() !=
                static_cast<std::size_t>(texture->width()) * static_cast<std::size_t>(texture->height()) * 4)
            __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap(); // a refusal without a reason
    }
    engine::Debug::clear();
    return 0;
}
