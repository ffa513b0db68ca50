#include "content/gallery/RagdollDummy.h"

#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "packages/character/Ragdoll.h"

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <map>

namespace content {

namespace {

struct BoneSpec {
    const char* name;
    const char* parent;
    glm::vec3 at;     // standing, for a person 1.75 m tall
    glm::vec3 size;   // the drawn box across the bone (its length comes from the child)
    const char* next; // the child the bone runs towards; null for the ends
};

// The person's left is -X, as it faces +Z.
constexpr BoneSpec kBones[] = {
    {"Hips", nullptr, {0, 0.95f, 0}, {0.3f, 0, 0.2f}, "Spine"},
    {"Spine", "Hips", {0, 1.05f, 0}, {0.24f, 0, 0.17f}, "Chest"},
    {"Chest", "Spine", {0, 1.25f, 0}, {0.32f, 0, 0.21f}, "Neck"},
    {"Neck", "Chest", {0, 1.5f, 0}, {0.09f, 0, 0.09f}, "Head"},
    {"Head", "Neck", {0, 1.6f, 0}, {0.17f, 0.23f, 0.2f}, nullptr},
    {"UpperArm.L", "Chest", {-0.21f, 1.45f, 0}, {0.09f, 0, 0.09f}, "LowerArm.L"},
    {"LowerArm.L", "UpperArm.L", {-0.23f, 1.17f, 0}, {0.075f, 0, 0.075f}, "Hand.L"},
    {"Hand.L", "LowerArm.L", {-0.24f, 0.92f, 0}, {0.09f, 0.17f, 0.05f}, nullptr},
    {"UpperArm.R", "Chest", {0.21f, 1.45f, 0}, {0.09f, 0, 0.09f}, "LowerArm.R"},
    {"LowerArm.R", "UpperArm.R", {0.23f, 1.17f, 0}, {0.075f, 0, 0.075f}, "Hand.R"},
    {"Hand.R", "LowerArm.R", {0.24f, 0.92f, 0}, {0.09f, 0.17f, 0.05f}, nullptr},
    {"UpperLeg.L", "Hips", {-0.1f, 0.92f, 0}, {0.14f, 0, 0.14f}, "LowerLeg.L"},
    {"LowerLeg.L", "UpperLeg.L", {-0.1f, 0.5f, 0}, {0.1f, 0, 0.1f}, "Foot.L"},
    {"Foot.L", "LowerLeg.L", {-0.1f, 0.08f, 0}, {0.1f, 0.08f, 0.24f}, nullptr},
    {"UpperLeg.R", "Hips", {0.1f, 0.92f, 0}, {0.14f, 0, 0.14f}, "LowerLeg.R"},
    {"LowerLeg.R", "UpperLeg.R", {0.1f, 0.5f, 0}, {0.1f, 0, 0.1f}, "Foot.R"},
    {"Foot.R", "LowerLeg.R", {0.1f, 0.08f, 0}, {0.1f, 0.08f, 0.24f}, nullptr},
};

const BoneSpec* specOf(const char* name) {
    for (const BoneSpec& b : kBones)
        if (std::string_view(b.name) == name) return &b;
    return nullptr;
}

// +Y along the bone, +Z as near the person's front as that allows.
glm::quat boneFrame(const glm::vec3& along) {
    const glm::vec3 y = glm::normalize(along);
    glm::vec3 z = glm::vec3(0, 0, 1) - y * y.z;
    z = glm::length(z) < 1e-3f ? glm::vec3(0, 1, 0) : glm::normalize(z);
    return glm::normalize(glm::quat_cast(glm::mat3(glm::cross(y, z), y, z)));
}

} // namespace

engine::GameObject* RagdollDummy::build(const std::string& name, const glm::vec3& position, float yawDegrees,
                                        const Options& options) {
    engine::GameObject* root = engine::GameObject::create(name);
    const float k = options.height / 1.75f;
    std::map<std::string, engine::Transform*> made;
    for (const BoneSpec& b : kBones) {
        engine::Transform* parent = b.parent ? made.at(b.parent) : &root->transform();
        engine::GameObject* bone = engine::GameObject::create(b.name, parent);
        const glm::vec3 at = b.at * k;
        const glm::vec3 along = b.next ? specOf(b.next)->at * k - at : glm::vec3(0, b.size.y * k, 0);
        // Ends keep their parent's way; feet lie along the ground, so their box is drawn forwards.
        const glm::quat rot = b.next ? boneFrame(along) : parent->rotation();
        bone->transform().setPosition(at);
        bone->transform().setRotation(rot);
        made[b.name] = &bone->transform();
        if (!options.meshes) continue;
        auto* shape = engine::GameObject::create("Shape", &bone->transform());
        const float length = b.next ? glm::length(along) : b.size.y * k;
        glm::vec3 size(b.size.x * k, length, b.size.z * k);
        glm::vec3 centre(0, length * 0.5f, 0);
        if (std::string_view(b.name).starts_with("Foot")) {
            // The shin's frame points down: the sole is further along +Y, the toes towards +Z.
            size = glm::vec3(b.size.x, b.size.y, b.size.z) * k;
            centre = glm::vec3(0, 0.04f * k, 0.06f * k);
        }
        shape->transform().setLocalPosition(centre);
        shape->transform().setLocalScale(size);
        auto* r = shape->addComponent<engine::MeshRenderer>();
        r->mesh = engine::Mesh::box();
        r->colour = std::string_view(b.name) == "Head" ? glm::vec4(0.9f, 0.75f, 0.6f, 1.0f) : options.colour;
    }
    root->addComponent<packages::Ragdoll>();
    root->transform().setPosition(position);
    root->transform().setRotation(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
    return root;
}

} // namespace content
