/*
 * Packs a frame's instance records into one GL buffer and points vertex attributes at a chosen run
 * of them. Each frame begin sizes the store, append copies runs in and returns where each starts,
 * and bind turns such an index into byte offsets. A vertex array also needs declare once, while it
 * is bound.
 */
#include "engine/render/detail/GlInstanceBuffer.h"

#include <cstddef>

namespace engine {

namespace {
constexpr GLuint kFirstAttribute = 4;
struct Attribute {
    GLint size;
    std::size_t offset;
};
// An attribute holds at most four floats, so the model matrix takes four entries. The order here
// sets the locations the shaders must use: model 4 to 7, normals 8 to 10, colour 11, emissive 12.
constexpr Attribute kAttributes[] = {
    {4, offsetof(InstanceData, model)},
    {4, offsetof(InstanceData, model) + sizeof(glm::vec4)},
    {4, offsetof(InstanceData, model) + 2 * sizeof(glm::vec4)},
    {4, offsetof(InstanceData, model) + 3 * sizeof(glm::vec4)},
    {3, offsetof(InstanceData, normal0)},
    {3, offsetof(InstanceData, normal1)},
    {3, offsetof(InstanceData, normal2)},
    {4, offsetof(InstanceData, colour)},
    {4, offsetof(InstanceData, emissive)},
};
} // namespace

GlInstanceBuffer::~GlInstanceBuffer() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
}

void GlInstanceBuffer::begin(std::size_t total) {
    if (!buffer_) glGenBuffers(1, &buffer_);
    // For the capacity below, 100 records give the minimum of 256, and 300 give 450.
    used_ = 0;
    // Grown with headroom, in steps, so a crowd that slowly grows does not reallocate every frame. The
    // store is handed back each frame (orphaned) so the driver need not wait on last frame's draws.
    if (total > capacity_) capacity_ = std::max<std::size_t>(total + total / 2, 256);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(InstanceData)), nullptr,
                 GL_STREAM_DRAW);
}

std::uint32_t GlInstanceBuffer::append(std::span<const InstanceData> records) {
    const auto first = static_cast<std::uint32_t>(used_);
    // A run that does not fit is not copied at all, so begin's total must cover all the frame's
    // appends.
    if (records.empty() || used_ + records.size() > capacity_) return first;
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(used_ * sizeof(InstanceData)),
                    static_cast<GLsizeiptr>(records.size_bytes()), records.data());
    used_ += records.size();
    return first;
}

// GL 3.3 draws cannot start at a given instance, so the pointers are moved instead.
void GlInstanceBuffer::bind(std::uint32_t first) const {
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    const std::size_t base = static_cast<std::size_t>(first) * sizeof(InstanceData);
    for (GLuint i = 0; i < std::size(kAttributes); ++i)
        glVertexAttribPointer(kFirstAttribute + i, kAttributes[i].size, GL_FLOAT, GL_FALSE,
                              sizeof(InstanceData),
                              reinterpret_cast<const void*>(base + kAttributes[i].offset));
}

void GlInstanceBuffer::declare() {
    for (GLuint i = 0; i < std::size(kAttributes); ++i) {
        glEnableVertexAttribArray(kFirstAttribute + i);
        glVertexAttribDivisor(kFirstAttribute + i, 1);
    }
}

} // namespace engine
