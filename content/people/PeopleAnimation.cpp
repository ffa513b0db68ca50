/*
 * Builds two pairs of animation data, one for the player and one for street people, each made on
 * first use and shared from then on. In a pair, the controller picks the state of every layer from
 * its parameters, and the motion set says which clips those states play. The two are tied together
 * only by layer number and state name, so a state renamed or a layer moved in one must be changed
 * in the other as well.
 */
#include "content/people/PeopleAnimation.h"

#include "content/people/PeopleClips.h"
#include "engine/anim/AnimatorController.h"

namespace content::people {
namespace {

using packages::HumanoidMotionSet;

// The hit and the death, which any state may break into; only clearing "Dead" leaves a death.
void blows(engine::AnimatorLayerDesc& base, const PeopleClips& c, const char* back) {
    base.addState("Hit", c.hit->length(), false);
    base.addState("Death", c.death->length(), false);
    // The "Dead" test keeps a late hit from pulling a body out of its death.
    base.addAnyStateTransition("Hit").whenTrue("Hit").whenFalse("Dead").over(0.06f);
    base.addTransition("Hit", back).afterExitTime(0.9f).over(0.2f);
    base.addAnyStateTransition("Death").whenTrue("Dead").over(0.12f);
    // Cleared, as when a pooled person is sent out again, the body stands back up.
    base.addTransition("Death", back).whenFalse("Dead").over(0.4f);
}

} // namespace

std::shared_ptr<const engine::AnimatorController> PeopleAnimation::playerController() {
    // A local static is initialised once, even if several threads arrive together; later calls
    // return the same pointer.
    static const std::shared_ptr<const engine::AnimatorController> shared = [] {
        const PeopleClips& clips = PeopleClips::shared();
        auto c = std::make_shared<engine::AnimatorController>();
        // "OnGround" starts true, or a new player would go to "Airborne" before anything had
        // written the parameter.
        c->addFloat("Forward").addFloat("Turn").addBool("Crouch").addBool("OnGround", true).addFloat("Jump");
        c->addFloat("JumpLeg").addBool("Walk").addInteger("Attack");
        c->addBool("Punch").addBool("Kick").addBool("Knife");
        c->addFloat("Weapon").addInteger("Guntype").addTrigger("Hit").addBool("Dead");

        // The order of the addLayer calls gives the numbers that playerMotions() uses: 0 for the
        // body, 1 for "Arms", 2 for "Aim".
        engine::AnimatorLayerDesc& base = c->addLayer("Base Layer");
        base.addState("Grounded", 1.0f).addState("Crouch", 1.0f).addState("Airborne", 1.0f);
        base.addState("Punch", clips.punch->length(), false);
        base.addState("Kick", clips.kick->length(), false);
        base.addState("Knife", clips.knife->length(), false);
        base.addTransition("Grounded", "Crouch").whenTrue("Crouch").over(0.2f);
        base.addTransition("Crouch", "Grounded").whenFalse("Crouch").over(0.25f);
        for (const char* from : {"Grounded", "Crouch"})
            base.addTransition(from, "Airborne").whenFalse("OnGround").over(0.12f);
        // Landing leads to "Grounded" even for a player who left the ground crouched; if "Crouch"
        // is still set, the next transition takes him down again.
        base.addTransition("Airborne", "Grounded").whenTrue("OnGround").over(0.12f);
        for (const char* blow : {"Punch", "Kick", "Knife"}) {
            base.addAnyStateTransition(blow)
                .whenTrue(blow)
                .whenTrue("OnGround")
                .whenFalse("Dead")
                .over(0.08f);
            // A blow has no way out to "Airborne", so a player who loses the ground in mid-punch
            // finishes the clip, passes through "Grounded" and only then falls.
            base.addTransition(blow, "Grounded").afterExitTime(1.0f).over(0.15f);
        }
        blows(base, clips, "Grounded");

        // The arms hold the pistol or the rifle; the machine gun and the melee weapons use the body's pose.
        engine::AnimatorLayerDesc& arms = c->addLayer("Arms", 0.0f);
        arms.addState("Empty").addState("HoldPistol", 1.0f).addState("HoldRifle", 1.0f);
        // A "Guntype" outside 0 to 4 matches none of these transitions, so the arms would keep the
        // hold they had.
        for (int type : {0, 1, 4})
            arms.addAnyStateTransition("Empty").whenEquals("Guntype", type).over(0.2f);
        arms.addAnyStateTransition("HoldPistol").whenEquals("Guntype", 2).over(0.2f);
        arms.addAnyStateTransition("HoldRifle").whenEquals("Guntype", 3).over(0.2f);

        // Each shot kicks the arms back, over whatever they hold.
        engine::AnimatorLayerDesc& aim = c->addLayer("Aim", 0.0f);
        aim.addState("Aim", 1.0f);
        aim.addState("FirePistol", clips.pistolFire->length(), false);
        aim.addState("FireRifle", clips.rifleFire->length(), false);
        // "Attack" is a whole number, so above 0.5 means 1 or more. If it is still set when the
        // clip has returned to "Aim", the next shot starts from there.
        aim.addTransition("Aim", "FirePistol")
            .whenGreater("Attack", 0.5f)
            .whenEquals("Guntype", 2)
            .over(0.03f);
        aim.addTransition("Aim", "FireRifle")
            .whenGreater("Attack", 0.5f)
            .whenEquals("Guntype", 3)
            .over(0.03f);
        for (const char* fire : {"FirePistol", "FireRifle"})
            aim.addTransition(fire, "Aim").afterExitTime(1.0f).over(0.05f);
        return std::shared_ptr<const engine::AnimatorController>(std::move(c));
    }();
    return shared;
}

std::shared_ptr<const packages::HumanoidMotionSet> PeopleAnimation::playerMotions() {
    static const std::shared_ptr<const HumanoidMotionSet> shared = [] {
        const PeopleClips& c = PeopleClips::shared();
        auto m = std::make_shared<HumanoidMotionSet>();
        // Each pair is a parameter value and the clip for it, with mixtures in between. In
        // "Airborne" below, a "Jump" of -0.5 lies midway between -4 and 3 and so mixes fall and
        // jump equally.
        m->blend(0, "Grounded", "Forward", {{0.0f, c.idle}, {kWalkForward, c.walk}, {1.0f, c.run}});
        m->blend(0, "Crouch", "Forward", {{0.0f, c.crouchIdle}, {kWalkForward, c.crouchWalk}});
        // The jump tucks the left knee; "JumpLeg" below 0 tucks the right.
        m->blend(0, "Airborne", "Jump", {{-4.0f, c.fall}, {3.0f, c.jump}}).mirroredBy("JumpLeg");
        m->leanBy("Turn", 6.0f, 18.0f);
        m->single(0, "Punch", c.punch).single(0, "Kick", c.kick).single(0, "Knife", c.knife);
        m->single(0, "Hit", c.hit).single(0, "Death", c.death);
        // "Empty" on layer 1 and "Aim" on layer 2 are given no clip here, as they have no pose of
        // their own to add.
        m->single(1, "HoldPistol", c.pistolAim).single(1, "HoldRifle", c.rifleAim);
        m->single(2, "FirePistol", c.pistolFire).single(2, "FireRifle", c.rifleFire);
        // Both upper layers are held to the upper body, so the legs go on walking or crouching
        // under a raised gun.
        m->mask(1, HumanoidMotionSet::upperBody(0.3f)).mask(2, HumanoidMotionSet::upperBody(0.3f));
        return std::shared_ptr<const HumanoidMotionSet>(std::move(m));
    }();
    return shared;
}

std::shared_ptr<const engine::AnimatorController> PeopleAnimation::streetController() {
    static const std::shared_ptr<const engine::AnimatorController> shared = [] {
        const PeopleClips& clips = PeopleClips::shared();
        auto c = std::make_shared<engine::AnimatorController>();
        // "Attack" is a bool here but an integer in the player's controller, so code that drives
        // both kinds of people must write the matching type.
        c->addFloat("Forward").addBool("Idle").addInteger("Action").addBool("Attack");
        // What the mover writes besides "Forward"; the street gaits do not need them, the mover does.
        c->addFloat("Turn").addBool("Crouch").addBool("OnGround", true).addFloat("Jump").addFloat("JumpLeg");
        c->addTrigger("Hit").addBool("Dead");

        engine::AnimatorLayerDesc& base = c->addLayer("Base Layer");
        base.addState("Locomotion", 1.0f).addState("Fight", clips.fistsUp->length());
        base.addState("Punch", clips.punch->length(), false).addState("Kick", clips.kick->length(), false);
        // "Action" 0 is walking about and anything else raises the fists. With 2, a person goes
        // from "Locomotion" to "Fight" and from there to "Punch"; with 1 he stays in "Fight".
        base.addTransition("Locomotion", "Fight").whenNotEqual("Action", 0).over(0.2f);
        base.addTransition("Fight", "Locomotion").whenEquals("Action", 0).over(0.3f);
        const std::pair<const char*, int> strikes[] = {{"Punch", 2}, {"Kick", 3}};
        for (const auto& [blow, action] : strikes) {
            base.addTransition("Fight", blow).whenEquals("Action", action).over(0.08f);
            // A strike returns to "Fight", never straight to "Locomotion". An "Action" still at 2
            // punches again; one that fell to 0 meanwhile lowers the fists next.
            base.addTransition(blow, "Fight").afterExitTime(1.0f).over(0.15f);
        }
        blows(base, clips, "Locomotion");

        engine::AnimatorLayerDesc& shoot = c->addLayer("Shoot", 1.0f);
        shoot.addState("Empty").addState("Aim", 1.0f).addState("Fire", clips.pistolFire->length(), false);
        // On this layer a true "Idle" raises the pistol and a false one lowers it.
        shoot.addTransition("Empty", "Aim").whenTrue("Idle").whenFalse("Dead").over(0.2f);
        shoot.addTransition("Aim", "Empty").whenFalse("Idle").over(0.25f);
        // Conditions chained on one transition must all hold, so "not idle or dead" needs two
        // transitions; death also drops the arm faster.
        shoot.addTransition("Aim", "Empty").whenTrue("Dead").over(0.1f);
        // Firing starts only from "Aim", so an "Attack" set while the arm is down waits until the
        // pistol is up.
        shoot.addTransition("Aim", "Fire").whenTrue("Attack").over(0.03f);
        shoot.addTransition("Fire", "Aim").afterExitTime(1.0f).over(0.05f);
        return std::shared_ptr<const engine::AnimatorController>(std::move(c));
    }();
    return shared;
}

std::shared_ptr<const packages::HumanoidMotionSet> PeopleAnimation::streetMotions() {
    static const std::shared_ptr<const HumanoidMotionSet> shared = [] {
        const PeopleClips& c = PeopleClips::shared();
        auto m = std::make_shared<HumanoidMotionSet>();
        m->blend(0, "Locomotion", "Forward", {{0.0f, c.idle}, {kWalkForward, c.walk}, {1.0f, c.run}});
        m->single(0, "Fight", c.fistsUp).single(0, "Punch", c.punch).single(0, "Kick", c.kick);
        m->single(0, "Hit", c.hit).single(0, "Death", c.death);
        // Layer 1 is "Shoot" in this controller, not the player's "Arms", so the two motion sets
        // can't be swapped.
        m->single(1, "Aim", c.pistolAim).single(1, "Fire", c.pistolFire);
        m->mask(1, HumanoidMotionSet::upperBody(0.3f));
        return std::shared_ptr<const HumanoidMotionSet>(std::move(m));
    }();
    return shared;
}

} // namespace content::people
