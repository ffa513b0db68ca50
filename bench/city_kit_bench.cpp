// The city kit's generation costs: a district of 800 buildings' meshes (and the same merged into chunk
// batches), the shared textures, and every prop's shared meshes. All of it runs before the play
// scene's first frame.
#include "content/city/kit/BuildingGenerator.h"
#include "content/city/kit/FacadePainter.h"
#include "content/city/kit/PropLibrary.h"
#include "content/city/kit/StaticBatcher.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace content::kit;

// A 28 x 28 grid of lots, 800 of them built on: rectangles and L-shapes of every kind, 1 to 30 floors.
std::vector<BuildingSpec> district() {
    std::vector<BuildingSpec> out;
    const BuildingKind kinds[] = {BuildingKind::ShopRow,   BuildingKind::Apartment, BuildingKind::Office,
                                  BuildingKind::Apartment, BuildingKind::ShopRow,   BuildingKind::Warehouse,
                                  BuildingKind::Tower};
    // Each pass adds one building, so i ends at 799. That last lot has column 15 and row 28, which
    // puts it at x = 450, z = 840.
    for (int i = 0; out.size() < 800; ++i) {
        const float x = static_cast<float>(i % 28) * 30.0f, z = static_cast<float>(i / 28) * 30.0f;
        // Widths run from 12 to 24 and depths from 10 to 18, below the 30 between lots, so
        // footprints never overlap.
        const float w = 12.0f + static_cast<float>(i % 5) * 3.0f,
                    d = 10.0f + static_cast<float>(i % 3) * 4.0f;
        BuildingSpec s;
        // Every fourth lot is an L: the rectangle without its high-x, high-z quarter. For i = 3, w
        // is 21 and d is 10, so the inner corner lies at (100.5, 5). Both shapes list their
        // corners in the same winding.
        s.footprint = i % 4 == 3 ? Polygon{{x, z},
                                           {x + w, z},
                                           {x + w, z + d * 0.5f},
                                           {x + w * 0.5f, z + d * 0.5f},
                                           {x + w * 0.5f, z + d},
                                           {x, z + d}}
                                 : Polygon{{x, z}, {x + w, z}, {x + w, z + d}, {x, z + d}};
        s.kind = kinds[i % 7];
        // Towers get 14 to 30 floors and warehouses 1 or 2. For the others i % 7 also picked the
        // kind, so their heights are fixed per slot: shop rows 2 or 6, apartments 3 or 5, offices
        // 4.
        s.floors = s.kind == BuildingKind::Tower       ? 14 + i % 17
                   : s.kind == BuildingKind::Warehouse ? 1 + i % 2
                                                       : 2 + i % 7;
        // Seeds run from 1 to 800, different for each building and the same on every run, so
        // timings compare like with like.
        s.seed = static_cast<std::uint32_t>(i + 1);
        out.push_back(s);
    }
    return out;
}

void CityKitBuild800Buildings(benchmark::State& state) {
    const auto specs = district();
    std::size_t triangles = 0;
    for (auto _ : state) {
        // Reset each iteration, so the counter reports one district and not a sum that grows with
        // the iteration count.
        triangles = 0;
        for (const auto& s : specs) {
            const BuildingModel m = BuildingGenerator::build(s);
            for (const auto& p : m.pieces)
                triangles += p.mesh.triangleCount();
            benchmark::DoNotOptimize(m.pieces.data());
        }
    }
    state.counters["triangles"] = static_cast<double>(triangles);
}
BENCHMARK(CityKitBuild800Buildings)->Unit(benchmark::kMillisecond);

// The same district built and merged into 64 m chunks, down to the engine meshes the renderer uploads.
void CityKitBuildAndBatch800Buildings(benchmark::State& state) {
    const auto specs = district();
    std::size_t batches = 0;
    for (auto _ : state) {
        // A new batcher each iteration keeps earlier districts out of the merge; its construction
        // and destruction are part of the measured time.
        StaticBatcher batcher;
        for (const auto& s : specs)
            batcher.add(BuildingGenerator::build(s));
        const auto built = batcher.build();
        batches = built.size();
        benchmark::DoNotOptimize(built.data());
    }
    state.counters["draws"] = static_cast<double>(batches);
}
BENCHMARK(CityKitBuildAndBatch800Buildings)->Unit(benchmark::kMillisecond);

void CityKitPaintTextures(benchmark::State& state) {
    for (auto _ : state) {
        // The cast relies on the styles being numbered from 0 without gaps up to the count.
        for (int s = 0; s < kFacadeStyleCount; ++s)
            benchmark::DoNotOptimize(FacadePainter::facade(static_cast<FacadeStyle>(s)).colour.get());
        benchmark::DoNotOptimize(FacadePainter::shopfront().colour.get());
        benchmark::DoNotOptimize(FacadePainter::asphalt().get());
        benchmark::DoNotOptimize(FacadePainter::pavement().get());
    }
}
BENCHMARK(CityKitPaintTextures)->Unit(benchmark::kMillisecond);

// Every kind is requested with every variant number, whether or not it is a plant, so one
// iteration makes kPropKindCount times kPlantVariants calls.
void CityKitMakeProps(benchmark::State& state) {
    for (auto _ : state)
        for (int k = 0; k < kPropKindCount; ++k)
            for (int v = 0; v < kPlantVariants; ++v)
                benchmark::DoNotOptimize(PropLibrary::make(static_cast<PropKind>(k), v).parts.data());
}
BENCHMARK(CityKitMakeProps)->Unit(benchmark::kMillisecond);

} // namespace
