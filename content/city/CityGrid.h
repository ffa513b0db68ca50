#pragma once
// A bucket grid over the ground plane for finding the few roads, buildings or props near a point
// without looking at all of them. Items are ids, filed in every cell their bounds touch.
#include <glm/vec2.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace content {

class CityGrid {
public:
    void reset(const glm::vec2& lo, const glm::vec2& hi, float cell) {
        origin_ = lo;
        cell_ = cell;
        columns_ = static_cast<int>((hi.x - lo.x) / cell) + 1;
        rows_ = static_cast<int>((hi.y - lo.y) / cell) + 1;
        cells_.assign(static_cast<std::size_t>(columns_ * rows_), {});
    }
    bool empty() const { return cells_.empty(); }
    void clear() { cells_.clear(); }

    void insert(int id, const glm::vec2& lo, const glm::vec2& hi) {
        forCells(lo, hi, [&](std::vector<int>& c) { c.push_back(id); });
    }
    // Calls f(id) for the items filed in the cells the box touches; an item may come more than once.
    // Stops early when f returns true, and says whether it did.
    template <class F> bool visit(const glm::vec2& lo, const glm::vec2& hi, F f) const {
        const int c0 = column(lo.x), c1 = column(hi.x), r0 = row(lo.y), r1 = row(hi.y);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                for (int id : cells_[static_cast<std::size_t>(r * columns_ + c)])
                    if (f(id)) return true;
        return false;
    }

private:
    std::vector<std::vector<int>> cells_;
    glm::vec2 origin_{0.0f};
    float cell_ = 16.0f;
    int columns_ = 0, rows_ = 0;

    int column(float x) const {
        return std::clamp(static_cast<int>(std::floor((x - origin_.x) / cell_)), 0, columns_ - 1);
    }
    int row(float z) const {
        return std::clamp(static_cast<int>(std::floor((z - origin_.y) / cell_)), 0, rows_ - 1);
    }
    template <class F> void forCells(const glm::vec2& lo, const glm::vec2& hi, F f) {
        const int c0 = column(lo.x), c1 = column(hi.x), r0 = row(lo.y), r1 = row(hi.y);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                f(cells_[static_cast<std::size_t>(r * columns_ + c)]);
    }
};

} // namespace content
