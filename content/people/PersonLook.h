#pragma once
// How one person looks: build, skin, hair and clothes, drawn from a seed for the kind of person, so the
// same seed always makes the same person and a crowd of citizens never looks cloned.
#include "packages/character/HumanoidSkeleton.h"

#include <glm/vec4.hpp>

#include <cstdint>

namespace content::people {

enum class PersonKind { Citizen, Brawler, Gunman, PathGunman, Sentry, Police, Terrorist, Player };
inline constexpr int kPersonKindCount = 8;

enum class HairStyle { Bald, Short, Long, Cap, Balaclava };
enum class Sleeves { None, Short, Long }; // a tank top, a T-shirt, a jacket or a uniform

struct PersonLook {
    PersonKind kind = PersonKind::Citizen;
    std::uint32_t seed = 0;
    packages::HumanoidBuild build;
    HairStyle hair = HairStyle::Short;
    Sleeves sleeves = Sleeves::Short;
    bool badge = false;
    glm::vec4 skin{1.0f}, hairColour{1.0f}, top{1.0f}, trousers{1.0f}, shoes{1.0f}, hands{1.0f},
        headwear{1.0f};

    static PersonLook make(PersonKind kind, std::uint32_t seed);
    static const char* kindName(PersonKind kind);

    bool operator==(const PersonLook&) const = default;
};

} // namespace content::people
