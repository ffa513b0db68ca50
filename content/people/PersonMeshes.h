#pragma once
// The unit meshes every person shares, one per part and variant: a person's bone carries a child that
// scales one of these to its own sizes and gives it its colour, so a crowd draws as a few instanced
// batches. Units: across and deep in the bone's radius, along in its length (see PersonBody).
#include <memory>

namespace engine {
class Mesh;
}

namespace content::people {

enum class PersonPart {
    Pelvis,
    Abdomen,
    Chest,
    Neck,
    Head,
    UpperArm,
    LowerArm,
    Hand,
    UpperLeg,
    LowerLeg,
    Shoe,
    HairShort,
    HairLong,
    Cap,
    Balaclava,
    Badge,
};
inline constexpr int kPersonPartCount = 16;

class PersonMeshes {
public:
    static const PersonMeshes& shared();
    const std::shared_ptr<engine::Mesh>& mesh(PersonPart part) const {
        return meshes_[static_cast<int>(part)];
    }

private:
    PersonMeshes();
    std::shared_ptr<engine::Mesh> meshes_[kPersonPartCount];
};

} // namespace content::people
