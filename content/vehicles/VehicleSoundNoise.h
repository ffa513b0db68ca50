#pragma once
// The white noise the vehicles' sounds are made from: the same seed gives the same sound on every run
// and machine.
#include <random>

namespace content::vehicles {

class VehicleSoundNoise {
public:
    explicit VehicleSoundNoise(unsigned seed) : gen_(seed) {}
    // A draw in -1..1.
    float operator()() { return dist_(gen_); }
    // A draw in 0..1.
    float unit() { return 0.5f * (dist_(gen_) + 1.0f); }

private:
    std::minstd_rand gen_;
    std::uniform_real_distribution<float> dist_{-1.0f, 1.0f};
};

} // namespace content::vehicles
