#pragma once
// The magazine model of one weapon: magazines left (counting the one in the weapon), bullets in the
// current one, and a reload that the next fire attempt or frame will start. Nothing is clamped: the
// operations can push the counts past their maxima and, in one case, below zero.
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
        return currentHoldersNum >= 1 ? currentAmmoInHolder + maxInHolder * (currentHoldersNum - 1)
                                      : currentAmmoInHolder;
    }
};

} // namespace game
