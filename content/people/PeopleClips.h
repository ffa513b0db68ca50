#pragma once
// Every clip a person plays, made in code from a few joint curves and baked once: the gaits (idle, walk,
// run, crouched), the air (jump, fall), the blows (punch, kick, knife stab, fists up), the guns (pistol
// and rifle aim and fire), a hit and a death, and the seats: at a car's wheel and astride a motorbike.
#include "packages/character/HumanoidClip.h"

namespace content::people {

class PeopleClips {
public:
    static const PeopleClips& shared();

    packages::HumanoidClipPtr idle, walk, run, crouchIdle, crouchWalk, jump, fall;
    packages::HumanoidClipPtr punch, kick, knife, fistsUp;
    packages::HumanoidClipPtr pistolAim, pistolFire, rifleAim, rifleFire;
    packages::HumanoidClipPtr hit, death;
    packages::HumanoidClipPtr driveSeat, rideSeat;

private:
    PeopleClips();
};

} // namespace content::people
