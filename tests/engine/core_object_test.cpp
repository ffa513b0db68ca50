// Objects: deferred destruction, references, messages by name, transforms, finding by name and tag,
// templates, and the engine's random source.
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Value.h"

#include "tests/engine/Journal.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Ref;
using engine::Transform;
using journal_support::journal;
using journal_support::Lines;
using journal_support::note;
using journal_support::only;

// Runs a real engine a few frames at a time and checks what callbacks, references and lookups show
// before and after each frame ends. Probe components write one line per callback into a shared
// journal, and tests compare its lines, filtered or whole, with an expected sequence, so call
// order is checked along with the calls themselves. The fixture builds a new engine for each test,
// and objects made through GameObject::create land in it without being handed over. Raw pointers
// to probes are good only until the frame that destroys them, so later checks go through Ref. The
// random tests need no engine, but share a global source whose queue has to be emptied after each
// test.
class ObjectProbe : public engine::Behaviour {
public:
    // Runs after the Update line is noted, so anything it causes appears later in the journal.
    // Callbacks here capture test locals by reference and must be cleared before what they point
    // at is gone.
    std::function<void()> onUpdate;
    void Awake() override { note(objectName() + " Awake"); }
    void Update() override {
        note(objectName() + " Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { note(objectName() + " LateUpdate"); }
    void OnDisable() override { note(objectName() + " OnDisable"); }
    void OnDestroy() override { note(objectName() + " OnDestroy"); }
};
// The empty body registers the class under its base with no operations and no execution order of
// its own.
DT_REGISTER(ObjectProbe, engine::Behaviour) {}

// Receivers of messages: two classes register "Hit" and "Poke", one registers nothing.
class HitReceiver : public engine::Behaviour {
public:
    // The note carries the class name as well as the object name, so the expected lines can tell
    // two receivers on one object apart. A subclass that inherits this method still reports itself
    // as HitReceiver.
    void Hit(int damage) { note(objectName() + ":HitReceiver Hit " + std::to_string(damage)); }
    void Poke() { note(objectName() + ":HitReceiver Poke"); }
};
class OtherHitReceiver : public engine::Behaviour {
public:
    void Hit(int damage) { note(objectName() + ":OtherHitReceiver Hit " + std::to_string(damage)); }
};
// Adds no methods and registers no operations of its own, so a message can reach it only through
// what its base registered.
class DerivedHitReceiver : public HitReceiver {};
class Deaf : public engine::Behaviour {
public:
    // Has the same name and signature as the registered receivers' method. Only registration makes
    // a method a message target, so a line from here would break the exact journal comparison in
    // the message tests.
    void Hit(int) { note("Deaf heard a message it never registered"); }
};
DT_REGISTER(HitReceiver, engine::Behaviour) {
    c.op("Hit", &HitReceiver::Hit).op("Poke", &HitReceiver::Poke);
}
DT_REGISTER(OtherHitReceiver, engine::Behaviour) {
    c.op("Hit", &OtherHitReceiver::Hit);
}
DT_REGISTER(DerivedHitReceiver, HitReceiver) {}
DT_REGISTER(Deaf, engine::Behaviour) {}

// Returns the probe rather than the object, which is reached through gameObject(). The pointer
// dangles once a frame has destroyed the object, so take a Ref first if the test looks at it
// afterwards.
ObjectProbe* makeProbe(const std::string& name, Transform* parent = nullptr) {
    return GameObject::create(name, parent)->addComponent<ObjectProbe>();
}

// Compares each component within 1e-4, since poses pass through float rotations and divisions. The
// label tells apart calls that share a test or a loop.
void expectNear(const glm::vec3& a, const glm::vec3& b, const char* what = "") {
    EXPECT_NEAR(a.x, b.x, 1e-4) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4) << what;
}
// A unit quaternion and its negation are the same rotation, so the absolute value of the dot
// product is compared with 1. A half turn about Y can come out as (0, 1, 0) or (0, -1, 0) in x, y,
// z: their dot is -1, and they still match.
void expectSameRotation(const glm::quat& a, const glm::quat& b, const char* what = "") {
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5) << what;
}
// Angles are in degrees, in x, y, z order.
glm::quat euler(float x, float y, float z) {
    return engine::quatFromEuler({x, y, z});
}

// The journal and the debug log outlive a test. The journal is cleared in SetUp, but the log is
// not, so tests that look for a message remember the log's length first and search from there. The
// echo setting is global too and is turned back on afterwards.
class CoreObject : public ::testing::Test {
protected:
    void SetUp() override {
        journal().clear();
        engine::Debug::setEcho(false);
    }
    void TearDown() override { engine::Debug::setEcho(true); }
    // Built before SetUp and destroyed after TearDown, so whatever its destruction may note is
    // wiped by the next test's SetUp. A variable named engine does not hide the namespace in
    // engine::destroy, because lookup before :: ignores variables.
    Engine engine;
};

// ---------------------------------------------------------------------------------------------------
// Destruction.

TEST_F(CoreObject, DestroyedObjectIsStillThereForTheRestOfTheFrame) {
    ObjectProbe* a = makeProbe("A");
    ObjectProbe* b = makeProbe("B");
    ObjectProbe* c = makeProbe("C");
    const Ref<GameObject> bRef(&b->gameObject());
    const Ref<ObjectProbe> bProbe(b);
    bool cSawB = false, cFoundB = false, bMarked = false;
    // A updates first, so the request is made before B and C have had their turn in this frame.
    a->onUpdate = [&] { engine::destroy(b->gameObject()); };
    // C updates last and samples B's state while the request is pending. The results go into
    // locals because by the time frame() returns B is gone.
    c->onUpdate = [&] {
        cSawB = static_cast<bool>(bRef);
        cFoundB = GameObject::find("B") == bRef.get();
        bMarked = bRef->isDestroyRequested();
    };
    engine.frame(0.02f);
    EXPECT_TRUE(cSawB);
    EXPECT_TRUE(cFoundB);
    EXPECT_TRUE(bMarked);
    // The filter drops the Awake lines. B still gets its Update and LateUpdate after the request,
    // and its OnDisable and OnDestroy come only after every LateUpdate.
    EXPECT_EQ(only({"Update", "LateUpdate", "OnDisable", "OnDestroy"}),
              (Lines{"A Update", "B Update", "C Update", "A LateUpdate", "B LateUpdate", "C LateUpdate",
                     "B OnDisable", "B OnDestroy"}));
    EXPECT_FALSE(bRef);
    EXPECT_FALSE(bProbe);
    EXPECT_EQ(GameObject::find("B"), nullptr);

    // Both callbacks would run again in the next frame: A's would follow the dangling pointer b,
    // and C's would go through an empty reference.
    a->onUpdate = nullptr;
    c->onUpdate = nullptr;
    journal().clear();
    engine.frame(0.02f);
    // The filter matches the whole event word, so the LateUpdate lines of the same frame are not
    // in the result.
    EXPECT_EQ(only({"Update"}), (Lines{"A Update", "C Update"}));
}

TEST_F(CoreObject, DestroyWithADelayCountsGameTime) {
    ObjectProbe* p = makeProbe("P");
    const Ref<GameObject> ref(&p->gameObject());
    // Two frames of 0.1 bring game time to 0.2, short of 0.25. Ten frames at time scale 0 add
    // nothing, and one more normal frame reaches 0.3, which is past the delay.
    engine::destroy(p->gameObject(), 0.25f);
    engine.frame(0.1f);
    engine.frame(0.1f);
    EXPECT_TRUE(ref);
    engine::Time::setTimeScale(0);
    for (int i = 0; i < 10; ++i)
        engine.frame(0.1f);
    EXPECT_TRUE(ref) << "frozen time holds the delay";
    // The scale is set through a static call, and the last frame needs it back at 1 for the delay
    // to run out.
    engine::Time::setTimeScale(1);
    engine.frame(0.1f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(only({"OnDisable", "OnDestroy"}), (Lines{"P OnDisable", "P OnDestroy"}));
}

TEST_F(CoreObject, DestroyingOneComponentLeavesTheObjectAndTheOthers) {
    ObjectProbe* keep = makeProbe("O");
    auto* gone = keep->gameObject().addComponent<HitReceiver>();
    const Ref<HitReceiver> goneRef(gone);
    const Ref<GameObject> objectRef(&keep->gameObject());
    // Passing a component destroys that component alone; passing its game object would take
    // everything on it.
    engine::destroy(gone);
    EXPECT_EQ(keep->gameObject().getComponent<HitReceiver>(), gone)
        << "still there until the end of the frame";
    engine.frame(0.02f);
    EXPECT_FALSE(goneRef);
    EXPECT_TRUE(objectRef);
    EXPECT_EQ(keep->gameObject().getComponent<HitReceiver>(), nullptr);
    // A removed component leaves the list entirely rather than staying behind as an empty entry.
    EXPECT_EQ(keep->gameObject().components().size(), 2u) << "the transform and the probe";
    journal().clear();
    engine.frame(0.02f);
    EXPECT_EQ(only({"Update"}), Lines{"O Update"});
}

TEST_F(CoreObject, DestroyingAParentTakesItsChildren) {
    ObjectProbe* p = makeProbe("P");
    ObjectProbe* k = makeProbe("K", &p->transform());
    ObjectProbe* g = makeProbe("G", &k->transform());
    ObjectProbe* other = makeProbe("Other");
    // One reference each to an object, a probe and a transform below the destroyed parent, as each
    // kind has to be emptied by the parent's destruction.
    const Ref<GameObject> kRef(&k->gameObject());
    const Ref<ObjectProbe> gRef(g);
    const Ref<Transform> gTransform(&g->transform());
    engine::destroy(p->gameObject());
    engine.frame(0.02f);
    // The whole subtree is disabled, parent first, before any OnDestroy runs. An OnDestroy here
    // can therefore rely on every object in the subtree having been disabled already.
    EXPECT_EQ(only({"OnDisable", "OnDestroy"}), (Lines{"P OnDisable", "K OnDisable", "G OnDisable",
                                                       "P OnDestroy", "K OnDestroy", "G OnDestroy"}));
    EXPECT_FALSE(kRef);
    EXPECT_FALSE(gRef);
    EXPECT_FALSE(gTransform);
    EXPECT_EQ(GameObject::find("K"), nullptr);
    // The list holds every object, children included, so three of the four are gone by the time
    // the frame returns.
    EXPECT_EQ(engine.objects().size(), 1u);
    EXPECT_EQ(engine.objects()[0].get(), &other->gameObject());
}

TEST_F(CoreObject, DestroyingAChildLeavesItsParent) {
    ObjectProbe* p = makeProbe("P");
    ObjectProbe* k = makeProbe("K", &p->transform());
    engine::destroy(k->gameObject());
    // The child stays linked to its parent until the end of the frame, so code that walks children
    // can still meet one marked for destruction.
    EXPECT_EQ(p->transform().childCount(), 1u);
    engine.frame(0.02f);
    EXPECT_EQ(p->transform().childCount(), 0u);
    EXPECT_EQ(only({"OnDestroy"}), Lines{"K OnDestroy"});
}

TEST_F(CoreObject, DisabledComponentGetsOnlyOnDestroy) {
    ObjectProbe* p = makeProbe("P");
    p->setEnabled(false);
    // Drops whatever waking and disabling have noted, so the unfiltered comparison below sees only
    // what destruction causes. An Update, or a second OnDisable, would fail it.
    journal().clear();
    engine::destroy(p->gameObject());
    engine.frame(0.02f);
    EXPECT_EQ(journal(), Lines{"P OnDestroy"});
}

TEST_F(CoreObject, NeverActiveObjectGetsNoOnDestroy) {
    GameObject* go = GameObject::create("Sleeper");
    // Must come before the probe is added. On an inactive object the probe never wakes, and a
    // component that never woke gets no OnDestroy; adding it first would leave an Awake line in
    // the journal.
    go->setActive(false);
    go->addComponent<ObjectProbe>();
    engine::destroy(go);
    engine.frame(0.02f);
    EXPECT_TRUE(journal().empty());
}

TEST_F(CoreObject, DestroyRequestedInOnDestroyHappensInTheSameFrameEnd) {
    // A local class with no registration of its own, which still works as a component through the
    // registered ObjectProbe.
    struct Chain : ObjectProbe {
        Ref<GameObject> next;
        void OnDestroy() override {
            ObjectProbe::OnDestroy();
            // This request is made while the end of the frame is already carrying out
            // destructions. It has to be picked up in the same pass, not left for the next frame,
            // as secondRef is checked after a single frame.
            if (next) engine::destroy(next.get());
        }
    };
    auto* first = GameObject::create("First")->addComponent<Chain>();
    ObjectProbe* second = makeProbe("Second");
    first->next = &second->gameObject();
    const Ref<GameObject> secondRef(&second->gameObject());
    engine::destroy(first->gameObject());
    engine.frame(0.02f);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(only({"OnDestroy"}), (Lines{"First OnDestroy", "Second OnDestroy"}));
}

TEST_F(CoreObject, TheTransformCannotBeDestroyedAlone) {
    GameObject* go = GameObject::create("T");
    const auto from = engine::Debug::lines().size();
    // The request is refused with a logged message and the object lives on. A frame is still run
    // so that a destruction merely put off would show.
    engine::destroy(go->transform());
    engine.frame(0.02f);
    EXPECT_TRUE(go->isAlive());
    EXPECT_TRUE(engine::Debug::contains("Destroying the transform component is not permitted", from));
}

// ---------------------------------------------------------------------------------------------------
// Messages.

struct MessageCase {
    // Names the case in failure output, both through PrintTo and in the journal comparison.
    const char* what;
    std::function<void(GameObject& root)> send;
    Lines expected;
};
// Found by GoogleTest through argument-dependent lookup. Without it a case would be printed as raw
// bytes, since its std::function has no printed form.
void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.what;
}
// CoreObject already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class CoreMessage : public CoreObject, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(CoreMessage, ReachesRegisteredReceivers) {
    // Root: HitReceiver, Deaf, OtherHitReceiver. Child: DerivedHitReceiver. Inactive child: HitReceiver.
    GameObject* root = GameObject::create("Root");
    root->addComponent<HitReceiver>();
    root->addComponent<Deaf>();
    root->addComponent<OtherHitReceiver>();
    GameObject* child = GameObject::create("Child", &root->transform());
    child->addComponent<DerivedHitReceiver>();
    // Two levels below the root, so a broadcast that stopped at direct children would miss it.
    GameObject* grandchild = GameObject::create("Grandchild", &child->transform());
    grandchild->addComponent<OtherHitReceiver>();
    GameObject* hidden = GameObject::create("Hidden", &root->transform());
    hidden->addComponent<HitReceiver>();
    hidden->setActive(false);
    journal().clear();
    const auto from = engine::Debug::lines().size();

    GetParam().send(*root);
    // Order counts: components answer in the order they were added, and a broadcast goes from the
    // root to Child and then to Grandchild.
    EXPECT_EQ(journal(), GetParam().expected) << GetParam().what;
    // A message nobody receives is silent as well, since the "Nobody" cases run through this same
    // check.
    EXPECT_EQ(engine::Debug::lines().size(), from) << "nothing logged";
}

INSTANTIATE_TEST_SUITE_P(
    Core, CoreMessage,
    ::testing::Values(
        MessageCase{"send with an argument",
                    [](GameObject& r) { engine::sendMessage(r, "Hit", engine::Value(3)); },
                    {"Root:HitReceiver Hit 3", "Root:OtherHitReceiver Hit 3"}},
        MessageCase{"send without an argument",
                    [](GameObject& r) { engine::sendMessage(r, "Poke"); },
                    {"Root:HitReceiver Poke"}},
        MessageCase{"send to a child reaches an inherited operation",
                    [](GameObject& r) {
                        // Child was created before Hidden, so it is at index 0. Grandchild below
                        // it also has a Hit receiver, and its absence from the expected lines
                        // shows that a plain send stays on one object.
                        engine::sendMessage(r.transform().child(0)->gameObject(), "Hit", engine::Value(1));
                    },
                    {"Child:HitReceiver Hit 1"}},
        MessageCase{"broadcast reaches active descendants",
                    [](GameObject& r) { engine::broadcastMessage(r, "Hit", engine::Value(4)); },
                    {"Root:HitReceiver Hit 4", "Root:OtherHitReceiver Hit 4", "Child:HitReceiver Hit 4",
                     "Grandchild:OtherHitReceiver Hit 4"}},
        MessageCase{"broadcast without an argument",
                    [](GameObject& r) { engine::broadcastMessage(r, "Poke"); },
                    {"Root:HitReceiver Poke", "Child:HitReceiver Poke"}},
        MessageCase{
            "no receiver", [](GameObject& r) { engine::sendMessage(r, "Nobody", engine::Value(1)); }, {}},
        MessageCase{"no receiver below", [](GameObject& r) { engine::broadcastMessage(r, "Nobody"); }, {}},
        MessageCase{"inactive object hears nothing",
                    [](GameObject& r) {
                        // Transform::find returns an inactive child, which GameObject::find would
                        // skip. The message is sent straight to the inactive object and still goes
                        // nowhere.
                        engine::sendMessage(r.transform().find("Hidden")->gameObject(), "Hit",
                                            engine::Value(9));
                    },
                    {}}));

TEST_F(CoreObject, DisabledBehaviourStillHearsMessages) {
    GameObject* go = GameObject::create("Root");
    // Only the component is switched off here, while its object stays active. Being disabled stops
    // the frame callbacks but not messages; an inactive object stops both.
    go->addComponent<HitReceiver>()->setEnabled(false);
    engine::sendMessage(*go, "Hit", engine::Value(2));
    EXPECT_EQ(journal(), Lines{"Root:HitReceiver Hit 2"});
}

TEST_F(CoreObject, MessageWithAnArgumentThatDoesNotFitIsReported) {
    GameObject* go = GameObject::create("Root");
    go->addComponent<HitReceiver>();
    const auto from = engine::Debug::lines().size();
    // The receiver takes an int and the text does not convert to one. The method is not called,
    // and the failure ends up in the log with the message and the object's name, not as an
    // exception in the sender.
    engine::sendMessage(*go, "Hit", engine::Value("three"));
    EXPECT_TRUE(journal().empty());
    EXPECT_TRUE(engine::Debug::contains("SendMessage Hit to 'Root' failed", from));
}

// ---------------------------------------------------------------------------------------------------
// Transforms.

struct PointCase {
    glm::vec3 local;
    glm::vec3 world;
};

TEST_F(CoreObject, WorldAndLocalThroughARotatedScaledParent) {
    // Turned a quarter to the right about +Y: its forward (+Z) points at world +X, its right at -Z.
    GameObject* parent = GameObject::create("Parent");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setRotation(euler(0, 90, 0));
    parent->transform().setLocalScale({2, 2, 2});
    expectNear(parent->transform().forward(), {1, 0, 0}, "forward");
    expectNear(parent->transform().right(), {0, 0, -1}, "right");

    // A point is scaled, then turned, then moved. For {-1, 3, 2}: scaling gives (-2, 6, 4), the
    // quarter turn sends +Z to +X and +X to -Z, giving (4, 6, 2), and adding the parent's position
    // gives (14, 6, 2).
    const std::vector<PointCase> points{
        {{0, 0, 0}, {10, 0, 0}}, {{1, 0, 0}, {10, 0, -2}}, {{0, 0, 1}, {12, 0, 0}},
        {{0, 1, 0}, {10, 2, 0}}, {{-1, 3, 2}, {14, 6, 2}},
    };
    GameObject* child = GameObject::create("Child", &parent->transform());
    for (auto& pc : points) {
        expectNear(parent->transform().transformPoint(pc.local), pc.world, "transformPoint");
        expectNear(parent->transform().inverseTransformPoint(pc.world), pc.local, "inverseTransformPoint");
        // Checks both directions: set the local position and read the world one, then set the
        // world position and read the local one back.
        child->transform().setLocalPosition(pc.local);
        expectNear(child->transform().position(), pc.world, "child position");
        child->transform().setPosition(pc.world);
        expectNear(child->transform().localPosition(), pc.local, "child localPosition");
    }
    // The parent's 90 and the child's 90 degrees about the same axis add up to 180.
    child->transform().setLocalRotation(euler(0, 90, 0));
    expectSameRotation(child->transform().rotation(), euler(0, 180, 0));
    expectNear(child->transform().forward(), {0, 0, -1}, "child forward");
    // A world rotation of none under a parent turned by 90 needs -90 locally to cancel it.
    child->transform().setRotation(euler(0, 0, 0));
    expectSameRotation(child->transform().localRotation(), euler(0, -90, 0));
    expectNear(child->transform().lossyScale(), {2, 2, 2});
    expectNear(parent->transform().transformDirection({0, 0, 1}), {1, 0, 0}, "direction ignores scale");
    expectNear(parent->transform().transformVector({0, 0, 1}), {2, 0, 0}, "vector takes scale");
}

TEST_F(CoreObject, SetParentKeepsTheWorldPoseUnlessTold) {
    GameObject* parent = GameObject::create("Parent");
    parent->transform().setPosition({10, 0, 0});
    parent->transform().setRotation(euler(0, 90, 0));
    parent->transform().setLocalScale({2, 2, 2});

    GameObject* a = GameObject::create("A");
    a->transform().setPosition({3, 4, 5});
    a->transform().setRotation(euler(0, 30, 0));
    // By default the world pose is kept, so the local values are recomputed: scale 1 under a
    // parent of scale 2 becomes 0.5, and 30 degrees under 90 becomes -60.
    a->transform().setParent(&parent->transform());
    expectNear(a->transform().position(), {3, 4, 5}, "world position kept");
    expectSameRotation(a->transform().rotation(), euler(0, 30, 0), "world rotation kept");
    expectNear(a->transform().lossyScale(), {1, 1, 1}, "world scale kept");
    expectNear(a->transform().localScale(), {0.5f, 0.5f, 0.5f});
    expectSameRotation(a->transform().localRotation(), euler(0, -60, 0));

    a->transform().setParent(nullptr);
    expectNear(a->transform().position(), {3, 4, 5}, "back at the root");
    expectNear(a->transform().localScale(), {1, 1, 1});

    GameObject* b = GameObject::create("B");
    b->transform().setPosition({1, 0, 0});
    // With false the local values stay and the world pose changes: (1, 0, 0) is scaled to (2, 0,
    // 0), turned to (0, 0, -2) and moved to (10, 0, -2).
    b->transform().setParent(&parent->transform(), false);
    expectNear(b->transform().localPosition(), {1, 0, 0}, "local kept");
    expectNear(b->transform().position(), {10, 0, -2}, "world moves with the parent");
    EXPECT_EQ(b->transform().parent(), &parent->transform());
    // Counts only B, so detaching A also took it off the parent's list.
    EXPECT_EQ(parent->transform().childCount(), 1u);
}

// The pose of every node of a chain as a fresh walk from the root computes it, to hold the cached one to.
glm::mat4 chainMatrix(const Transform& t) {
    // Multiplies from the root down with the parent on the left, so a point passes through its own
    // local matrix first. It uses only local matrices and parent links, never the cached world
    // pose that it is compared with. The recursion ends at the root, so it relies on the hierarchy
    // having no cycles.
    return t.parent() ? chainMatrix(*t.parent()) * t.localMatrix() : t.localMatrix();
}

glm::quat chainRotation(const Transform& t) {
    return t.parent() ? chainRotation(*t.parent()) * t.localRotation() : t.localRotation();
}
// Multiplies the local scales axis by axis and ignores rotation. Under an uneven scale such as (2,
// 1, 3) with turned children this can differ from the axis lengths of chainMatrix, so lossyScale
// is held to this product instead.
glm::vec3 chainScale(const Transform& t) {
    return t.parent() ? chainScale(*t.parent()) * t.localScale() : t.localScale();
}

struct PoseChange {
    const char* what;
    // Takes all four nodes so that every change has one signature. Changes run in list order on
    // the same nodes, each starting from what the last one left: the leaf can only go back because
    // an earlier entry moved it away.
    std::function<void(Transform& root, Transform& middle, Transform& leaf, Transform& elsewhere)> act;
};

TEST_F(CoreObject, CachedWorldPosesFollowEveryChangeAboveThem) {
    Transform& root = GameObject::create("Root")->transform();
    Transform& middle = GameObject::create("Middle", &root)->transform();
    Transform& leaf = GameObject::create("Leaf", &middle)->transform();
    Transform& elsewhere = GameObject::create("Elsewhere")->transform();
    root.setPosition({1, 2, 3});
    middle.setLocalPosition({0, 1, 0});
    middle.setLocalEulerAngles({0, 45, 0});
    leaf.setLocalPosition({0, 0, 2});
    elsewhere.setPosition({-4, 0, 0});
    elsewhere.setLocalEulerAngles({0, 0, 30});

    const std::vector<PoseChange> changes{
        {"the root moves",
         [](Transform& r, Transform&, Transform&, Transform&) {
             r.setPosition({5, 0, 0});
         }},
        {"the root turns",
         [](Transform& r, Transform&, Transform&, Transform&) {
             r.rotate({0, 30, 0});
         }},
        {"the root grows",
         [](Transform& r, Transform&, Transform&, Transform&) {
             // An uneven scale from here on, so later changes are also checked where scale and
             // rotation do not commute.
             r.setLocalScale({2, 1, 3});
         }},
        {"the middle moves",
         [](Transform&, Transform& m, Transform&, Transform&) {
             m.translate({1, 0, 0}, engine::Space::World);
         }},
        {"the middle turns",
         [](Transform&, Transform& m, Transform&, Transform&) { m.setRotation(euler(10, 0, 0)); }},
        {"the leaf moves under another parent",
         [](Transform&, Transform&, Transform& l, Transform& e) { l.setParent(&e, false); }},
        {"its new parent moves",
         [](Transform&, Transform&, Transform&, Transform& e) {
             e.setPosition({0, 7, 0});
         }},
        {"the leaf goes back, keeping its world pose",
         [](Transform&, Transform& m, Transform& l, Transform&) { l.setParent(&m); }},
        {"the leaf becomes a root",
         [](Transform&, Transform&, Transform& l, Transform&) { l.setParent(nullptr); }},
    };
    for (const PoseChange& c : changes) {
        // Read first, so that what is checked after the change is what the cache made of it.
        (void)leaf.position();
        const std::uint64_t stampBefore = leaf.worldStamp();
        // Asking twice gives the same stamp, so a stamp can be stored and compared later to learn
        // whether the pose has changed.
        EXPECT_EQ(leaf.worldStamp(), stampBefore) << "reading moves nothing: " << c.what;
        c.act(root, middle, leaf, elsewhere);
        const glm::mat4 fresh = chainMatrix(leaf);
        // The last column of a glm matrix holds the translation, which is the leaf's world
        // position.
        expectNear(leaf.position(), glm::vec3(fresh[3]), c.what);
        expectNear(leaf.transformPoint({1, 2, 3}), glm::vec3(fresh * glm::vec4(1, 2, 3, 1)), c.what);
        expectSameRotation(leaf.rotation(), chainRotation(leaf), c.what);
        expectNear(leaf.lossyScale(), chainScale(leaf), c.what);
        // The stamp has to change even when the leaf is reparented with its world pose kept. It
        // tells that something above or at the leaf was changed, not that the resulting numbers
        // differ.
        EXPECT_NE(leaf.worldStamp(), stampBefore) << c.what;
    }
    // A change beside the leaf, not above it, leaves its stamp alone.
    const std::uint64_t stamp = leaf.worldStamp();
    elsewhere.setPosition({9, 9, 9});
    EXPECT_EQ(leaf.worldStamp(), stamp);
}

TEST_F(CoreObject, ActiveInHierarchyFollowsSetActiveAndReparenting) {
    GameObject* top = GameObject::create("Top");
    GameObject* mid = GameObject::create("Mid", &top->transform());
    GameObject* low = GameObject::create("Low", &mid->transform());
    GameObject* other = GameObject::create("Other");
    top->setActive(false);
    EXPECT_FALSE(low->activeInHierarchy());
    EXPECT_FALSE(mid->activeInHierarchy());
    // The active state is worked out again from the new chain of parents. Low's own flag was never
    // switched off, so it becomes active at once.
    low->transform().setParent(&other->transform());
    EXPECT_TRUE(low->activeInHierarchy()) << "out from under the inactive top";
    other->setActive(false);
    EXPECT_FALSE(low->activeInHierarchy());
    // Top is still inactive at this point, so Low is inactive again until the next line switches
    // Top on.
    low->transform().setParent(&mid->transform());
    top->setActive(true);
    EXPECT_TRUE(low->activeInHierarchy());
    mid->setActive(false);
    EXPECT_TRUE(top->activeInHierarchy());
    EXPECT_FALSE(low->activeInHierarchy());
    // Low has a Transform and its own flag is on, yet a search starting at Low finds nothing,
    // because Mid above it is off.
    EXPECT_FALSE(low->getComponentInChildren<Transform>()) << "searches see it inactive too";
}

struct EulerCase {
    glm::vec3 degrees;  // as set
    glm::vec3 readBack; // as read, in [0, 360)
    glm::vec3 forward;
};

TEST_F(CoreObject, EulerAnglesApplyZThenXThenYAndReadBackInRange) {
    // For {30, 45, 60}: roll leaves forward at (0, 0, 1), pitching by 30 gives (0, -0.5, 0.866),
    // and turning by 45 splits 0.866 evenly into 0.612 on X and Z. The read-back is compared
    // without wrapping, so 360 in place of 0 would fail.
    const std::vector<EulerCase> cases{
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}},
        {{0, 90, 0}, {0, 90, 0}, {1, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}, {-1, 0, 0}},
        {{90, 0, 0}, {90, 0, 0}, {0, -1, 0}}, // pitched down
        {{-30, 0, 0}, {330, 0, 0}, {0, 0.5f, 0.8660254f}},
        {{30, 45, 60}, {30, 45, 60}, {0.6123724f, -0.5f, 0.6123724f}},
        {{0, 0, 90}, {0, 0, 90}, {0, 0, 1}}, // roll leaves forward alone
        {{0, 450, 0}, {0, 90, 0}, {1, 0, 0}},
    };
    GameObject* go = GameObject::create("E");
    for (auto& ec : cases) {
        go->transform().setEulerAngles(ec.degrees);
        expectNear(go->transform().eulerAngles(), ec.readBack, "eulerAngles");
        expectNear(go->transform().forward(), ec.forward, "forward");
    }
    // Z first: roll the up vector, then pitch, then yaw.
    go->transform().setEulerAngles({0, 90, 90});
    // Rolling by 90 takes up from (0, 1, 0) to (-1, 0, 0), and the quarter turn about Y takes that
    // to (0, 0, 1). With the turn first, up would end at (-1, 0, 0), so this pins the order.
    expectNear(go->transform().up(), {0, 0, 1}, "rolled left then turned right");
}

TEST_F(CoreObject, LookAtPointsForwardAtTheTarget) {
    GameObject* go = GameObject::create("Eye");
    go->transform().setPosition({1, 0, 1});
    // The offset to the target is (3, 0, 4) with length 5, which gives the direction (0.6, 0,
    // 0.8).
    go->transform().lookAt({4, 0, 5});
    expectNear(go->transform().forward(), {0.6f, 0, 0.8f});
    expectNear(go->transform().up(), {0, 1, 0});
    go->transform().lookAt({1, 0, 1}); // onto itself: left as it was
    expectNear(go->transform().forward(), {0.6f, 0, 0.8f});
}

TEST_F(CoreObject, SetParentRefusesCycles) {
    GameObject* a = GameObject::create("A");
    GameObject* b = GameObject::create("B", &a->transform());
    // B is already below A, so this would close a loop, and any walk up the parents would never
    // end. The call changes nothing: both existing links stay as they were.
    a->transform().setParent(&b->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(b->transform().parent(), &a->transform());
}

TEST_F(CoreObject, ReferencesEmptyAfterTheFrameOfDestruction) {
    ObjectProbe* p = makeProbe("P");
    const Ref<GameObject> go(&p->gameObject());
    const Ref<ObjectProbe> probe(p);
    const Ref<Transform> t(&p->transform());
    // References made from another reference, to a base class, must empty along with the one they
    // came from.
    const Ref<engine::Component> asComponent(probe);
    const Ref<engine::Object> asObject(go);
    engine::destroy(p->gameObject());
    // The request alone empties nothing; that happens only when the frame ends.
    EXPECT_TRUE(go && probe && t && asComponent && asObject);
    engine.frame(0.02f);
    EXPECT_FALSE(go);
    EXPECT_FALSE(probe);
    EXPECT_FALSE(t);
    EXPECT_FALSE(asComponent);
    EXPECT_FALSE(asObject);
    EXPECT_TRUE(go == nullptr);
    EXPECT_EQ(probe.get(), nullptr);
}

TEST_F(CoreObject, FindByNameAndTagSkipsInactiveObjects) {
    GameObject* a = GameObject::create("Car");
    a->setTag("Vehicle");
    GameObject* b = GameObject::create("Truck");
    b->setTag("Vehicle");
    GameObject* parked = GameObject::create("Parked");
    parked->setTag("Vehicle");
    parked->setActive(false);
    GameObject* garage = GameObject::create("Garage");
    // Van's own flag is never switched off. It is hidden only through Garage, so switching Garage
    // on is enough to bring it back into the searches.
    GameObject* inside = GameObject::create("Van", &garage->transform());
    inside->setTag("Vehicle");
    garage->setActive(false);

    EXPECT_EQ(GameObject::find("Car"), a);
    EXPECT_EQ(GameObject::find("Parked"), nullptr);
    EXPECT_EQ(GameObject::find("Van"), nullptr) << "active self under an inactive parent";
    EXPECT_EQ(GameObject::find("Nothing"), nullptr);
    EXPECT_EQ(GameObject::findWithTag("Vehicle"), a);
    // Results come in creation order, and findWithTag returns the first of them. Parked and Van
    // carry the tag but are inactive.
    EXPECT_EQ(GameObject::findGameObjectsWithTag("Vehicle"), (std::vector<GameObject*>{a, b}));
    garage->setActive(true);
    EXPECT_EQ(GameObject::find("Van"), inside);
    EXPECT_EQ(GameObject::findGameObjectsWithTag("Vehicle").size(), 3u);
    EXPECT_EQ(garage->transform().find("Van"), &inside->transform());
}

// ---------------------------------------------------------------------------------------------------
// Templates.

// A crate: a root one metre up from where it is placed, a lid child with a probe that checks, in
// Awake, that the whole copy already exists.
class LidProbe : public engine::Behaviour {
public:
    void Awake() override {
        // The parent is checked for null so that waking too early shows up as "none" in the
        // journal instead of crashing.
        const Transform* p = transform().parent();
        note(std::string("Lid Awake, parent ") + (p ? p->gameObject().name() : "none"));
    }
};
DT_REGISTER(LidProbe, engine::Behaviour) {}

// A namespace-scope object, so the template is registered during static initialisation, before any
// test runs. Clones take their name from the registered "CoreCrate", not from the "Crate" given to
// the root.
const engine::TemplateRegistration crate("CoreCrate", [] {
    GameObject* root = GameObject::create("Crate");
    // Kept as an offset from the place asked for: instantiating at {1, 2, 3} puts the root at {1,
    // 3, 3}.
    root->transform().setLocalPosition({0, 1, 0});
    root->setTag("Crate");
    GameObject* lid = GameObject::create("Lid");
    // The probe is added while the lid still has no parent. Its Awake must therefore wait until
    // the template is fully built, or it would note "none" as its parent.
    lid->addComponent<LidProbe>();
    lid->transform().setParent(&root->transform(), false);
    lid->transform().setLocalPosition({0, 0.5f, 0});
    return root;
});

TEST_F(CoreObject, InstantiateBuildsACloneAtThePoseGiven) {
    GameObject* shelf = GameObject::create("Shelf");
    shelf->transform().setPosition({5, 0, 0});
    const glm::quat turn = euler(0, 90, 0);

    GameObject* a = engine::instantiate("CoreCrate", {1, 2, 3}, turn);
    // Stops the test here, since the lines below go through the pointer.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "CoreCrate(Clone)");
    EXPECT_EQ(a->tag(), "Crate");
    expectNear(a->transform().position(), {1, 3, 3});
    expectSameRotation(a->transform().rotation(), turn);
    EXPECT_EQ(a->transform().parent(), nullptr);
    expectNear(a->transform().find("Lid")->position(), {1, 3.5f, 3});

    // The same template through a Prefab, with a parent. The root goes to world {5, 0, 2} plus its
    // one metre, and under the shelf at {5, 0, 0} that is {0, 1, 2} locally. The glm quaternion
    // takes w first, so this is no rotation.
    GameObject* b = engine::instantiate(engine::Prefab{"CoreCrate"}, {5, 0, 2}, glm::quat(1, 0, 0, 0),
                                        &shelf->transform());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->transform().parent(), &shelf->transform());
    expectNear(b->transform().position(), {5, 1, 2}, "the position given is a world position");
    expectNear(b->transform().localPosition(), {0, 1, 2});
    EXPECT_NE(a, b);
    EXPECT_EQ(GameObject::findGameObjectsWithTag("Crate").size(), 2u);
    // Each clone wakes its lid exactly once, and by then its root already has the clone name.
    EXPECT_EQ(journal(), (Lines{"Lid Awake, parent CoreCrate(Clone)", "Lid Awake, parent CoreCrate(Clone)"}));
}

TEST_F(CoreObject, InstantiateOfAnUnknownTemplateIsReported) {
    const auto from = engine::Debug::lines().size();
    // An unknown name and an empty prefab both return null and log different messages. Neither
    // leaves an object behind, as the last check shows.
    EXPECT_EQ(engine::instantiate("NoSuchTemplate"), nullptr);
    EXPECT_EQ(engine::instantiate(engine::Prefab{}), nullptr);
    EXPECT_TRUE(engine::Debug::contains("'NoSuchTemplate' you want to instantiate is not registered", from));
    EXPECT_TRUE(engine::Debug::contains("template you want to instantiate is empty", from));
    EXPECT_TRUE(engine.objects().empty());
}

// ---------------------------------------------------------------------------------------------------
// Random.

class CoreRandom : public ::testing::Test {
protected:
    // The queue is shared by the whole process, so a forced draw left over from one test would be
    // handed out in the next.
    void TearDown() override { engine::Random::clearQueue(); }
};

TEST_F(CoreRandom, SeededDrawsRepeat) {
    auto draw = [](std::uint64_t seed) {
        engine::Random::seed(seed);
        std::vector<float> out;
        for (int i = 0; i < 20; ++i) {
            // The int arguments pick the integer overload. Values up to 1000 are exact as floats,
            // so mixing all three kinds of draw in one vector still allows an exact comparison.
            out.push_back(static_cast<float>(engine::Random::range(0, 1000)));
            out.push_back(engine::Random::value());
            out.push_back(engine::Random::range(-5.0f, 5.0f));
        }
        return out;
    };
    const auto first = draw(42);
    EXPECT_EQ(draw(42), first);
    EXPECT_NE(draw(43), first);
}

struct RangeCase {
    int lo, hi;
};
void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << "[" << c.lo << ", " << c.hi << "]";
}
class CoreRandomRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(CoreRandomRange, IntegerDrawsIncludeBothEnds) {
    const auto [lo, hi] = GetParam();
    engine::Random::seed(7);
    std::set<int> seen;
    // Enough draws to meet every value of the widest range: missing a given one of 100 has a
    // chance of 0.99 to the power 2000, about two in a billion. The fixed seed makes each run the
    // same.
    for (int i = 0; i < 2000; ++i) {
        const int v = engine::Random::range(lo, hi);
        ASSERT_GE(v, lo);
        ASSERT_LE(v, hi);
        seen.insert(v);
    }
    // Both ends count, hence the + 1: {-3, 3} must give 7 distinct values and {5, 5} exactly one.
    EXPECT_EQ(static_cast<int>(seen.size()), hi - lo + 1);
    EXPECT_TRUE(seen.count(lo) && seen.count(hi));
}

INSTANTIATE_TEST_SUITE_P(Core, CoreRandomRange,
                         ::testing::Values(RangeCase{0, 1}, RangeCase{1, 6}, RangeCase{-3, 3},
                                           RangeCase{5, 5}, RangeCase{0, 99}));

TEST_F(CoreRandom, FloatDrawsStayInRange) {
    engine::Random::seed(3);
    for (int i = 0; i < 2000; ++i) {
        const float v = engine::Random::range(2.0f, 3.0f);
        ASSERT_GE(v, 2.0f);
        // The upper end is accepted for floats as well, so callers should not rely on a draw
        // staying below it.
        ASSERT_LE(v, 3.0f);
        const float u = engine::Random::value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        ASSERT_LE(glm::length(engine::Random::insideUnitSphere()), 1.0f);
    }
}

TEST_F(CoreRandom, QueuedDrawsComeFirstThenTheSeededSequence) {
    engine::Random::seed(11);
    std::vector<int> plain;
    for (int i = 0; i < 5; ++i)
        plain.push_back(engine::Random::range(1, 6));

    // The same seed again, so the draws after the queued ones can be compared with the plain run.
    engine::Random::seed(11);
    // The arguments are the low end, the high end and the value to hand out. Entries for one range
    // come out in the order they were queued: 6, then 1.
    engine::Random::queueNext(1, 6, 6);
    engine::Random::queueNext(1, 6, 1);
    engine::Random::queueNext(0, 10, 9); // another range keeps its own queue
    EXPECT_EQ(engine::Random::range(1, 6), 6);
    EXPECT_EQ(engine::Random::range(1, 6), 1);
    std::vector<int> after;
    for (int i = 0; i < 5; ++i)
        after.push_back(engine::Random::range(1, 6));
    // Equal only if the queued draws took nothing from the seeded sequence.
    EXPECT_EQ(after, plain);
    // The 9 was queued before seven draws from 1 to 6 and is still waiting for its own range.
    EXPECT_EQ(engine::Random::range(0, 10), 9);

    engine::Random::queueNext(1, 6, 4);
    engine::Random::clearQueue();
    engine::Random::seed(11);
    // The queued 4 is gone, so the first draw is again the first of the seeded sequence.
    EXPECT_EQ(engine::Random::range(1, 6), plain[0]);
}

} // namespace

// A class that does not register itself still answers to its registered base's operations and runs
// at the base's execution order.
namespace {
class CoreRegisteredBase : public engine::Behaviour {
public:
    int pings = 0;
    void Ping() { ++pings; }
};
// Deliberately has no DT_REGISTER line; adding one would defeat the test below.
class CoreUnregisteredChild : public CoreRegisteredBase {};
} // namespace
DT_REGISTER(CoreRegisteredBase, engine::Behaviour) {
    // The order set here is the one the test reads back through the unregistered subclass.
    c.executionOrder(7).op("Ping", &CoreRegisteredBase::Ping);
}

TEST(CoreRegistry, UnregisteredSubclassInheritsItsBasesRegistration) {
    // No fixture here, so the test makes its own engine, which must exist before the object is
    // created.
    engine::Engine engine;
    GameObject* go = GameObject::create("Child");
    auto* child = go->addComponent<CoreUnregisteredChild>();
    // The class info is that of the nearest registered base, which is why the name below is the
    // base's and not the subclass's own.
    ASSERT_NE(child->classInfo(), nullptr);
    EXPECT_EQ(child->classInfo()->name, "CoreRegisteredBase");
    EXPECT_EQ(child->classInfo()->executionOrder, 7);
    engine::sendMessage(*go, "Ping");
    EXPECT_EQ(child->pings, 1);
    // Calls the operation by name after 0.1 seconds. The direct message has made the count 1, and
    // a single frame of 0.2 passes the delay, so the count of 2 also shows the call does not
    // repeat.
    child->invoke("Ping", 0.1f);
    engine.frame(0.2f);
    EXPECT_EQ(child->pings, 2);
}
