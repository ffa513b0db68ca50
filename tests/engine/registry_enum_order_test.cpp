// An enum's names may be given after a field of that enum has been registered: in another translation
// unit, whose static initialisers run in whatever order the link puts them, or later in the same one.
// The field must see the names, and the description it was handed must stay alive.
#include "engine/console/CommandRunner.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "tests/engine/SignalLamp.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using enumorder::Signal;
using enumorder::SignalLamp;

// Described here, after registry_enum_order_helper.cpp has registered SignalLamp.signal (it links first).
[[maybe_unused]] const bool signalDescribed = [] {
    engine::Registry::instance().enumType<Signal>("Signal", {{"Red", 0}, {"Amber", 1}, {"Green", 2}});
    return true;
}();

// The name an enum description gives to a loaded value, or "" for a number it does not name.
std::string nameOf(const engine::TypeDesc& type, const engine::Value& v) {
    for (auto& [name, value] : type.enumNames)
        if (v.is<int>() && value == v.as<int>()) return name;
    return "";
}

const engine::SceneRegistration signalStreet({"SignalStreet"}, [] {
    engine::GameObject::create("Crossing Lamp")->addComponent<SignalLamp>()->signal = Signal::Amber;
});

TEST(RegistryEnumOrder, EnumDescribedInAnotherUnitReadsAndWritesByName) {
    const engine::ClassInfo* cls = engine::Registry::instance().find("SignalLamp");
    ASSERT_NE(cls, nullptr);
    const engine::FieldInfo* f = cls->findField("signal");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->type->kind, engine::TypeKind::Enum);
    EXPECT_EQ(f->type->name, "Signal");

    SignalLamp lamp;
    void* at = f->address(cls->fromObject(&lamp));
    struct Case {
        engine::Value written;
        bool fits;
        Signal after;
    };
    const Case cases[] = {
        {engine::Value(std::string("Amber")), true, Signal::Amber},
        {engine::Value(std::string("Green")), true, Signal::Green},
        {engine::Value(std::string("Purple")), false, Signal::Green},
        {engine::Value(0), true, Signal::Red},
        {engine::Value(1.5f), false, Signal::Red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written.toString());
        EXPECT_EQ(f->type->store(at, c.written), c.fits);
        EXPECT_EQ(lamp.signal, c.after);
    }
    lamp.signal = Signal::Green;
    EXPECT_EQ(nameOf(*f->type, f->type->load(at)), "Green");
}

TEST(RegistryEnumOrder, EnumDescribedInAnotherUnitIsSetByNameFromScripts) {
    engine::Debug::setEcho(false);
    engine::Engine engine;
    std::istringstream in(R"(scene SignalStreet
get "Crossing Lamp"/SignalLamp.signal
set "Crossing Lamp"/SignalLamp.signal "Green"
expect "Crossing Lamp"/SignalLamp.signal == 2
set "Crossing Lamp"/SignalLamp.signal "Purple"
)");
    std::ostringstream out, err;
    engine::CommandRunner runner(out, err);
    const int code = runner.runScript(in);
    engine::Debug::setEcho(true);
    EXPECT_EQ(code, 2);
    EXPECT_EQ(out.str(), "\"Crossing Lamp\"/SignalLamp.signal = 1\n");
    EXPECT_NE(err.str().find("ERROR line 5: \"Purple\" does not fit"), std::string::npos) << err.str();
    engine::GameObject* lamp = engine::GameObject::find("Crossing Lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->getComponent<SignalLamp>()->signal, Signal::Green);
}

TEST(RegistryEnumOrder, DescriptionHandedOutBeforeTheNamesIsTheOneThatGetsThem) {
    enum class Gear { Park, Drive };
    auto& registry = engine::Registry::instance();
    const engine::TypeDesc* plain = &registry.typeOf<Gear>();
    EXPECT_EQ(plain->name, "enum");
    EXPECT_FALSE(plain->store(nullptr, engine::Value(std::string("Drive"))));

    registry.enumType<Gear>("Gear", {{"Park", 0}, {"Drive", 1}});

    EXPECT_EQ(&registry.typeOf<Gear>(), plain);
    EXPECT_EQ(plain->name, "Gear");
    Gear gear = Gear::Park;
    EXPECT_TRUE(plain->store(&gear, engine::Value(std::string("Drive"))));
    EXPECT_EQ(gear, Gear::Drive);
    EXPECT_EQ(nameOf(*plain, plain->load(&gear)), "Drive");
}

} // namespace
