#pragma once
// A made-up city district as navigation input, for the benchmarks and the navigation tests: the same
// seed and size always give the same triangles. Streets cross every 70 to 100 m, 12 to 20 m of road
// between 3 to 4 m pavements raised 0.15 m on kerbs, zebra crossings where each pavement meets the next
// road, building blocks between the streets, a park with grass and paths, a plateau 9 m higher in the
// east (streets ramp up to it, the blocks along the ramp end in a drop) and a gentle slope down in the
// south. Ground surfaces never overlap, as the city's own geometry does not: each carries one area.
#include "engine/nav/NavMeshInput.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace bench {

class SyntheticCity {
public:
    // The game's own areas; pavement and the yards between buildings are plain walkable ground.
    static constexpr int kCrossing = 3;
    static constexpr int kRoad = 4;
    static constexpr int kGrass = 5;
    static constexpr int kPark = 6;

    enum class Band { Block, Pavement, Road };
    struct Span {
        float lo = 0, hi = 0;
        Band band = Band::Block;
    };

    // `width` along x and `depth` along z, centred on the origin; the ground is laid in triangles of at
    // most `groundTriangleSide` a side (art meshes bring far more triangles than a plan needs).
    explicit SyntheticCity(float width = 700.0f, float depth = 750.0f, std::uint32_t seed = 1,
                           float groundTriangleSide = 4.0f)
        : width_(width), depth_(depth), tess_(groundTriangleSide), rng_(seed) {
        xs_ = layOut(-width * 0.5f, width * 0.5f);
        zs_ = layOut(-depth * 0.5f, depth * 0.5f);
        pickRampAndPark();
        build();
    }

    // Navigation settings for people in these streets: 0.4 m shoulders and a 1.8 m head, kerbs of 0.15 m
    // stepped onto. Cells as wide as the shoulders erode walls by exactly one cell (a 0.3 m cell would
    // take two, 0.6 m, off every pavement edge) at a little over half the voxels of 0.3 m; tiles of 96
    // cells (38.4 m) give a district a few hundred tiles, enough to keep every core busy to the end.
    static engine::NavMeshBuildSettings streetPeople() {
        engine::NavMeshBuildSettings s;
        s.agentRadius = 0.4f;
        s.agentHeight = 1.8f;
        s.agentMaxClimb = 0.4f;
        s.agentMaxSlope = 45.0f;
        s.cellSize = 0.4f;
        s.cellHeight = 0.2f;
        s.tileSize = 96;
        return s;
    }

    const engine::NavMeshInput& input() const { return input_; }
    const std::vector<Span>& spansX() const { return xs_; }
    const std::vector<Span>& spansZ() const { return zs_; }
    int buildingCount() const { return buildings_; }

    // The area of the ground surface at (x, z), or -1 outside the district. Buildings stand on it.
    int areaAt(float x, float z) const {
        const int i = spanIndex(xs_, x), j = spanIndex(zs_, z);
        if (i < 0 || j < 0) return -1;
        return areaOf(i, j, x, z);
    }
    // Whether (x, z) is inside a building or a tree, with `margin` added round each.
    bool insideSolid(float x, float z, float margin = 0.0f) const {
        for (const auto& s : solids_)
            if (x > s.x0 - margin && x < s.x1 + margin && z > s.z0 - margin && z < s.z1 + margin) return true;
        return false;
    }
    // Height of the ground surface at (x, z), kerbs included.
    float surfaceHeight(float x, float z) const {
        const int i = spanIndex(xs_, x), j = spanIndex(zs_, z);
        if (i < 0 || j < 0) return kBase;
        return heightOf(i, j, x, z);
    }

private:
    static constexpr float kBase = -100.0f;
    static constexpr float kKerb = 0.15f;
    static constexpr float kPlateau = 9.0f;

    struct Solid {
        float x0, z0, x1, z1;
    };

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

    // Blocks, then a street (pavement, road, pavement), then a block ... until the far edge.
    std::vector<Span> layOut(float lo, float hi) {
        std::vector<Span> out;
        float at = lo;
        for (;;) {
            const float road = uniform(12.0f, 20.0f), pave = uniform(3.0f, 4.0f);
            const float spacing = uniform(70.0f, 100.0f);
            const float block = spacing - road - 2.0f * pave;
            if (at + block + 2.0f * pave + road + 30.0f > hi) break;
            out.push_back({at, at + block, Band::Block});
            at += block;
            out.push_back({at, at + pave, Band::Pavement});
            out.push_back({at + pave, at + pave + road, Band::Road});
            out.push_back({at + pave + road, at + 2.0f * pave + road, Band::Pavement});
            at += 2.0f * pave + road;
        }
        out.push_back({at, hi, Band::Block});
        return out;
    }

    void pickRampAndPark() {
        // The ramp runs along the block band nearest three quarters of the way east; the park takes the
        // block nearest the centre.
        auto nearestBlock = [](const std::vector<Span>& spans, float target) {
            int best = 0;
            float bestDistance = 1e30f;
            for (int i = 0; i < static_cast<int>(spans.size()); ++i) {
                if (spans[static_cast<std::size_t>(i)].band != Band::Block) continue;
                const float d = std::abs(
                    0.5f * (spans[static_cast<std::size_t>(i)].lo + spans[static_cast<std::size_t>(i)].hi) -
                    target);
                if (d < bestDistance) bestDistance = d, best = i;
            }
            return best;
        };
        rampX_ = xs_.size() > 2 ? nearestBlock(xs_, width_ * 0.25f) : -1;
        parkX_ = nearestBlock(xs_, 0.0f);
        parkZ_ = nearestBlock(zs_, 0.0f);
        if (parkX_ == rampX_) parkX_ = -1;
        southFrom_ = depth_ * 0.15f;
    }

    static int spanIndex(const std::vector<Span>& spans, float v) {
        if (spans.empty() || v < spans.front().lo || v > spans.back().hi) return -1;
        auto it = std::upper_bound(spans.begin(), spans.end(), v,
                                   [](float value, const Span& s) { return value < s.hi; });
        if (it == spans.end()) --it;
        return static_cast<int>(it - spans.begin());
    }

    const Span& sx(int i) const { return xs_[static_cast<std::size_t>(i)]; }
    const Span& sz(int j) const { return zs_[static_cast<std::size_t>(j)]; }

    bool isPark(int i, int j) const { return i == parkX_ && j == parkZ_; }

    // Park paths cross the park's middle both ways, 4 m wide.
    bool onParkPath(int i, int j, float x, float z) const {
        const float cx = 0.5f * (sx(i).lo + sx(i).hi), cz = 0.5f * (sz(j).lo + sz(j).hi);
        return std::abs(x - cx) < 2.0f || std::abs(z - cz) < 2.0f;
    }

    int areaOf(int i, int j, float x, float z) const {
        const Band a = sx(i).band, b = sz(j).band;
        if (a == Band::Road && b == Band::Road) return kRoad;
        if ((a == Band::Road && b == Band::Pavement) || (a == Band::Pavement && b == Band::Road))
            return kCrossing;
        if (a == Band::Road || b == Band::Road) return kRoad;
        if (isPark(i, j)) return onParkPath(i, j, x, z) ? kPark : kGrass;
        return engine::NavArea::Walkable;
    }

    bool raised(int i, int j) const { return sx(i).band != Band::Road && sz(j).band != Band::Road; }

    // The plateau: streets running east-west ramp up across the ramp band; the blocks in it step up
    // halfway, with a drop between their two halves and between them and the ramped pavements.
    float plateau(int i, int j, float x) const {
        if (rampX_ < 0) return 0.0f;
        const Span& r = sx(rampX_);
        if (i < rampX_) return 0.0f;
        if (i > rampX_) return kPlateau;
        if (sz(j).band != Band::Block) return kPlateau * (x - r.lo) / (r.hi - r.lo);
        return x < 0.5f * (r.lo + r.hi) ? 0.0f : kPlateau;
    }

    float heightOf(int i, int j, float x, float z) const {
        float y = kBase + plateau(i, j, x);
        if (z > southFrom_) y -= (z - southFrom_) * 0.025f;
        if (raised(i, j)) y += kKerb;
        return y;
    }

    // A ground rectangle inside cell (i, j), split into small triangles that follow the ground.
    void addGround(int i, int j, float x0, float z0, float x1, float z1, int area) {
        const int nx = std::max(1, static_cast<int>(std::ceil((x1 - x0) / tess_)));
        const int nz = std::max(1, static_cast<int>(std::ceil((z1 - z0) / tess_)));
        std::vector<glm::vec3> v;
        v.reserve(static_cast<std::size_t>((nx + 1) * (nz + 1)));
        for (int b = 0; b <= nz; ++b)
            for (int a = 0; a <= nx; ++a) {
                const float x = x0 + (x1 - x0) * static_cast<float>(a) / static_cast<float>(nx);
                const float z = z0 + (z1 - z0) * static_cast<float>(b) / static_cast<float>(nz);
                v.emplace_back(x, heightOf(i, j, x, z), z);
            }
        std::vector<std::uint32_t> t;
        t.reserve(static_cast<std::size_t>(nx * nz * 6));
        for (int b = 0; b < nz; ++b)
            for (int a = 0; a < nx; ++a) {
                const auto q = static_cast<std::uint32_t>(b * (nx + 1) + a);
                const auto w = static_cast<std::uint32_t>(nx + 1);
                t.insert(t.end(), {q, q + w, q + w + 1, q, q + w + 1, q + 1});
            }
        input_.addTriangles(v, t, area);
    }

    // The kerb face along one edge of a raised cell, from the road up to the pavement.
    void addKerb(int i, int j, glm::vec2 from, glm::vec2 to) {
        const int n = std::max(1, static_cast<int>(std::ceil(glm::length(to - from) / tess_)));
        std::vector<glm::vec3> v;
        std::vector<std::uint32_t> t;
        for (int k = 0; k <= n; ++k) {
            const glm::vec2 p = from + (to - from) * (static_cast<float>(k) / static_cast<float>(n));
            const float top = heightOf(i, j, p.x, p.y);
            v.emplace_back(p.x, top - kKerb, p.y);
            v.emplace_back(p.x, top, p.y);
        }
        for (int k = 0; k < n; ++k) {
            const auto q = static_cast<std::uint32_t>(2 * k);
            t.insert(t.end(), {q, q + 1, q + 3, q, q + 3, q + 2});
        }
        input_.addTriangles(v, t, engine::NavArea::NotWalkable);
    }

    void addSolid(float x0, float z0, float x1, float z1, float bottom, float height) {
        input_.addBox({0.5f * (x0 + x1), bottom + 0.5f * height, 0.5f * (z0 + z1)},
                      {x1 - x0, height, z1 - z0}, glm::quat(1, 0, 0, 0), engine::NavArea::NotWalkable);
        solids_.push_back({x0, z0, x1, z1});
    }

    // Buildings on lots of 13 to 22 m, set back from the pavement and apart from each other by yards.
    // The ground is laid round them, not under them: ground inside a building would be walkable floor
    // shut in by its walls.
    void addBuildings(int i, int j) {
        const std::size_t first = solids_.size();
        const Span &a = sx(i), &b = sz(j);
        const int nx = std::max(1, static_cast<int>(std::round((a.hi - a.lo) / uniform(13.0f, 22.0f))));
        const int nz = std::max(1, static_cast<int>(std::round((b.hi - b.lo) / uniform(13.0f, 22.0f))));
        for (int v = 0; v < nz; ++v)
            for (int u = 0; u < nx; ++u) {
                if (uniform(0.0f, 1.0f) < 0.08f) continue; // an empty lot
                const float lx0 = a.lo + (a.hi - a.lo) * static_cast<float>(u) / static_cast<float>(nx);
                const float lx1 = a.lo + (a.hi - a.lo) * static_cast<float>(u + 1) / static_cast<float>(nx);
                const float lz0 = b.lo + (b.hi - b.lo) * static_cast<float>(v) / static_cast<float>(nz);
                const float lz1 = b.lo + (b.hi - b.lo) * static_cast<float>(v + 1) / static_cast<float>(nz);
                const float x0 = lx0 + uniform(0.5f, 3.0f), x1 = lx1 - uniform(0.5f, 3.0f);
                const float z0 = lz0 + uniform(0.5f, 3.0f), z1 = lz1 - uniform(0.5f, 3.0f);
                const float cx = 0.5f * (x0 + x1), cz = 0.5f * (z0 + z1);
                addSolid(x0, z0, x1, z1, heightOf(i, j, cx, cz) - 1.0f, uniform(6.0f, 45.0f));
                ++buildings_;
            }
        const std::vector<Solid> footprints(solids_.begin() + static_cast<std::ptrdiff_t>(first),
                                            solids_.end());
        addGroundAround(i, j, footprints);
    }

    // The block's ground cut along every footprint edge; the pieces outside the footprints are laid, each
    // row's neighbouring pieces as one.
    void addGroundAround(int i, int j, const std::vector<Solid>& footprints) {
        const Span &a = sx(i), &b = sz(j);
        std::vector<float> cutX = {a.lo, a.hi}, cutZ = {b.lo, b.hi};
        for (const auto& f : footprints) {
            cutX.insert(cutX.end(), {f.x0, f.x1});
            cutZ.insert(cutZ.end(), {f.z0, f.z1});
        }
        std::sort(cutX.begin(), cutX.end());
        std::sort(cutZ.begin(), cutZ.end());
        auto covered = [&](float x, float z) {
            for (const auto& f : footprints)
                if (x > f.x0 && x < f.x1 && z > f.z0 && z < f.z1) return true;
            return false;
        };
        const int area = areaOf(i, j, a.lo, b.lo);
        for (std::size_t v = 0; v + 1 < cutZ.size(); ++v) {
            const float z0 = cutZ[v], z1 = cutZ[v + 1];
            if (z1 - z0 < 1e-3f) continue;
            std::size_t u = 0;
            while (u + 1 < cutX.size()) {
                const auto free = [&](std::size_t k) {
                    return !covered(0.5f * (cutX[k] + cutX[k + 1]), 0.5f * (z0 + z1));
                };
                if (!free(u)) {
                    ++u;
                    continue;
                }
                std::size_t end = u + 1;
                while (end + 1 < cutX.size() && free(end))
                    ++end;
                if (cutX[end] - cutX[u] > 1e-3f) addGround(i, j, cutX[u], z0, cutX[end], z1, area);
                u = end;
            }
        }
    }

    void addPark(int i, int j) {
        const Span &a = sx(i), &b = sz(j);
        const float cx = 0.5f * (a.lo + a.hi), cz = 0.5f * (b.lo + b.hi);
        const float xs[] = {a.lo, cx - 2.0f, cx + 2.0f, a.hi};
        const float zs[] = {b.lo, cz - 2.0f, cz + 2.0f, b.hi};
        for (int v = 0; v < 3; ++v)
            for (int u = 0; u < 3; ++u)
                addGround(i, j, xs[u], zs[v], xs[u + 1], zs[v + 1], (u == 1 || v == 1) ? kPark : kGrass);
        // Trees on the grass, clear of the paths.
        for (int k = 0; k < 24; ++k) {
            float x = uniform(a.lo + 3.0f, a.hi - 3.0f), z = uniform(b.lo + 3.0f, b.hi - 3.0f);
            if (onParkPath(i, j, x, z) || std::abs(x - cx) < 4.0f || std::abs(z - cz) < 4.0f) continue;
            addSolid(x - 0.4f, z - 0.4f, x + 0.4f, z + 0.4f, heightOf(i, j, x, z) - 0.5f, 6.0f);
        }
    }

    void build() {
        const int nx = static_cast<int>(xs_.size()), nz = static_cast<int>(zs_.size());
        for (int j = 0; j < nz; ++j)
            for (int i = 0; i < nx; ++i) {
                const Span &a = sx(i), &b = sz(j);
                if (isPark(i, j)) {
                    addPark(i, j);
                } else if (i == rampX_ && b.band == Band::Block) {
                    // Split where the block steps up, so neither half straddles the drop.
                    const float mid = 0.5f * (a.lo + a.hi);
                    addGround(i, j, a.lo, b.lo, mid - 0.01f, b.hi, areaOf(i, j, a.lo, b.lo));
                    addGround(i, j, mid, b.lo, a.hi, b.hi, areaOf(i, j, a.lo, b.lo));
                } else if (a.band == Band::Block && b.band == Band::Block) {
                    addBuildings(i, j);
                } else {
                    addGround(i, j, a.lo, b.lo, a.hi, b.hi, areaOf(i, j, a.lo, b.lo));
                }
                if (!raised(i, j)) continue;
                if (i > 0 && !raised(i - 1, j)) addKerb(i, j, {a.lo, b.lo}, {a.lo, b.hi});
                if (i + 1 < nx && !raised(i + 1, j)) addKerb(i, j, {a.hi, b.lo}, {a.hi, b.hi});
                if (j > 0 && !raised(i, j - 1)) addKerb(i, j, {a.lo, b.lo}, {a.hi, b.lo});
                if (j + 1 < nz && !raised(i, j + 1)) addKerb(i, j, {a.lo, b.hi}, {a.hi, b.hi});
            }
    }

    float width_, depth_, tess_;
    std::mt19937 rng_;
    std::vector<Span> xs_, zs_;
    int rampX_ = -1, parkX_ = -1, parkZ_ = -1;
    float southFrom_ = 0.0f;
    std::vector<Solid> solids_;
    int buildings_ = 0;
    engine::NavMeshInput input_;
};

} // namespace bench
