/*
 * Hands out one finished model per prop kind and look, built at the first request and kept in a
 * map. Plants and the fountain are shaped by Vegetation, the rest by StreetFurniture, and each
 * part then gets its engine mesh from its own data.
 */
#include "content/city/kit/PropLibrary.h"

#include "content/city/kit/StreetFurniture.h"
#include "content/city/kit/Vegetation.h"

#include <string>

namespace content::kit {
namespace {

bool isPlant(PropKind k) {
    return k == PropKind::BroadleafTree || k == PropKind::ConiferTree || k == PropKind::PoplarTree ||
           k == PropKind::Bush;
}

} // namespace

PropLibrary& PropLibrary::shared() {
    static PropLibrary library;
    return library;
}

PropModel PropLibrary::make(PropKind kind, int variant) {
    const bool plant = isPlant(kind) || kind == PropKind::Fountain;
    PropModel m = plant ? Vegetation::make(kind, variant) : StreetFurniture::make(kind);
    for (auto& p : m.parts)
        p.mesh = p.data.toMesh("prop " + std::to_string(static_cast<int>(kind)) + " " + p.role);
    return m;
}

const PropModel& PropLibrary::prop(PropKind kind, int variant) {
    // The second modulo brings negative variants into range: -1 gives -1, then 3. Other kinds fall
    // to 0, so they share one entry whatever the caller passes.
    variant = isPlant(kind) ? ((variant % kPlantVariants) + kPlantVariants) % kPlantVariants : 0;
    const auto key = std::make_pair(kind, variant);
    auto it = cache_.find(key);
    // Map entries don't move when others are added, so references returned earlier stay valid.
    if (it == cache_.end()) it = cache_.emplace(key, make(kind, variant)).first;
    return it->second;
}

} // namespace content::kit
