/*
 * Assembles a vehicle as a tree of named nodes over meshes shared by all vehicles of a style, with
 * colours set on each renderer. build lays out the painted parts, fork, wheels, doors and marker
 * points, then hangs the lamps and hands each to the root's VehicleLights. The names are the
 * contract with the rest of the game: part finds a node by name, and steer and openDoor turn what
 * it finds. Renaming a node here makes those lookups return null.
 */
#include "content/vehicles/VehicleBody.h"

#include "content/vehicles/VehicleLights.h"
#include "content/vehicles/VehicleMeshes.h"
#include "content/vehicles/VehicleMetrics.h"
#include "content/vehicles/VehicleShape.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace content::vehicles {
namespace {

using glm::vec3;

engine::GameObject* node(const char* name, engine::Transform& parent, vec3 at = vec3(0.0f)) {
    engine::GameObject* o = engine::GameObject::create(name, &parent);
    o->transform().setLocalPosition(at);
    return o;
}

engine::MeshRenderer* draw(engine::GameObject& o, const std::shared_ptr<engine::Mesh>& mesh,
                           glm::vec4 colour) {
    auto* r = o.addComponent<engine::MeshRenderer>();
    r->mesh = mesh;
    r->colour = colour;
    return r;
}

// The returned literal also serves as the key when lamps are grouped, and both police colours
// share one return so that they land in one "LightBar".
const char* groupName(LampRole role) {
    switch (role) {
    case LampRole::Head:
        return "Headlights";
    case LampRole::Tail:
        return "TailLights";
    case LampRole::Brake:
        return "BrakeLights";
    case LampRole::Reverse:
        return "ReverseLights";
    case LampRole::Indicator:
        return "Indicators";
    case LampRole::PoliceRed:
    case LampRole::PoliceBlue:
        return "LightBar";
    case LampRole::Sign:
        return "TaxiSign";
    }
    return "Lamps";
}

const glm::quat kUpright(1, 0, 0, 0);

} // namespace

engine::GameObject* VehicleBody::build(const VehicleLook& look, engine::Transform* parent, std::string name) {
    const VehicleMeshSet& meshes = VehicleMeshes::shared().of(look.style);
    const VehicleMetrics& m = VehicleMetrics::of(look.style);
    const VehicleShape& shape = VehicleShape::of(look.style);
    engine::GameObject* root = engine::GameObject::create(
        name.empty() ? VehicleLook::styleName(look.style) : std::move(name), parent);
    engine::Transform& t = root->transform();
    auto* lights = root->addComponent<VehicleLights>();
    const glm::vec4 white(1.0f);

    draw(*node("Body", t), meshes.body, look.paint);
    draw(*node("Trim", t), meshes.trim, white);
    if (meshes.glass) draw(*node("Glass", t), meshes.glass, white);
    if (meshes.frame) draw(*node("Frame", t), meshes.frame, look.accent);

    // Stays null for styles without a fork mesh; the wheels and lamps below test it to choose
    // their parent.
    engine::Transform* fork = nullptr;
    if (meshes.fork) {
        const vec3 head = shape.forkHead();
        engine::GameObject* steeringHead = node("SteeringHead", t, head);
        // The rake sits on this separate parent, so steering can overwrite the fork's own rotation
        // without losing it. The minus sign leans the lower end forward (+z): with a rake of 25
        // degrees and a length of 0.7, the wheel ends about 0.30 ahead of the head and 0.63 below
        // it.
        steeringHead->transform().setLocalRotation(
            glm::angleAxis(glm::radians(-shape.forkRake), vec3(1, 0, 0)));
        engine::GameObject* f = node("Fork", steeringHead->transform());
        draw(*f, meshes.fork, white);
        fork = &f->transform();
    }

    for (int i = 0; i < m.wheelCount; ++i) {
        const vec3 at = m.wheels[static_cast<std::size_t>(i)];
        engine::GameObject* pivot = nullptr;
        if (fork && i == 0) {
            // Under the fork, so it steers with it; turned back upright to the bike's own axes.
            pivot = node(VehicleMetrics::wheelName(look.style, i), *fork, {0, -shape.forkLength, 0});
            pivot->transform().setLocalRotation(glm::angleAxis(glm::radians(shape.forkRake), vec3(1, 0, 0)));
        } else {
            pivot = node(VehicleMetrics::wheelName(look.style, i), t, at);
        }
        // The mesh follows the side the wheel is on; a wheel on the centre line (x = 0) takes
        // wheelR.
        draw(*node("Tyre", pivot->transform()), at.x < 0.0f ? meshes.wheelL : meshes.wheelR, white);
    }

    // The doors come as a pair: doorL being present stands for both. Each panel hangs under a node
    // at its hinge, so yawing that node swings the door.
    if (meshes.doorL) {
        draw(*node("Panel", node("DoorL", t, m.doorL)->transform()), meshes.doorL, look.paint);
        draw(*node("Panel", node("DoorR", t, m.doorR)->transform()), meshes.doorR, look.paint);
    }
    node("SitPoint", t, m.sitPoint);
    node("DriverDoor", t, m.driverDoor);

    // Lamps, each under its group: the unit lamp mesh scaled to the lamp.
    std::vector<std::pair<const char*, engine::Transform*>> groups;
    for (const VehicleLamp& lamp : meshes.lamps) {
        engine::Transform& owner = lamp.onFork && fork ? *fork : t;
        const char* group = groupName(lamp.role);
        engine::Transform* g = nullptr;
        // Names are compared as pointers, which works because groupName returns the same literal
        // for a role each time. The owner is compared too, so headlamps on the fork and on the
        // body would get a "Headlights" group each.
        for (auto& [n, tr] : groups)
            if (n == group && &tr->parent()->gameObject() == &owner.gameObject()) g = tr;
        if (!g) {
            g = &node(group, owner)->transform();
            groups.emplace_back(group, g);
        }
        const char* lampName = lamp.role == LampRole::PoliceRed    ? "LampRed"
                               : lamp.role == LampRole::PoliceBlue ? "LampBlue"
                                                                   : "Lamp";
        // lamp.centre is read in the space of the lamp's owner, the fork or the body, as the group
        // itself sits at the owner's origin.
        engine::GameObject* o = node(lampName, *g, lamp.centre);
        o->transform().setLocalRotation(kUpright);
        o->transform().setLocalScale(lamp.size);
        engine::MeshRenderer* r =
            draw(*o, VehicleMeshes::shared().lamp(), VehicleLights::lensColour(lamp.role));
        r->castShadows = false;
        lights->addLamp(*r, lamp.role);
    }
    return root;
}

// A depth-first search with an explicit stack that tests `vehicle` itself first and takes the last
// child first. Where a name repeats, as "Tyre" and "Panel" do, the first one reached wins, so
// search from the wheel or door node for those.
engine::Transform* VehicleBody::part(engine::GameObject& vehicle, std::string_view name) {
    std::vector<engine::Transform*> open{&vehicle.transform()};
    while (!open.empty()) {
        engine::Transform* tr = open.back();
        open.pop_back();
        if (tr->gameObject().name() == name) return tr;
        open.insert(open.end(), tr->children().begin(), tr->children().end());
    }
    return nullptr;
}

void VehicleBody::steer(engine::GameObject& vehicle, float degrees) {
    const glm::quat turn = glm::angleAxis(glm::radians(degrees), vec3(0, 1, 0));
    if (engine::Transform* fork = part(vehicle, "Fork")) {
        // The angle replaces the previous one and doesn't add to it. The front wheel follows as
        // the fork's child, keeping its own counter-rotation against the rake.
        fork->setLocalRotation(turn);
        return;
    }
    for (const char* wheel : {"WheelFL", "WheelFR"})
        if (engine::Transform* w = part(vehicle, wheel)) w->setLocalRotation(turn);
}

void VehicleBody::openDoor(engine::GameObject& vehicle, bool left, float degrees) {
    engine::Transform* hinge = part(vehicle, left ? "DoorL" : "DoorR");
    // A motorbike has no door hinges, so the call does nothing there.
    if (!hinge) return;
    // The door runs back (-z) from its hinge: a left turn swings the left door's rear edge out to -x.
    hinge->setLocalRotation(glm::angleAxis(glm::radians(left ? degrees : -degrees), vec3(0, 1, 0)));
}

} // namespace content::vehicles
