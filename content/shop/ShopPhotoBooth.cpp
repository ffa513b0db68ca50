/*
 * Builds a small set in the world, with wall, model and camera, and returns the texture that the
 * camera draws into. The texture is handed back before anything has been drawn, so its content
 * appears once the camera has rendered. Everything is placed along the horizontal direction
 * towards the light: the camera on the lit side, the wall behind the model.
 */
#include "content/shop/ShopPhotoBooth.h"

#include "content/shop/ShopLooks.h"
#include "content/shop/ShopSnapshot.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "game/frontend/Rotate.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <string>

namespace content {

using engine::GameObject;
using glm::vec3;

std::shared_ptr<engine::Texture> ShopPhotoBooth::photograph(engine::Transform& parent, int entry, vec3 where,
                                                            bool still, vec3 lightDirection) {
    // Reverses the light's travel and drops its height. Light travelling {0.6, -0.5, -0.8} gives
    // {-0.6, 0, 0.8} and a facing of about -37 degrees. Light from straight overhead leaves no
    // horizontal part to normalize, hence the +z fallback.
    vec3 toLight{-lightDirection.x, 0.0f, -lightDirection.z};
    toLight = glm::length(toLight) > 1e-3f ? glm::normalize(toLight) : vec3(0.0f, 0.0f, 1.0f);
    const float facing = glm::degrees(std::atan2(toLight.x, toLight.z));
    GameObject* booth = GameObject::create("PhotoBooth " + std::to_string(entry), &parent);
    // World position, so the booth lands at `where` even if the parent is moved; lookAt below aims
    // at the same point.
    booth->transform().setPosition(where);
    engine::Transform& b = booth->transform();

    GameObject* back = GameObject::create("Backdrop", &b);
    back->transform().setLocalPosition(-toLight * 1.2f);
    back->transform().setLocalEulerAngles({0.0f, facing, 0.0f});
    auto* wall = back->addComponent<engine::MeshRenderer>();
    wall->mesh = engine::Mesh::box({6.0f, 4.0f, 0.1f});
    wall->colour = {0.20f, 0.22f, 0.29f, 1.0f};
    wall->castShadows = false;

    GameObject* turn = GameObject::create("Turn", &b);
    // A still model is turned 20 degrees off side-on to show some depth; a turning one needs no
    // fixed angle.
    turn->transform().setLocalEulerAngles({0.0f, facing + (still ? -20.0f : 0.0f), 0.0f});
    if (!still) turn->addComponent<game::Rotate>()->Y = 30.0f;
    GameObject* model = ShopLooks::weaponModel(entry, turn->transform(), entry == 1 ? 0.55f : 1.0f);
    model->transform().setLocalEulerAngles({0.0f, 0.0f, 8.0f});

    auto picture = engine::Texture::renderTarget(kWidth, kHeight, "shop picture " + std::to_string(entry));
    GameObject* eye = GameObject::create("Camera", &b);
    eye->transform().setLocalPosition(toLight * 2.0f + vec3(0.0f, 0.25f, 0.0f));
    eye->transform().lookAt(where);
    auto* camera = eye->addComponent<engine::Camera>();
    camera->targetTexture = picture;
    camera->fieldOfView = 24.0f;
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 10.0f;
    // Same colour as the wall, so any view past its edges blends in.
    camera->clearColour = {0.20f, 0.22f, 0.29f, 1.0f};
    camera->countsForVisibility = false;
    if (still) booth->addComponent<ShopSnapshot>()->camera = camera;
    return picture;
}

} // namespace content
