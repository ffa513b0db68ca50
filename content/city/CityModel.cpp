#include "content/city/CityModel.h"

#include "content/city/CityGenerator.h"
#include "content/city/CityMapLayer.h"
#include "content/city/CityNavInput.h"
#include "content/city/CityRoadMesh.h"
#include "content/city/CitySignalLamps.h"
#include "content/city/CityStreets.h"
#include "content/city/kit/BuildingGenerator.h"
#include "content/city/kit/PropLibrary.h"
#include "engine/physics/MeshCollider.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <future>
#include <limits>
#include <mutex>

namespace content {
namespace {

using glm::vec2;
using glm::vec3;

kit::BuildingKind kitKind(BuildingKind k) {
    switch (k) {
    case BuildingKind::ShopRow:
        return kit::BuildingKind::ShopRow;
    case BuildingKind::Office:
        return kit::BuildingKind::Office;
    case BuildingKind::Apartment:
        return kit::BuildingKind::Apartment;
    case BuildingKind::Tower:
        return kit::BuildingKind::Tower;
    case BuildingKind::Warehouse:
        return kit::BuildingKind::Warehouse;
    }
    return kit::BuildingKind::Office;
}

kit::Polygon outline(const CityRect& r) {
    const auto c = r.corners();
    return kit::wallOrder({c[0], c[1], c[2], c[3]});
}

bool small(PropKind k) {
    return k == PropKind::Bench || k == PropKind::Bin || k == PropKind::Hydrant || k == PropKind::Lamp;
}

void buildings(const CityLayout& city, kit::StaticBatcher& batch, std::vector<CitySolid>& solids) {
    for (const CityBuilding& b : city.buildings) {
        if (b.parts.empty()) continue;
        const BuildingPart& main = b.parts.front();
        const float storey = main.top / static_cast<float>(std::max(b.floors, 1));
        const vec2 centre = main.footprint.centre;
        kit::BuildingSpec spec;
        spec.footprint = outline(main.footprint);
        spec.baseY = b.baseY;
        spec.floors = b.floors;
        spec.kind = kitKind(b.kind);
        spec.seed = b.seed;
        spec.street = centre + unit(b.facing) * (glm::length(main.footprint.half) + 8.0f);
        for (std::size_t i = 1; i < b.parts.size(); ++i) {
            const BuildingPart& part = b.parts[i];
            const int floors = std::max(1, static_cast<int>(std::lround((part.top - part.bottom) / storey)));
            if (part.bottom > 0.5f) {
                spec.setbacks.push_back({outline(part.footprint), floors});
            } else {
                // A wing of its own beside the main block, in the same looks.
                kit::BuildingSpec w = spec;
                w.footprint = outline(part.footprint);
                w.floors = floors;
                w.setbacks.clear();
                w.seed = b.seed;
                w.street = part.footprint.centre + unit(b.facing) * (glm::length(part.footprint.half) + 8.0f);
                batch.add(kit::BuildingGenerator::build(w));
            }
        }
        batch.add(kit::BuildingGenerator::build(spec));
        for (const BuildingPart& part : b.parts) {
            const float yaw = std::atan2(-part.footprint.axis.y, part.footprint.axis.x);
            solids.push_back(
                {vec3(part.footprint.centre.x, b.baseY + (part.bottom + part.top) * 0.5f,
                      part.footprint.centre.y),
                 vec3(part.footprint.half.x * 2.0f, part.top - part.bottom, part.footprint.half.y * 2.0f),
                 yaw});
        }
    }
}

} // namespace

kit::PropKind CityModel::kitKind(PropKind kind, int index) {
    switch (kind) {
    case PropKind::Lamp:
        return kit::PropKind::StreetLamp;
    case PropKind::Bench:
        return kit::PropKind::Bench;
    case PropKind::Bin:
        return kit::PropKind::Bin;
    case PropKind::Hydrant:
        return kit::PropKind::Hydrant;
    case PropKind::BusStop:
        return kit::PropKind::BusStop;
    case PropKind::Tree: {
        const kit::PropKind trees[] = {kit::PropKind::BroadleafTree, kit::PropKind::PoplarTree,
                                       kit::PropKind::BroadleafTree, kit::PropKind::ConiferTree};
        return trees[static_cast<std::size_t>(index) % 4];
    }
    case PropKind::TrafficLight:
        return kit::PropKind::TrafficLight;
    case PropKind::Fountain:
        return kit::PropKind::Fountain;
    case PropKind::PedestrianSignal:
        return kit::PropKind::PedestrianSignal;
    }
    return kit::PropKind::Bin;
}

float CityModel::yawOf(glm::vec2 facing) {
    // The kit's props face +z; turning by yaw about +Y takes +z to (sin yaw, cos yaw).
    return std::atan2(facing.x, facing.y);
}

CityModel::CityModel(const CityParams& params) : layout(generateCity(params)) {
    auto net = std::make_shared<packages::StreetNetwork>(buildStreetNetwork(layout));
    network = net;

    // The parts only read the layout, so each is made on a thread of its own, into a batcher of its
    // own; the props stay on this one, as the prop library fills its cache while they are placed.
    // All of them layered, so that a chunk of them merges into a few meshes; the ground's grid casts no
    // shadow worth drawing, nor do the small props, which are drawn near only (and fade a chunk at a
    // time, so in small ones).
    const kit::StaticBatcher::Options layered{true, true, kFlatChunk}, flat{true, false, kFlatChunk},
        near{true, false};
    kit::StaticBatcher terrainBatch(kChunk, flat), groundBatch(kChunk, layered), streetBatch(kChunk, layered),
        buildingBatch(kChunk, layered), propBatch(kChunk, layered), nearBatch(kChunk, near),
        map(kMapChunk, flat);
    std::vector<CitySolid> walls, blocks;
    engine::NavMeshInput streetNav, lawnNav;
    // The collision trees of the ground and the streets are built here too, each on a thread of its
    // own, rather than in the scene's first physics step, where they would hold up its first frames.
    std::vector<std::future<void>> trees;
    std::mutex treesMutex;
    const auto prepareTree = [&](const CityTriangles& t) {
        std::lock_guard lock(treesMutex);
        trees.push_back(
            std::async(std::launch::async, [&t] { engine::MeshCollider::prepare(t.vertices, t.indices); }));
    };
    auto groundJob = std::async(std::launch::async, [&] {
        CityGroundMesh::build(layout, terrainBatch, ground);
        // The square the missions start the player on is held up by one flat box, as level as a
        // floor can be; the terrain's triangles over it are left out of the collider.
        for (CityTriangles& tile : ground) {
            std::vector<int> kept;
            for (std::size_t i = 0; i + 2 < tile.indices.size(); i += 3) {
                const glm::vec3 c = (tile.vertices[static_cast<std::size_t>(tile.indices[i])] +
                                     tile.vertices[static_cast<std::size_t>(tile.indices[i + 1])] +
                                     tile.vertices[static_cast<std::size_t>(tile.indices[i + 2])]) /
                                    3.0f;
                if (layout.square.contains({c.x, c.z})) continue;
                kept.insert(kept.end(), tile.indices.begin() + static_cast<std::ptrdiff_t>(i),
                            tile.indices.begin() + static_cast<std::ptrdiff_t>(i + 3));
            }
            tile.indices = std::move(kept);
            prepareTree(tile);
        }
        CityGroundMesh::water(layout, groundBatch);
        CityGroundMesh::walls(layout, groundBatch, walls);
    });
    auto streetJob = std::async(std::launch::async, [&] {
        CityRoadMesh::build(layout, *network, streetBatch, streets, streetNav);
        prepareTree(streets);
    });
    auto buildingJob = std::async(std::launch::async, [&] { buildings(layout, buildingBatch, blocks); });
    auto mapJob = std::async(std::launch::async, [&] {
        CityMapLayer::build(layout, map);
        return map.build();
    });
    auto lawnJob = std::async(std::launch::async, [&] { CityNavInput::lawns(layout, lawnNav); });

    const CityRect& square = layout.square;
    floors.push_back({vec3(square.centre.x, params.baseHeight - 5.0f, square.centre.y),
                      vec3(square.half.x * 2.0f + 2.0f, 10.0f, square.half.y * 2.0f + 2.0f),
                      std::atan2(-square.axis.y, square.axis.x)});

    kit::PropLibrary& library = kit::PropLibrary::shared();
    for (std::size_t i = 0; i < layout.props.size(); ++i) {
        const CityProp& p = layout.props[i];
        const int variant = static_cast<int>(i % kit::kPlantVariants);
        const CityPropPlace place{kitKind(p.kind, static_cast<int>(i)), variant, p.position,
                                  yawOf(unit(p.facing))};
        if (p.kind == PropKind::TrafficLight || p.kind == PropKind::PedestrianSignal) {
            // The stop line nearest the pole, of the junction it signals, gives the lane it shows.
            CitySignalPlace s{place, p.junction, -1,
                              CitySignalLamps::crossingOf(*network, p.junction, p.arm)};
            float best = std::numeric_limits<float>::max();
            for (const packages::StopLine& line : network->stopLines) {
                if (line.junction != p.junction) continue;
                const float d = glm::distance((line.left + line.right) * 0.5f, p.position);
                if (d < best) {
                    best = d;
                    s.lane = line.lane;
                }
            }
            signals.push_back(s);
            continue;
        }
        const glm::mat4 at =
            glm::rotate(glm::translate(glm::mat4(1.0f), p.position), place.yaw, vec3(0.0f, 1.0f, 0.0f));
        (small(p.kind) ? nearBatch : propBatch).add(library.prop(place.kind, variant), at);
        props.push_back(place);
    }
    smallBatches = nearBatch.build();

    // Made apart, drawn together: what shares a chunk, material and shadows is one mesh.
    for (auto* job : {&groundJob, &streetJob, &buildingJob})
        job->get();
    for (const kit::StaticBatcher* part : {&terrainBatch, &groundBatch, &streetBatch, &buildingBatch})
        propBatch.absorb(*part);
    batches = propBatch.build();
    mapBatches = mapJob.get();
    lawnJob.get();
    for (std::future<void>& tree : trees)
        tree.get();

    solids = std::move(walls);
    solids.insert(solids.end(), blocks.begin(), blocks.end());
    nav = std::move(streetNav);
    CityNavInput::append(nav, lawnNav);
    CityNavInput::obstacles(solids, nav);
}

const CityModel& CityModel::shared() {
    static const CityModel model(CityParams::load());
    return model;
}

} // namespace content
