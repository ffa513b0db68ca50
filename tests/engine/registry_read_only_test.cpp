// Registration by lists of member names, and fields that scripts may read but never set.
#include "engine/console/CommandRunner.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// A countdown that its own code advances; only its speed is the script's to change.
class ReadOnlyProbe : public engine::Behaviour {
public:
    // The starting values are chosen so that each change shows: one Tick takes ticks from 4 to 5,
    // and the cooldown of 0.5 halves exactly.
    float speed = 1.0f;
    std::string label = "probe";
    int ticks = 4;
    float cooldown = 0.5f;
    glm::vec3 lastSpot{1, 2, 3};

    void Tick() { ++ticks; }
    // Scaled by speed, so a script steers the read-only cooldown only through the field it may
    // set: at speed 2 a call with 0.125 takes off 0.25.
    void Cool(float by) { cooldown -= by * speed; }
};

} // namespace

DT_REGISTER(ReadOnlyProbe, engine::Behaviour) {
    DT_FIELDS(c, speed, label);
    // Registered like the fields above, with a type and an address, but marked so that a script's
    // `set` is refused.
    DT_READ_ONLY(c, ticks, cooldown, lastSpot);
    DT_OPS(c, Tick, Cool);
}

namespace {

// One object with one probe, so the bare path "ReadOnlyProbe.ticks" and the full path through
// "Probe" reach the same component.
const engine::SceneRegistration readOnlyRoom({"ReadOnlyRoom"}, [] {
    engine::GameObject::create("Probe")->addComponent<ReadOnlyProbe>();
});

struct ScriptRun {
    int code;
    std::string out, err;
};

// Each call builds a new engine and loads the scene again from the script, so no value set by one
// run reaches the next.
ScriptRun run(const std::string& script) {
    engine::Debug::setEcho(false);
    engine::Engine engine;
    std::istringstream in(script);
    std::ostringstream out, err;
    engine::CommandRunner runner(out, err);
    const int code = runner.runScript(in);
    // The echo setting outlives the engine, so it is put back for the tests that follow.
    engine::Debug::setEcho(true);
    return {code, out.str(), err.str()};
}

TEST(RegistryLists, ListedMembersAreRegisteredUnderTheirOwnNames) {
    const engine::ClassInfo* cls = engine::Registry::instance().find("ReadOnlyProbe");
    ASSERT_NE(cls, nullptr);
    struct Expected {
        const char* name;
        engine::TypeKind kind;
        bool readOnly;
    };
    const Expected fields[] = {
        {"speed", engine::TypeKind::Float, false},  {"label", engine::TypeKind::String, false},
        {"ticks", engine::TypeKind::Int, true},     {"cooldown", engine::TypeKind::Float, true},
        {"lastSpot", engine::TypeKind::Vec3, true},
    };
    ReadOnlyProbe probe;
    // Field addresses and operation calls both take this pointer, not the plain address of the
    // object.
    void* self = cls->fromObject(&probe);
    for (const Expected& e : fields) {
        SCOPED_TRACE(e.name);
        const engine::FieldInfo* f = cls->findField(e.name);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->type->kind, e.kind);
        EXPECT_EQ(f->readOnly(), e.readOnly);
        // A read-only field must still have its address function, which the checks below call.
        ASSERT_TRUE(f->address);
    }
    // Each name reaches its own member.
    EXPECT_EQ(cls->findField("ticks")->address(self), &probe.ticks);
    // speed and cooldown are both floats, so the kinds compared above could not tell them apart if
    // swapped; the addresses can.
    EXPECT_EQ(cls->findField("cooldown")->address(self), &probe.cooldown);
    EXPECT_EQ(cls->findField("label")->address(self), &probe.label);

    const engine::OperationInfo* tick = cls->findOperation("Tick");
    const engine::OperationInfo* cool = cls->findOperation("Cool");
    ASSERT_NE(tick, nullptr);
    ASSERT_NE(cool, nullptr);
    EXPECT_EQ(tick->argument, nullptr);
    ASSERT_NE(cool->argument, nullptr);
    EXPECT_EQ(cool->argument->kind, engine::TypeKind::Float);
    tick->call(self, engine::Value());
    // 0.5 - 0.25 * 1 leaves 0.25.
    cool->call(self, engine::Value(0.25f));
    EXPECT_EQ(probe.ticks, 5);
    EXPECT_FLOAT_EQ(probe.cooldown, 0.25f);
}

TEST(RegistryLists, ScriptsReadButCannotSetReadOnlyFields) {
    struct Case {
        const char* field;
        const char* written;
        const char* shown; // what `get` prints
    };
    // Each written value would fit its field's type and differs from the shown one, so a refusal
    // can only come from the field being read-only.
    const Case cases[] = {
        {"ticks", "9", "4"},
        {"cooldown", "0", "0.5"},
        {"lastSpot", "(0, 0, 0)", "(1, 2, 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const std::string path = std::string("ReadOnlyProbe.") + c.field;
        const ScriptRun refused = run("scene ReadOnlyRoom\nset " + path + " " + c.written + "\necho never\n");
        EXPECT_EQ(refused.code, 2);
        EXPECT_EQ(refused.err, "ERROR line 2: " + path + " is read-only\n");
        EXPECT_EQ(refused.out, "");

        // An `expect` that holds prints nothing, so the output is the one line from `get`, such as
        // "ReadOnlyProbe.ticks = 4".
        const ScriptRun read = run("scene ReadOnlyRoom\nget " + path + "\nexpect " + path + " == " + c.shown +
                                   "\nexpect \"Probe\"/ReadOnlyProbe." + c.field + " == " + c.shown + "\n");
        EXPECT_EQ(read.code, 0) << read.out << read.err;
        EXPECT_EQ(read.out, path + " = " + c.shown + "\n");
    }
}

TEST(RegistryLists, ReadOnlyFieldsMoveWithTheGamesOwnCodeAndOthersStaySettable) {
    // With speed at 2 the cooldown becomes 0.5 - 0.125 * 2 = 0.25; had the `set` been lost it
    // would be 0.375.
    const ScriptRun r = run(R"(scene ReadOnlyRoom
set ReadOnlyProbe.speed 2
set ReadOnlyProbe.label "stopwatch"
call ReadOnlyProbe.Tick
call ReadOnlyProbe.Cool 0.125
expect ReadOnlyProbe.speed == 2
expect ReadOnlyProbe.label == "stopwatch"
expect ReadOnlyProbe.ticks == 5
expect ReadOnlyProbe.cooldown == 0.25
)");
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");
}

} // namespace
