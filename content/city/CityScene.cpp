/*
 * Turns a finished CityModel into game objects under one "City" root. Drawing and collision are
 * kept apart: batches become renderers, while ground, streets, floors, solids and props become
 * objects that only carry colliders. Traffic signals are the exception, spawned as objects of
 * their own so that the lamp component can refer to them. The navigation mesh is started last and
 * may still be building when the function returns.
 */
#include "content/city/CityScene.h"

#include "content/city/CityNavInput.h"
#include "content/city/CitySignalLamps.h"
#include "content/city/kit/KitMaterials.h"
#include "content/city/kit/KitSpawner.h"
#include "content/city/kit/PropLibrary.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/MeshRenderer.h"
#include "packages/minimap/MiniMap.h"
#include "packages/streets/TrafficLights.h"

#include <glm/gtc/quaternion.hpp>

#include <string>

namespace content {
namespace {

using engine::GameObject;

void meshCollider(const CityTriangles& t, const std::string& name, engine::Transform* parent) {
    // An empty mesh gets no object at all, so the number of children can be lower than the number
    // of ground pieces.
    if (t.indices.empty()) return;
    GameObject* o = GameObject::create(name, parent);
    o->addComponent<engine::MeshCollider>()->setMesh(t.vertices, t.indices);
}

} // namespace

GameObject* buildCity(const CityModel& model) {
    GameObject* city = GameObject::create("City");
    engine::Transform* root = &city->transform();

    // Each batch knows whether it casts (the model leaves flat ground and small props out).
    const auto spawn = [root](const std::vector<kit::StaticBatch>& batches) {
        // The renderers come back in batch order, and made[i] is matched with batches[i] by index,
        // so spawnBatches() must return one object per batch in the same order, each with a
        // MeshRenderer.
        std::vector<engine::MeshRenderer*> out;
        const std::vector<GameObject*> made = kit::KitSpawner::spawnBatches(batches, root);
        for (std::size_t i = 0; i < made.size(); ++i) {
            auto* r = made[i]->getComponent<engine::MeshRenderer>();
            r->castShadows = batches[i].castShadows;
            out.push_back(r);
        }
        return out;
    };
    spawn(model.batches);
    // Small props differ from the first set only in their draw distance, and the map batches only
    // in their layer.
    for (engine::MeshRenderer* r : spawn(model.smallBatches))
        r->drawDistance = CityModel::kSmallPropDistance;
    for (engine::MeshRenderer* r : spawn(model.mapBatches))
        r->gameObject().setLayer(packages::MiniMap::kMapLayer);

    GameObject* ground = GameObject::create("Ground", root);
    for (std::size_t i = 0; i < model.ground.size(); ++i)
        meshCollider(model.ground[i], "Ground " + std::to_string(i), &ground->transform());
    meshCollider(model.streets, "Streets", &ground->transform());

    for (const CitySolid& s : model.floors) {
        GameObject* o = GameObject::create("Floor", &ground->transform());
        o->transform().setPosition(s.centre);
        // Yaw is in radians about the upright axis; floors and solids are boxes that never tilt.
        o->transform().setRotation(glm::angleAxis(s.yaw, glm::vec3(0, 1, 0)));
        o->addComponent<engine::BoxCollider>()->setSize(s.size);
    }

    GameObject* solids = GameObject::create("Solids", root);
    for (const CitySolid& s : model.solids) {
        GameObject* o = GameObject::create("Solid", &solids->transform());
        o->transform().setPosition(s.centre);
        o->transform().setRotation(glm::angleAxis(s.yaw, glm::vec3(0, 1, 0)));
        o->addComponent<engine::BoxCollider>()->setSize(s.size);
    }

    // The still props are drawn in the batches; here only what stops the player.
    GameObject* props = GameObject::create("Props", root);
    kit::PropLibrary& library = kit::PropLibrary::shared();
    for (const CityPropPlace& p : model.props) {
        const kit::PropModel& m = library.prop(p.kind, p.variant);
        // A prop without colliders needs no object, as its picture is already in a batch.
        if (m.colliders.empty()) continue;
        GameObject* o = GameObject::create("Prop", &props->transform());
        o->transform().setPosition(p.position);
        o->transform().setRotation(glm::angleAxis(p.yaw, glm::vec3(0, 1, 0)));
        // One prop can carry several colliders on the same object; their centres are offsets from
        // the prop, so they turn with its yaw.
        for (const kit::PropCollider& c : m.colliders) {
            if (c.shape == kit::PropCollider::Shape::Box) {
                auto* box = o->addComponent<engine::BoxCollider>();
                box->setSize(c.size);
                box->setCenter(c.centre);
            } else {
                auto* capsule = o->addComponent<engine::CapsuleCollider>();
                // The capsule's size.x is its diameter and size.y its height: 0.4 gives a radius
                // of 0.2.
                capsule->setRadius(c.size.x * 0.5f);
                capsule->setHeight(c.size.y);
                capsule->setCenter(c.centre);
            }
        }
    }

    GameObject* signals = GameObject::create("TrafficLights", root);
    auto* lights = signals->addComponent<packages::TrafficLights>();
    lights->network = model.network;
    auto* lamps = signals->addComponent<CitySignalLamps>();
    // The lamps read their state from this component, so both sit on the same object and share its
    // lifetime.
    lamps->lights = lights;
    for (const CitySignalPlace& s : model.signals) {
        GameObject* pole =
            kit::KitSpawner::spawnProp(s.prop.kind, 0, s.prop.position, s.prop.yaw, &signals->transform());
        pole->setName("Signal " + std::to_string(s.junction));
        // poles and lanes are parallel lists, as are heads and crossings: entry i of one belongs
        // to entry i of the other, so push to both together. A traffic light that also serves a
        // crossing appears in both pairs.
        if (s.prop.kind == kit::PropKind::TrafficLight) {
            lamps->poles.push_back(pole);
            lamps->lanes.push_back(s.lane);
        }
        // A negative crossing means this signal serves none.
        if (s.crossing >= 0) {
            lamps->heads.push_back(pole);
            lamps->crossings.push_back(s.crossing);
        }
    }

    // Loading a cached mesh takes a moment, building one much longer: off the main thread either way,
    // so the first frame never waits; the engine installs it when it is ready.
    engine::NavMesh& nav = engine::NavMesh::current();
    // Set before the build is started, so the costs are in place whenever the mesh arrives.
    CityNavInput::setAreaCosts(nav);
    nav.buildAsync(model.nav);
    return city;
}

} // namespace content
