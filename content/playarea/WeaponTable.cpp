/*
 * Turns the weapon data file into five range-checked tuning entries and copies an entry's values
 * onto a weapon. Reading goes from the root through readEntry, whose helpers fail on the very node
 * that held a bad number, so the error can point at it. The shared table is loaded on first use
 * and kept for the rest of the run.
 */
#include "content/playarea/WeaponTable.h"

#include "engine/core/Debug.h"
#include "game/combat/WeaponGeneric.h"

#include <sstream>

namespace content {
namespace {

// Streams the value because std::to_string would pad it: -0.5 reads "-0.5" here, not "-0.500000".
std::string shown(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// The tuning numbers are spans, sizes and rates: none of them may be negative.
float number(const DataNode& entry, const char* field, bool optional = false) {
    // Only a missing optional field becomes 0; one that is present must still pass the check
    // below.
    if (optional && !entry.has(field)) return 0.0f;
    const DataNode n = entry.at(field);
    const float v = n.number();
    if (v < 0.0f) n.fail("expected 0 or more, found " + shown(v));
    return v;
}

int count(const DataNode& entry, const char* field, int min) {
    const DataNode n = entry.at(field);
    const int v = n.integer();
    if (v < min) n.fail("expected at least " + std::to_string(min) + ", found " + std::to_string(v));
    return v;
}

WeaponTuning readEntry(const DataNode& e) {
    WeaponTuning t;
    const DataNode rate = e.at("fireRate");
    t.fireRate = rate.number();
    // Stricter than number(), which lets 0 through.
    if (t.fireRate <= 0.0f) rate.fail("expected more than 0, found " + shown(t.fireRate));
    t.ReloadTime = number(e, "ReloadTime");
    t.spread = number(e, "spread");
    t.damage = number(e, "damage");
    t.distance = number(e, "distance");
    t.maxInHolder = count(e, "maxInHolder", 1);
    t.maxHolders = count(e, "maxHolders", 1);
    t.damageLife = count(e, "damageLife", 0);
    t.missileSpeed = number(e, "missileSpeed", true);
    t.explosionSize = number(e, "explosionSize", true);
    t.barrelSpeed = number(e, "barrelSpeed", true);
    return t;
}

} // namespace

// Leaves damageLife, explosionSize and barrelSpeed in the entry, so code that needs those reads
// them from there.
void WeaponTuning::applyTo(game::WeaponGeneric& weapon) const {
    weapon.fireRate = fireRate;
    weapon.ReloadTime = ReloadTime;
    weapon.spread = spread;
    weapon.damage = damage;
    weapon.distance = distance;
    weapon.missileSpeed = missileSpeed;
    weapon.ammo.maxInHolder = maxInHolder;
    weapon.ammo.maxHolders = maxHolders;
}

WeaponTable WeaponTable::read(const DataFile& file) {
    const DataNode root = file.root();
    WeaponTable table;
    table.pistol = readEntry(root.at("pistol"));
    table.ak47 = readEntry(root.at("ak47"));
    table.machineGun = readEntry(root.at("machineGun"));
    table.streetGun = readEntry(root.at("streetGun"));
    table.rocket = readEntry(root.at("rocket"));
    return table;
}

const WeaponTable& WeaponTable::shipped() {
    // The catch sits inside the initializer, so a failed load still completes it: the defaults
    // stay, and later calls neither reload nor log again.
    static const WeaponTable table = [] {
        try {
            return load();
        } catch (const DataError& e) {
            engine::Debug::logError(e.what());
            return WeaponTable{};
        }
    }();
    return table;
}

} // namespace content
