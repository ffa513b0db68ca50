#pragma once
// The magazine model of one weapon: magazines left (counting the one in the weapon), bullets in the
// current one, and a reload that the next fire attempt or frame will start. Nothing is clamped to the
// maxima: the operations can push the counts past them and, in one case, below zero. Only the ends of
// the int range stop them, since a script may set any count.
#include "engine/core/Saturating.h"

#include <cstdint>

namespace game {

class AmmoHolder {
public:
    int maxHolders = 0;
    int maxInHolder = 0;
    int currentHoldersNum = 1;
    int currentAmmoInHolder = 10;
    bool inReload = false;

    bool isEnoughAmmo() const { return currentHoldersNum > 0 && currentAmmoInHolder > 0; }
    void incAmmo();
    void incAmmo(int amount);
    void decAmmo();
    void decAmmo(int amount);
    void addHolder();
    void addHolder(int amount);
    void delHolder();
    void delHolder(int amount);

    // Bullets the weapon holds: the current magazine and the full spare ones.
    int totalBullets() const {
        if (currentHoldersNum < 1) return currentAmmoInHolder;
        // Exact in 64 bits (a product of two ints plus an int), then stopped at the int range.
        return engine::saturatingNarrow(std::int64_t{currentAmmoInHolder} +
                                        std::int64_t{maxInHolder} * (std::int64_t{currentHoldersNum} - 1));
    }
};

} // namespace game
