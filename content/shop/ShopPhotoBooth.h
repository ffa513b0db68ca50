#pragma once
// Pictures of the shop's weapon models for the ammunition cards: each model on a small backdrop of its
// own, far from everything else, seen by a camera that draws into a texture.
#include <glm/vec3.hpp>

#include <memory>

namespace engine {
class Texture;
class Transform;
} // namespace engine

namespace content {

class ShopPhotoBooth {
public:
    // The picture of shop entry `entry` (ShopLooks' numbering), the booth built under `parent` at
    // `where`. `still`: taken on the first frame, after which the booth switches itself off; otherwise
    // it keeps turning the model, and the picture with it. The camera stands on the side the scene's
    // light comes from (`lightDirection`, the way it travels), so the model is seen lit.
    static std::shared_ptr<engine::Texture> photograph(engine::Transform& parent, int entry, glm::vec3 where,
                                                       bool still, glm::vec3 lightDirection);

    static constexpr int kWidth = 320;
    static constexpr int kHeight = 160;
};

} // namespace content
