// The kit's props, road surfaces and static batches: closed meshes in real sizes, signal lamps a
// controller can switch one by one, markings above the asphalt, and merged chunks that keep every
// triangle where it was.
#include "KitGeometry.h"
#include "content/city/kit/BuildingGenerator.h"
#include "content/city/kit/MeshBuilder.h"
#include "content/city/kit/PropLibrary.h"
#include "content/city/kit/RoadBuilder.h"
#include "content/city/kit/StaticBatcher.h"
#include "content/city/kit/StreetFurniture.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace {

using namespace content::kit;
using kittest::hashOf;
using kittest::Shell;

// Measures the kit's meshes and compares them with sizes worked out by hand. Props are made fresh
// or taken from the shared library, where the identity of a mesh matters as well as its shape;
// each road test fills new RoadModels and looks up their pieces by material. The batcher is
// checked against the same source meshes moved one at a time. The two bounds helpers start from
// huge inverted values, so an empty mesh leaves a running minimum or maximum as it was.
glm::vec3 lo(const MeshData& m) {
    glm::vec3 l(1e9f);
    for (const auto& p : m.positions)
        l = glm::min(l, p);
    return l;
}
glm::vec3 hi(const MeshData& m) {
    glm::vec3 h(-1e9f);
    for (const auto& p : m.positions)
        h = glm::max(h, p);
    return h;
}

TEST(CityKitProps, EveryPropIsClosedAndStandsOnTheGround) {
    // Every kind is asked for every plant variant, so kinds that are not plants must also accept a
    // variant above zero and still give a whole prop.
    for (int k = 0; k < kPropKindCount; ++k)
        for (int variant = 0; variant < kPlantVariants; ++variant) {
            const auto kind = static_cast<PropKind>(k);
            const PropModel m = PropLibrary::make(kind, variant);
            const std::string what = "prop " + std::to_string(k) + " variant " + std::to_string(variant);
            ASSERT_FALSE(m.parts.empty()) << what;
            ASSERT_FALSE(m.colliders.empty()) << what;
            glm::vec3 l(1e9f), h(-1e9f);
            for (const auto& p : m.parts) {
                ASSERT_TRUE(p.mesh) << what;
                // The mesh that is drawn and the vertex data kept beside it must agree, since the
                // measurements here read only the kept data.
                EXPECT_EQ(p.mesh->indices().size(), p.data.indices.size()) << what;
                // The fountain's water is a surface, not a solid.
                Shell shell;
                // Each part gets a shell of its own and has to be closed without its neighbours. A
                // gap in one part cannot be hidden by another that covers it.
                kittest::addToShell(shell, p.data, what + " " + p.role);
                if (p.role != "water") kittest::expectClosed(shell, what + " " + p.role);
                l = glm::min(l, lo(p.data));
                h = glm::max(h, hi(p.data));
            }
            // The lowest point is taken over all parts, so a lamp high on a pole is fine as long
            // as something reaches the ground.
            EXPECT_NEAR(l.y, 0.0f, 0.02f) << what << " does not stand on its origin";
            // Colliders sit inside what is drawn, give or take a hand's width.
            for (const auto& c : m.colliders) {
                // The collider's position is its centre, so half its height is taken off or added
                // to find its ends. Only the vertical fit is compared; across, a positive width is
                // enough.
                EXPECT_GE(c.centre.y - c.size.y * 0.5f, l.y - 0.05f) << what;
                EXPECT_LE(c.centre.y + c.size.y * 0.5f, h.y + 0.05f) << what;
                EXPECT_GT(c.size.x, 0.0f) << what;
            }
        }
}

TEST(CityKitProps, PropsHaveRealSizes) {
    struct Size {
        PropKind kind;
        // The index into a glm vector: 0 measures along x and 1 measures height, y.
        int axis;
        float min, max;
    };
    const Size sizes[] = {
        {PropKind::StreetLamp, 1, 6.0f, 8.0f},   {PropKind::Bench, 0, 1.75f, 1.85f},
        {PropKind::Hydrant, 1, 0.7f, 0.9f},      {PropKind::Bin, 1, 0.8f, 1.1f},
        {PropKind::Bollard, 1, 0.8f, 1.1f},      {PropKind::TrafficLight, 1, 3.2f, 4.5f},
        {PropKind::BusStop, 0, 3.5f, 5.5f},      {PropKind::BroadleafTree, 1, 5.0f, 11.0f},
        {PropKind::ConiferTree, 1, 4.0f, 12.0f}, {PropKind::Fountain, 0, 5.0f, 8.0f},
        {PropKind::ParkingSign, 1, 2.2f, 3.0f},  {PropKind::PedestrianSignal, 1, 2.5f, 3.5f},
    };
    for (const auto& s : sizes) {
        const PropModel m = PropLibrary::make(s.kind);
        glm::vec3 l(1e9f), h(-1e9f);
        for (const auto& p : m.parts) {
            l = glm::min(l, lo(p.data));
            h = glm::max(h, hi(p.data));
        }
        // The extent spans all parts together, so a lamp's arm or a sign's plate counts towards
        // the size.
        const float size = h[s.axis] - l[s.axis];
        EXPECT_GE(size, s.min) << "prop " << static_cast<int>(s.kind);
        EXPECT_LE(size, s.max) << "prop " << static_cast<int>(s.kind);
    }
}

TEST(CityKitProps, SignalLampsAreSeparateMeshesStackedAndFacingTheTraffic) {
    const PropModel& light = PropLibrary::shared().prop(PropKind::TrafficLight);
    const PropPart *red = light.part("red"), *amber = light.part("amber"), *green = light.part("green");
    ASSERT_TRUE(red && amber && green);
    EXPECT_NE(red->mesh, amber->mesh);
    // The lowest point of the upper lamp is compared with the highest point of the one below, so
    // the lamps may not even overlap.
    EXPECT_GT(lo(red->data).y, hi(amber->data).y);
    EXPECT_GT(lo(amber->data).y, hi(green->data).y);
    // The lamp's lens faces the traffic (+z), in front of its back.
    float front = -1e9f, back = 1e9f;
    for (std::size_t i = 0; i < red->data.vertexCount(); ++i) {
        // Only vertices whose normal points almost straight along z are used, which leaves the
        // lamp's sides out of the measurement.
        if (red->data.normals[i].z > 0.99f) front = std::max(front, red->data.positions[i].z);
        if (red->data.normals[i].z < -0.99f) back = std::min(back, red->data.positions[i].z);
    }
    // If no face looked along +z or -z, the start values of -1e9 and 1e9 would remain and this
    // would fail, so it also proves that both faces exist.
    EXPECT_GT(front, back);
    EXPECT_GT(front, hi(light.part("body")->data).z - 0.25f) << "the lens stands at the housing's front";
    const PropModel& walker = PropLibrary::shared().prop(PropKind::PedestrianSignal);
    EXPECT_TRUE(walker.part("walk") && walker.part("stop"));
    EXPECT_NE(PropLibrary::shared().prop(PropKind::StreetLamp).part("light"), nullptr);
    EXPECT_EQ(PropLibrary::shared().prop(PropKind::StreetLamp).part("light")->material, KitMaterial::Glow);
    // Shared: asking again hands out the same meshes.
    EXPECT_EQ(PropLibrary::shared().prop(PropKind::TrafficLight).part("red")->mesh, red->mesh);
    // Plants vary by variant, and variants wrap.
    std::set<std::uint64_t> trees;
    // Each tree's first part goes into the set by its hash, so two variants with equal geometry
    // there would leave it one short.
    for (int v = 0; v < kPlantVariants; ++v)
        trees.insert(kittest::hashOf(PropLibrary::shared().prop(PropKind::BroadleafTree, v).parts[0].data));
    EXPECT_EQ(trees.size(), static_cast<std::size_t>(kPlantVariants));
    // The addresses are compared, not the contents: the wrapped variant must be the very same
    // stored prop and not an equal copy.
    EXPECT_EQ(&PropLibrary::shared().prop(PropKind::Bush, 1),
              &PropLibrary::shared().prop(PropKind::Bush, 1 + kPlantVariants));
}

TEST(CityKitRoads, MarkingsLieJustAboveTheAsphaltAndDashesRepeat) {
    RoadModel road;
    RoadSpec spec;
    spec.centreline = {{0, 0}, {45, 0}, {90, 0}}; // a joint in the middle must not break the dashes
    spec.width = 7.0f;
    spec.lanes = 2;
    // A height other than zero shows whether the surface and the paint both start from the spec's
    // height.
    spec.y = 1.0f;
    // Kerbs share the Plain material with the markings. They are turned off so that the Plain
    // piece holds paint only and its heights and area can be checked.
    spec.kerbs = false;
    spec.pavementWidth = 0.0f;
    RoadBuilder::street(road, spec);
    const KitPiece* asphalt = road.find(KitMaterial::Asphalt);
    const KitPiece* paint = road.find(KitMaterial::Plain);
    ASSERT_TRUE(asphalt && paint);
    Shell surface;
    kittest::addToShell(surface, asphalt->mesh, "asphalt");
    // Area vectors are summed, so the upward part of a flat road is its area: 90 * 7 = 630. Paving
    // laid twice at the joint would raise the sum, and triangles facing down would lower it.
    EXPECT_NEAR(surface.areaSum.y, 90.0 * 7.0, 1e-2);
    for (const auto& p : asphalt->mesh.positions)
        EXPECT_FLOAT_EQ(p.y, 1.0f);
    for (const auto& p : paint->mesh.positions)
        EXPECT_NEAR(p.y, 1.0f + RoadBuilder::kMarkingLift, 1e-5f);
    Shell lines;
    kittest::addToShell(lines, paint->mesh, "markings");
    // Two solid edge lines 0.15 wide, and a dashed centre line: 3 m dashes every 6 m (gap halved at the
    // centre), 10 of them over 90 m, 0.15 wide.
    EXPECT_NEAR(lines.areaSum.y, 2 * 90.0 * 0.15 + 15 * 3.0 * 0.15, 1e-2);

    RoadModel crossing;
    // The quarter turn makes the traffic run along x. The 7 m width then lies across z, and the 3
    // m depth reaches from x = 8.5 to 11.5.
    RoadBuilder::zebraCrossing(crossing, {10, 0}, 1.5707963f, 7.0f, 0.0f, 3.0f);
    const MeshData& stripes = crossing.find(KitMaterial::Plain)->mesh;
    // Six stripes of one quad each, two triangles to a quad.
    EXPECT_EQ(stripes.triangleCount(), 6u * 2u);
    for (const auto& p : stripes.positions) {
        EXPECT_NEAR(std::abs(p.x - 10.0f), 1.5f, 1e-4f) << "stripes run 3 m along the road";
        EXPECT_LE(std::abs(p.z), 3.5f) << "stripes stay on the road";
    }
}

TEST(CityKitRoads, ACrossingAtTheLightsIsTwoLinesAcrossTheRoad) {
    RoadModel crossing;
    // Traffic along x (yaw 90 degrees), the road 7 m wide across z, the walk 3 m deep round x = 10.
    RoadBuilder::signalCrossing(crossing, {10, 0}, 1.5707963f, 7.0f, 0.0f, 3.0f);
    const MeshData& lines = crossing.find(KitMaterial::Plain)->mesh;
    // One quad for each line. Extra stripes between them would raise the count.
    EXPECT_EQ(lines.triangleCount(), 2u * 2u);
    int before = 0, after = 0;
    for (const auto& p : lines.positions) {
        EXPECT_NEAR(std::abs(p.z), 3.5f, 1e-4f) << "each line spans the road";
        // Each line is 0.2 m wide and lies inside the walk's outer edge: from 1.3 to 1.5 m either
        // side of the centre, which is x = 8.5 to 8.7 and 11.3 to 11.5.
        EXPECT_GE(std::abs(p.x - 10.0f), 1.3f - 1e-4f) << "the walk between them stays unpainted";
        EXPECT_LE(std::abs(p.x - 10.0f), 1.5f + 1e-4f) << "the lines bound the 3 m walk";
        (p.x < 10.0f ? before : after)++;
    }
    // Equal counts on both sides of the centre rule out two lines laid on the same side, which the
    // distance checks alone would accept.
    EXPECT_EQ(before, after);
    Shell paint;
    kittest::addToShell(paint, lines, "crossing lines");
    EXPECT_NEAR(paint.areaSum.y, 2 * 7.0 * 0.2, 1e-3);
}

TEST(CityKitProps, WalkSignalsShowAStandingFigureAboveAWalkingOneFacingAcross) {
    struct Case {
        PropKind kind;
        glm::vec3 facing; // the way the head looks, in the prop's frame
        float front;      // how far out along it the head's centre is
    };
    // The two heads look different ways: the pedestrian signal along +z from its own centre, the
    // one on the traffic light's pole along +x and set out from the pole. The dot product with
    // that direction gives a point's distance out for both.
    for (const Case& c : {Case{PropKind::PedestrianSignal, {0, 0, 1}, 0.0f},
                          Case{PropKind::TrafficLight, {1, 0, 0}, StreetFurniture::kMountedWalkSignalOut}}) {
        const PropModel& m = PropLibrary::shared().prop(c.kind);
        const PropPart *stop = m.part("stop"), *walk = m.part("walk");
        ASSERT_TRUE(stop && walk) << static_cast<int>(c.kind);
        EXPECT_NE(stop->mesh, walk->mesh);
        EXPECT_GT(lo(stop->data).y, hi(walk->data).y) << "stop above walk";
        EXPECT_GT(lo(walk->data).y, 1.8f) << "above the heads of people passing";
        // Different mesh pointers could still hold equal figures, so the geometry is compared by
        // hash too.
        EXPECT_EQ(hashOf(stop->data) == hashOf(walk->data), false) << "two different figures";
        // The figures stand proud of the lens on the housing's front (0.1 m before the head's centre),
        // so the lit one shows.
        for (const PropPart* f : {stop, walk})
            for (const auto& p : f->data.positions)
                ASSERT_GE(glm::dot(p, c.facing), c.front + 0.1f)
                    << static_cast<int>(c.kind) << " " << f->role;
    }
    // On the traffic light's pole the head hangs below the car signal.
    const PropModel& light = PropLibrary::shared().prop(PropKind::TrafficLight);
    EXPECT_LT(hi(light.part("stop")->data).y, lo(light.part("green")->data).y);
}

TEST(CityKitRoads, KerbsAndPlatesCloseUpTheRaisedPavement) {
    RoadModel plate;
    const Polygon corner{{0, 0}, {30, 0}, {30, 20}, {0, 20}};
    RoadBuilder::pavementPlate(plate, corner, 0.0f, 0.15f);
    // The kerb must be closed without the paving, as a solid ring with its inner side built as
    // well.
    Shell kerb;
    kittest::addToShell(kerb, plate.find(KitMaterial::Plain)->mesh, "kerb");
    kittest::expectClosed(kerb, "kerb ring");
    const MeshData& paving = plate.find(KitMaterial::Pavement)->mesh;
    for (const auto& p : paving.positions)
        EXPECT_FLOAT_EQ(p.y, 0.15f);
    Shell top;
    kittest::addToShell(top, paving, "paving");
    // The kerb takes 0.25 m from each side, so 0.5 m comes off both lengths: 29.5 * 19.5 = 575.25
    // square metres.
    const double inner = (30.0 - 0.5) * (20.0 - 0.5);
    EXPECT_NEAR(top.areaSum.y, inner, 1e-2) << "the paving fills the kerb's ring";

    RoadModel street;
    RoadSpec spec;
    // The street runs along z, so x measures straight across it and the largest x is the outer
    // edge of one pavement.
    spec.centreline = {{0, 0}, {0, 40}};
    RoadBuilder::street(street, spec);
    const MeshData& kerbs = street.find(KitMaterial::Plain)->mesh;
    EXPECT_NEAR(hi(kerbs).y, spec.kerbHeight, 1e-5f);
    EXPECT_NEAR(hi(street.find(KitMaterial::Pavement)->mesh).x,
                spec.width * 0.5f + RoadBuilder::kKerbWidth + spec.pavementWidth, 1e-4f);
}

TEST(CityKitBatcher, MergingKeepsEveryTriangleAndItsPlace) {
    const BuildingModel building = BuildingGenerator::build(
        {{{0, 0}, {16, 0}, {16, 12}, {0, 12}}, 0, 5, BuildingKind::Apartment, 7, {}});
    const PropModel& lamp = PropLibrary::shared().prop(PropKind::StreetLamp);
    // Chunks are 64 m on a side.
    StaticBatcher batch(64.0f);
    std::size_t triangles = 0;
    glm::vec3 l(1e9f), h(-1e9f);
    for (int i = 0; i < 6; ++i) {
        const glm::mat4 at = glm::translate(glm::mat4(1.0f), glm::vec3(40.0f * static_cast<float>(i), 0, 0));
        batch.add(building, at);
        batch.add(lamp, at);
        for (const auto& p : building.pieces) {
            triangles += p.mesh.triangleCount();
            MeshData moved;
            // The source is moved into a fresh mesh just to measure it, which gives the expected
            // bounds without asking the batcher.
            moved.append(p.mesh, at);
            l = glm::min(l, lo(moved));
            h = glm::max(h, hi(moved));
        }
        for (const auto& p : lamp.parts) {
            triangles += p.data.triangleCount();
            MeshData moved;
            moved.append(p.data, at);
            l = glm::min(l, lo(moved));
            h = glm::max(h, hi(moved));
        }
    }
    EXPECT_EQ(batch.triangleCount(), triangles);
    const std::vector<StaticBatch> batches = batch.build();
    std::size_t drawn = 0;
    std::set<std::pair<int, int>> chunks;
    glm::vec3 bl(1e9f), bh(-1e9f);
    for (const auto& b : batches) {
        drawn += b.mesh->indices().size() / 3;
        // A chunk gives one batch for each material, so its coordinates turn up several times; the
        // set counts each chunk once.
        chunks.insert({b.chunk.x, b.chunk.y});
        // The bounds are kept as a centre and half sizes, so they are turned back into corners
        // before merging.
        const auto& box = b.mesh->bounds();
        bl = glm::min(bl, box.center - box.extents);
        bh = glm::max(bh, box.center + box.extents);
    }
    EXPECT_EQ(drawn, triangles);
    // The copies stand at x = 0, 40, 80, 120, 160 and 200. Divided by 64 and rounded down these
    // give 0, 0, 1, 1, 2 and 3, hence four chunks.
    EXPECT_EQ(chunks.size(), 4u) << "200 m of street in 64 m chunks";
    EXPECT_LE(batches.size(), chunks.size() * 4) << "a few materials per chunk";
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(bl[k], l[k], 1e-3f) << "axis " << k;
        EXPECT_NEAR(bh[k], h[k], 1e-3f) << "axis " << k;
    }
    // The last copy is moved 200 m and the building is 16 m wide, which makes 216 before anything
    // that stands out of the walls.
    EXPECT_GT(h.x - l.x, 216.0f) << "six buildings 40 m apart, 16 m wide and more with their cornices";
}

// Normals follow the inverse transpose, so a squashed, turned, even mirrored box keeps normals at right
// angles to its faces and its faces turned out.
TEST(CityKitBatcher, NormalsSurviveNonUniformAndMirroredTransforms) {
    MeshData box;
    MeshBuilder(box).box(glm::vec3(-1.0f), glm::vec3(1.0f), glm::vec4(1.0f));
    // An uneven scale between two rotations shears the box, so its normals cannot simply be turned
    // along with its points.
    glm::mat4 skewed = glm::rotate(glm::mat4(1.0f), 0.7f, glm::normalize(glm::vec3(1, 2, 0.5f)));
    skewed = glm::scale(skewed, glm::vec3(4.0f, 0.5f, 2.0f));
    skewed = glm::rotate(skewed, 0.4f, glm::vec3(0, 0, 1));
    // The negative scale gives a negative determinant, which reverses the winding of the
    // triangles. Unless the append turns them back, the faces would look inwards.
    const glm::mat4 mirrored = glm::scale(skewed, glm::vec3(-1.0f, 1.0f, 1.0f));
    for (const glm::mat4& t : {skewed, mirrored}) {
        MeshData moved;
        moved.append(box, t);
        Shell shell;
        kittest::addToShell(shell, moved, "moved box");
        kittest::expectClosed(shell, "moved box");
        // The box holds 2 * 2 * 2 = 8. The rotations keep volume and the scales multiply it by 4 *
        // 0.5 * 2 = 4, so both boxes must hold 32; the mirrored determinant is -4, hence the
        // absolute value.
        EXPECT_NEAR(shell.volume, 8.0 * std::abs(glm::determinant(glm::mat3(t))), 1e-3);
    }
}

} // namespace
