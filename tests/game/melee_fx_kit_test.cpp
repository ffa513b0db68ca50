// The stock melee hit sounds: short, falling away, each its own; and a hit box given one plays it from
// its own source when its blow lands on a person.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderService.h"
#include "game/characters/ActionTrigger.h"
#include "game/combat/ChangeGun.h"
#include "game/combat/CrossIndication.h"
#include "game/combat/MeleeFXKit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace {

using engine::GameObject;
using game::MeleeFXKit;

// Largest absolute sample of channel 0 in the half-open range [from, to), cut off at the clip's
// end. An empty range gives 0.
float peak(const engine::AudioClip& clip, std::size_t from, std::size_t to) {
    float p = 0.0f;
    for (std::size_t i = from; i < to && i < clip.frameCount(); ++i)
        p = std::max(p, std::abs(clip.sample(i, 0)));
    return p;
}

// Counts neighbouring samples that lie on opposite sides of zero. Zero counts as non-negative, so
// 0.2, 0, -0.1 is one change, not two.
int signChanges(const engine::AudioClip& clip) {
    int n = 0;
    for (std::size_t i = 1; i < clip.frameCount(); ++i)
        n += (clip.sample(i - 1, 0) < 0.0f) != (clip.sample(i, 0) < 0.0f) ? 1 : 0;
    return n;
}

TEST(MeleeFXKit, EachBlowHasAShortSoundThatFallsAway) {
    const engine::AudioClipPtr sounds[] = {MeleeFXKit::punchSound(), MeleeFXKit::kickSound(),
                                           MeleeFXKit::knifeSound()};
    for (const auto& s : sounds) {
        ASSERT_TRUE(s);
        EXPECT_GT(s->length(), 0.05f) << s->name();
        EXPECT_LT(s->length(), 0.4f) << s->name() << ": a hit, not a tune";
        const std::size_t n = s->frameCount();
        // The first quarter has to be audible and the last quarter must stay under half its peak:
        // a clip that opens at 0.8 may end with nothing above 0.4.
        EXPECT_GT(peak(*s, 0, n / 4), 0.2f) << s->name();
        EXPECT_LE(peak(*s, 0, n), 1.0f) << s->name() << ": no clipping";
        EXPECT_LT(peak(*s, 3 * n / 4, n), peak(*s, 0, n / 4) * 0.5f) << s->name() << ": it dies away";
    }
    EXPECT_NE(sounds[0]->name(), sounds[1]->name());
    EXPECT_NE(sounds[1]->name(), sounds[2]->name());
    // This compares the handles and not the samples, so a second clip with equal contents would
    // fail.
    EXPECT_EQ(MeleeFXKit::punchSound(), sounds[0]) << "made once";
    // Changes are divided by the length because the clips may differ in duration; the rate per
    // second is what makes a sound bright, not the total.
    EXPECT_GT(signChanges(*sounds[2]) / sounds[2]->length(),
              2.0f * signChanges(*sounds[1]) / sounds[1]->length())
        << "the blade's cut is brighter than the kick's thud";
}

TEST(MeleeFXKit, AHitBoxPlaysItsSoundWhenTheBlowLands) {
    engine::Engine engine;
    engine::RenderService::installHeadless(engine, 1280, 720);
    // Both flags are static and outlive the engine, so they are cleared before the blow and again
    // at the end, or one test's hit would leak into the next.
    game::CrossIndication::target = false;
    game::ChangeGun::isAction = false;

    GameObject* hand = GameObject::create("HandCollider");
    auto* box = hand->addComponent<engine::CapsuleCollider>();
    box->setIsTrigger(true);
    box->setRadius(0.15f);
    box->setHeight(0.5f);
    hand->addComponent<engine::Rigidbody>()->setIsKinematic(true);
    auto* trigger = hand->addComponent<game::ActionTrigger>();
    // Equipping gives the trigger its clip at once, but the source holds it only after the first
    // frame, when the hit box starts. The checks on either side of that frame follow this order.
    MeleeFXKit::equip(*hand, MeleeFXKit::punchSound());
    EXPECT_EQ(trigger->audioClip, MeleeFXKit::punchSound());
    auto* source = hand->getComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->playOnAwake);
    engine.frame(1.0f / 60.0f);
    EXPECT_EQ(source->clip, MeleeFXKit::punchSound()) << "handed over when the hit box starts";
    EXPECT_FALSE(source->isPlaying());

    // Something that is no person: no sound.
    GameObject* post = GameObject::create("Post");
    // The radii 0.15 and 0.3 reach 0.45 together, so at 0.2 from the hand the post does overlap
    // it. The person below has the same place and size and differs in the "Human" tag.
    post->transform().setPosition({0.0f, 0.0f, 0.2f});
    post->addComponent<engine::CapsuleCollider>()->setRadius(0.3f);
    engine.frame(1.0f / 60.0f);
    engine.frame(1.0f / 60.0f);
    EXPECT_FALSE(source->isPlaying());
    // The post is removed and a frame run before the person appears, so the sound that follows can
    // only come from the person.
    engine::destroy(post);
    engine.frame(1.0f / 60.0f);

    GameObject* person = GameObject::create("Person");
    person->setTag("Human");
    person->transform().setPosition({0.0f, 0.0f, 0.2f});
    person->addComponent<engine::CapsuleCollider>()->setRadius(0.3f);
    engine.frame(1.0f / 60.0f);
    engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(box->enabled()) << "one hit per blow";
    game::CrossIndication::target = false;
    game::ChangeGun::isAction = false;
}

// Without a hit box on the object, equipping must leave it as it was and not add a source that
// nothing would play.
TEST(MeleeFXKit, OnlyAHitBoxIsEquipped) {
    engine::Engine engine;
    GameObject* plain = GameObject::create("Plain");
    MeleeFXKit::equip(*plain, MeleeFXKit::kickSound());
    EXPECT_EQ(plain->getComponent<engine::AudioSource>(), nullptr);
}

} // namespace
