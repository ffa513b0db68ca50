// How the kit's still geometry merges: a layered batcher puts every material into one mesh a chunk,
// each vertex naming its material's layer of the kit's layered textures, with flat ground and lamp
// glass apart from what casts shadows.
#include "content/city/kit/KitMaterials.h"
#include "content/city/kit/MeshData.h"
#include "content/city/kit/StaticBatcher.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <set>

namespace {

using namespace content::kit;

// A triangle about `at`, with or without colours and texture coordinates.
MeshData triangle(glm::vec3 at, bool full = true) {
    MeshData m;
    m.positions = {at, at + glm::vec3(1, 0, 0), at + glm::vec3(0, 0, 1)};
    m.normals.assign(3, glm::vec3(0, 1, 0));
    // Without these the arrays stay empty, which lets a test see how the batcher fills the gaps.
    if (full) {
        m.colours.assign(3, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
        m.uvs = {{0, 0}, {1, 0}, {0, 1}};
    }
    // The order 0, 2, 1 makes the face point up like its normals: (0, 0, 1) x (1, 0, 0) = (0, 1,
    // 0).
    m.indices = {0, 2, 1};
    return m;
}

// The pointer leads into `batches`, so it holds only while that vector lives unchanged; null when
// nothing matches.
const StaticBatch* find(const std::vector<StaticBatch>& batches, KitMaterial m, bool casts) {
    for (const StaticBatch& b : batches)
        if (b.material == m && b.castShadows == casts) return &b;
    return nullptr;
}

TEST(CityKitBatch, ALayeredChunkIsOneMeshOfCastersAndOneOfWhatCastsNothing) {
    // The first three cast shadows and the last three do not; the index counts below rely on that
    // split.
    const KitMaterial materials[] = {
        KitMaterial::Plain,   KitMaterial::Shopfront, facadeMaterial(FacadeStyle::GlassCurtain),
        KitMaterial::Asphalt, KitMaterial::Pavement,  KitMaterial::Glow};
    StaticBatcher layered(64.0f, {true, true});
    StaticBatcher plain(64.0f);
    for (KitMaterial m : materials) {
        // The position encodes the material: number 3 gets x from 6 to 7, and halving and rounding
        // down gives 3 again for all its vertices. The spacing must also keep the six within one
        // 64 m chunk, or there would be more than two batches.
        const glm::vec3 at(static_cast<float>(static_cast<int>(m)) * 2.0f, 0, 5);
        layered.add(triangle(at), m);
        plain.add(triangle(at), m);
    }
    EXPECT_EQ(plain.build().size(), std::size(materials)) << "unlayered, a batch per material";

    const std::vector<StaticBatch> batches = layered.build();
    ASSERT_EQ(batches.size(), 2u);
    const StaticBatch* casters = find(batches, kLayeredMaterial, true);
    const StaticBatch* ground = find(batches, kLayeredMaterial, false);
    ASSERT_TRUE(casters && ground);
    // Three triangles of three indices each.
    EXPECT_EQ(casters->mesh->indices().size(), 9u) << "plain, shopfront and facade";
    EXPECT_EQ(ground->mesh->indices().size(), 9u) << "asphalt, paving and lamp glass";

    // Each vertex carries its material's layer: the triangles were placed by material number.
    for (const StaticBatch* b : {casters, ground}) {
        const engine::Mesh& mesh = *b->mesh;
        ASSERT_EQ(mesh.layers().size(), mesh.vertices().size());
        ASSERT_EQ(mesh.uvs().size(), mesh.vertices().size());
        for (std::size_t i = 0; i < mesh.vertices().size(); ++i) {
            // Undoes the placing above, so it needs the batcher to leave vertices at the positions
            // they were added with.
            const auto m =
                static_cast<KitMaterial>(static_cast<int>(std::floor(mesh.vertices()[i].x / 2.0f)));
            EXPECT_EQ(mesh.layers()[i], static_cast<float>(KitMaterials::layerOf(m))) << i;
        }
    }
}

TEST(CityKitBatch, TheLayersAreTheMaterialsOwnPicturesWithTheirLightAtTheStrengthAsked) {
    const KitMaterials& mats = KitMaterials::shared();
    // These are plain references, so the test counts on `mats` keeping the pictures alive.
    const engine::Texture& colour = *mats.layers();
    const engine::Texture& full = *mats.lightLayers(1.0f);
    const engine::Texture& half = *mats.lightLayers(0.5f);
    ASSERT_EQ(colour.layers(), kKitMaterialCount);
    ASSERT_EQ(full.layers(), colour.layers());
    ASSERT_EQ(half.layers(), colour.layers());
    EXPECT_EQ(mats.lightLayers(0.5f).get(), &half) << "made once for each strength";
    // Four bytes a pixel, with the layers one after another: layer 2 starts at 2 * layerBytes.
    const std::size_t layerBytes = static_cast<std::size_t>(colour.width() * colour.height() * 4);
    std::set<int> seen;
    for (int i = 0; i < kKitMaterialCount; ++i) {
        const auto m = static_cast<KitMaterial>(i);
        const int layer = KitMaterials::layerOf(m);
        ASSERT_GE(layer, 0);
        ASSERT_LT(layer, colour.layers());
        // With as many layers as materials and each number in range, no repeats means that every
        // layer belongs to exactly one material.
        EXPECT_TRUE(seen.insert(layer).second) << "layer " << layer << " is taken twice";
        const auto at = static_cast<std::ptrdiff_t>(static_cast<std::size_t>(layer) * layerBytes);
        const auto from = colour.pixels().begin() + at;
        if (auto own = mats.texture(m)) {
            EXPECT_TRUE(std::equal(own->pixels().begin(), own->pixels().end(), from)) << i;
        } else {
            EXPECT_TRUE(std::all_of(from, from + static_cast<std::ptrdiff_t>(layerBytes), [](std::uint8_t v) {
                return v == 255;
            })) << "a material without a texture is white";
        }
        const std::uint8_t* lit = full.pixels().data() + at;
        const std::uint8_t* dim = half.pixels().data() + at;
        const glm::vec3 glow = mats.glowColour(m);
        if (auto own = mats.lightTexture(m)) {
            EXPECT_TRUE(std::equal(own->pixels().begin(), own->pixels().end(), lit)) << i;
            // Steps from pixel to pixel and compares the red byte. The tolerance of 0.5 accepts
            // rounding either way: 201 at half strength is 100.5, so 100 and 101 both pass.
            for (std::size_t k = 0; k < layerBytes; k += 4)
                ASSERT_NEAR(dim[k], own->pixels()[k] * 0.5f, 0.5f) << "at half strength, material " << i;
        } else {
            // Lamp glass keeps its full colour at any strength; the rest give no light.
            for (std::size_t k = 0; k < layerBytes; k += 4) {
                // The glow colour runs from 0 to 1 and the bytes from 0 to 255; a material with no
                // glow must therefore have a black layer.
                ASSERT_NEAR(lit[k], glow.r * 255.0f, 0.5f) << i;
                ASSERT_EQ(dim[k], lit[k]) << i;
                ASSERT_NEAR(dim[k + 1], glow.g * 255.0f, 0.5f) << i;
            }
        }
    }
    engine::MeshRenderer windows;
    mats.apply(kLayeredMaterial, windows, 0.5f);
    EXPECT_EQ(windows.texture, mats.layers());
    // Comparing addresses shows that apply uses the picture already made for this strength, not an
    // equal copy.
    EXPECT_EQ(windows.emissiveTexture.get(), &half);
    EXPECT_EQ(windows.emissive, glm::vec3(1.0f)) << "the strength is in the texture";
}

TEST(CityKitBatch, BatchersFilledApartShareTheirChunksAndFlatGroundTakesLargerOnes) {
    // 64 is the chunk size for casters and 256 the one for flat ground. The batchers differ in the
    // second flag, and the terrain's Plain triangle ends up among what casts nothing, unlike the
    // walls' Plain ones.
    StaticBatcher walls(64.0f, {true, true, 256.0f}), terrain(64.0f, {true, false, 256.0f});
    walls.add(triangle({10, 0, 10}), KitMaterial::Plain);
    // 100 / 64 rounds down to 1 and 10 / 64 to 0, so the two Plain triangles land in separate
    // chunks.
    walls.add(triangle({100, 0, 10}), KitMaterial::Plain); // the next chunk along
    walls.add(triangle({100, 0, 10}), KitMaterial::Asphalt);
    terrain.add(triangle({10, 0, 10}, false), KitMaterial::Plain); // no colours nor texture coordinates
    // Has to come before build, so that the terrain's triangle joins the asphalt's mesh and does
    // not make a fourth batch.
    walls.absorb(terrain);
    const std::vector<StaticBatch> batches = walls.build();
    int casters = 0;
    for (const StaticBatch& b : batches) {
        const engine::Mesh& mesh = *b.mesh;
        // The merged ground mixes a triangle with colours and one without. The arrays must still
        // run to full length, or the entries would no longer line up with their vertices.
        EXPECT_EQ(mesh.colours().size(), mesh.vertices().size());
        EXPECT_EQ(mesh.uvs().size(), mesh.vertices().size());
        if (b.castShadows) {
            ++casters;
            EXPECT_EQ(mesh.indices().size(), 3u);
        } else {
            EXPECT_EQ(mesh.indices().size(), 6u) << "the asphalt at 100 m and the terrain at 10 m, one chunk";
            // In 256 m chunks both 10 and 100 round down to 0.
            EXPECT_EQ(b.chunk, glm::ivec2(0, 0));
            // The terrain's vertices are white where the asphalt's keep their colour.
            EXPECT_EQ(std::count(mesh.colours().begin(), mesh.colours().end(), glm::vec4(1.0f)), 3);
        }
    }
    EXPECT_EQ(casters, 2) << "casters keep their 64 m chunks";
    // Two chunks of casters and the one shared ground chunk.
    EXPECT_EQ(batches.size(), 3u);
}

} // namespace
