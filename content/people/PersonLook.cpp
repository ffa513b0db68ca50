/*
 * Draws a person's look from a seed and names the kinds. A first block of draws fills the fields
 * common to all kinds, then the switch replaces what the kind fixes or draws differently. All
 * draws advance one state, so adding, removing or reordering one changes the people that existing
 * seeds give.
 */
#include "content/people/PersonLook.h"

#include <cstddef>

namespace content::people {
namespace {

using glm::vec4;

// Its own little generator: a person's look must not depend on what else drew from the engine's random.
class Draw {
public:
    // The kind is mixed in so that one seed gives different draws for different kinds. Seed 0 with
    // the first kind starts at state 1.
    Draw(std::uint32_t seed, PersonKind kind)
        : state_(seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(kind) * 0xBF58476D1CE4E5B9ull +
                 1) {}
    // A SplitMix64 step. The top 24 bits are kept because a float holds them exactly, so the
    // result stays below 1 and is never rounded up to it.
    float unit() {
        state_ += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
    }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    // With six colours a draw of 0.5 gives index 3. The clamp keeps the index inside the table
    // whatever the float product rounds to. A changed table length shifts the picks of existing
    // seeds.
    template <std::size_t N> const vec4& pick(const vec4 (&from)[N]) {
        std::size_t i = static_cast<std::size_t>(unit() * static_cast<float>(N));
        return from[i < N ? i : N - 1];
    }
    // A colour a little lighter or darker, so two people in the same colour still differ.
    vec4 shade(const vec4& c, float by = 0.12f) {
        // One factor for all three channels keeps the hue: at 0.12, a channel of 0.5 lands between
        // 0.44 and 0.56.
        const float k = 1.0f + range(-by, by);
        return {c.r * k, c.g * k, c.b * k, 1.0f};
    }

private:
    std::uint64_t state_;
};

const vec4 kSkins[] = {{0.96f, 0.80f, 0.69f, 1}, {0.90f, 0.72f, 0.58f, 1}, {0.80f, 0.60f, 0.45f, 1},
                       {0.66f, 0.47f, 0.33f, 1}, {0.50f, 0.35f, 0.24f, 1}, {0.36f, 0.25f, 0.18f, 1}};
const vec4 kHairs[] = {{0.08f, 0.06f, 0.05f, 1}, {0.22f, 0.14f, 0.08f, 1}, {0.40f, 0.26f, 0.14f, 1},
                       {0.70f, 0.55f, 0.30f, 1}, {0.55f, 0.55f, 0.55f, 1}, {0.45f, 0.18f, 0.08f, 1}};
// No bright red among them: that is the player's jacket, which should stand out in a crowd.
const vec4 kCasualTops[] = {{0.48f, 0.16f, 0.24f, 1}, {0.22f, 0.45f, 0.75f, 1}, {0.95f, 0.85f, 0.35f, 1},
                            {0.30f, 0.60f, 0.35f, 1}, {0.92f, 0.92f, 0.90f, 1}, {0.55f, 0.35f, 0.60f, 1},
                            {0.95f, 0.55f, 0.25f, 1}, {0.40f, 0.75f, 0.78f, 1}, {0.85f, 0.50f, 0.60f, 1}};
// Entries 0 and 2 are also used by index in `make`, as are some skins, hairs and shoes, so
// reordering these tables changes the kinds with fixed clothes.
const vec4 kTrousers[] = {{0.20f, 0.28f, 0.45f, 1}, {0.62f, 0.55f, 0.40f, 1}, {0.15f, 0.15f, 0.16f, 1},
                          {0.42f, 0.42f, 0.44f, 1}, {0.30f, 0.38f, 0.60f, 1}, {0.35f, 0.28f, 0.22f, 1}};
const vec4 kShoes[] = {
    {0.10f, 0.09f, 0.09f, 1}, {0.90f, 0.90f, 0.88f, 1}, {0.35f, 0.22f, 0.14f, 1}, {0.55f, 0.10f, 0.10f, 1}};
const vec4 kDarkJackets[] = {
    {0.12f, 0.12f, 0.13f, 1}, {0.22f, 0.18f, 0.15f, 1}, {0.18f, 0.20f, 0.24f, 1}, {0.26f, 0.26f, 0.24f, 1}};
const vec4 kTankTops[] = {
    {0.92f, 0.92f, 0.90f, 1}, {0.12f, 0.12f, 0.12f, 1}, {0.50f, 0.50f, 0.50f, 1}, {0.20f, 0.34f, 0.52f, 1}};

} // namespace

const char* PersonLook::kindName(PersonKind kind) {
    switch (kind) {
    case PersonKind::Citizen:
        return "Citizen";
    case PersonKind::Brawler:
        return "Brawler";
    case PersonKind::Gunman:
        return "Gunman";
    case PersonKind::PathGunman:
        return "PathGunman";
    case PersonKind::Sentry:
        return "Sentry";
    case PersonKind::Police:
        return "Police";
    case PersonKind::Terrorist:
        return "Terrorist";
    case PersonKind::Player:
        return "Player";
    }
    // Reached only by a value outside the enum; with no default case, the compiler can warn about
    // a kind left out above.
    return "Person";
}

PersonLook PersonLook::make(PersonKind kind, std::uint32_t seed) {
    Draw d(seed, kind);
    PersonLook p;
    p.kind = kind;
    p.seed = seed;
    p.build.height = d.range(1.62f, 1.88f);
    p.build.build = d.range(0.88f, 1.12f);
    p.build.shoulders = d.range(0.92f, 1.08f);
    p.skin = d.shade(d.pick(kSkins), 0.05f);
    p.hands = p.skin;
    p.hairColour = d.pick(kHairs);
    p.shoes = d.pick(kShoes);
    p.trousers = d.shade(d.pick(kTrousers));
    // Drawn once here and compared with each kind's own limits. For a citizen 0.3 means short
    // hair, 0.7 long and 0.9 bald, so about 50, 35 and 15 percent.
    const float hairDraw = d.unit();
    switch (kind) {
    case PersonKind::Citizen:
        p.top = d.shade(d.pick(kCasualTops));
        p.sleeves = d.unit() < 0.6f ? Sleeves::Short : Sleeves::Long;
        p.hair = hairDraw < 0.5f ? HairStyle::Short : hairDraw < 0.85f ? HairStyle::Long : HairStyle::Bald;
        break;
    case PersonKind::Brawler:
        // Replaces the common build with a heavier one, using fresh draws.
        p.build.build = d.range(1.15f, 1.3f);
        p.build.shoulders = d.range(1.08f, 1.18f);
        p.build.height = d.range(1.74f, 1.9f);
        p.top = d.pick(kTankTops);
        p.sleeves = Sleeves::None;
        p.trousers = d.shade(kTrousers[2]);
        p.hair = hairDraw < 0.5f ? HairStyle::Bald : HairStyle::Short;
        break;
    case PersonKind::Gunman:
    case PersonKind::PathGunman:
    case PersonKind::Sentry:
        // Only the kinds that pick a jacket spend a draw on it; PathGunman has a fixed colour,
        // still shaded.
        p.top =
            d.shade(kind == PersonKind::PathGunman ? vec4(0.22f, 0.25f, 0.17f, 1.0f) : d.pick(kDarkJackets));
        p.sleeves = Sleeves::Long;
        p.trousers = d.shade(kind == PersonKind::Sentry ? kTrousers[2] : kTrousers[0]);
        p.shoes = kShoes[0];
        // The condition groups as (Sentry and below 0.4), so the other two kinds always get short
        // hair.
        p.hair = kind == PersonKind::Sentry && hairDraw < 0.4f ? HairStyle::Bald : HairStyle::Short;
        break;
    case PersonKind::Police:
        // The uniform is not shaded, so officers differ only in build, skin and hair colour.
        p.top = {0.16f, 0.26f, 0.55f, 1};
        p.trousers = {0.08f, 0.10f, 0.20f, 1};
        p.shoes = kShoes[0];
        p.sleeves = Sleeves::Long;
        p.hair = HairStyle::Cap;
        p.headwear = {0.08f, 0.10f, 0.22f, 1};
        p.badge = true;
        break;
    case PersonKind::Terrorist:
        p.top = d.shade(d.unit() < 0.5f ? vec4(0.10f, 0.10f, 0.10f, 1) : vec4(0.24f, 0.25f, 0.18f, 1), 0.06f);
        p.trousers = d.shade(kTrousers[2], 0.06f);
        p.shoes = kShoes[0];
        p.sleeves = Sleeves::Long;
        p.hair = HairStyle::Balaclava;
        p.headwear = {0.06f, 0.06f, 0.07f, 1};
        p.hands = {0.07f, 0.07f, 0.07f, 1};
        break;
    case PersonKind::Player:
        // Always the same man, so he stands out in any crowd: a red jacket, dark jeans, white trainers.
        p.build = {1.8f, 1.05f, 1.06f};
        // The common draws are overwritten, but `seed` is kept, so two players made from different
        // seeds look alike yet compare unequal.
        p.skin = kSkins[1];
        p.hands = p.skin;
        p.hairColour = kHairs[1];
        p.hair = HairStyle::Short;
        p.top = {0.78f, 0.12f, 0.10f, 1};
        p.trousers = {0.14f, 0.18f, 0.30f, 1};
        p.shoes = kShoes[1];
        p.sleeves = Sleeves::Long;
        break;
    }
    return p;
}

} // namespace content::people
