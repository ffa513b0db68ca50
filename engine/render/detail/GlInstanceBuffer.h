#pragma once
// The frame's per-instance records on the GPU: every pass's lists go into one buffer, which keeps its
// storage from frame to frame and only grows.
#include "engine/render/DrawList.h"
#include "engine/render/detail/GlProgram.h"

#include <cstdint>
#include <span>

namespace engine {

class GlInstanceBuffer {
public:
    GlInstanceBuffer() = default;
    GlInstanceBuffer(const GlInstanceBuffer&) = delete;
    GlInstanceBuffer& operator=(const GlInstanceBuffer&) = delete;
    ~GlInstanceBuffer();

    // Starts the frame with room for `total` records; the old contents are let go.
    void begin(std::size_t total);
    // Appends records; returns the index of the first.
    std::uint32_t append(std::span<const InstanceData> records);
    // Points the bound vertex array's instance attributes at record `first` onwards.
    void bind(std::uint32_t first) const;
    // Marks the instance attributes of the bound vertex array as advancing once per instance.
    static void declare();

private:
    GLuint buffer_ = 0;
    std::size_t capacity_ = 0, used_ = 0;
};

} // namespace engine
