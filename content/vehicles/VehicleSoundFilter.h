#pragma once
// A second-order filter for shaping the vehicles' synthesised sounds at the clips' sample rate: the
// usual analogue low-, high- and band-pass prototypes through the bilinear transform. The band-pass
// peaks at 0 dB whatever its width. It may be retuned sample by sample for a sweeping sound.
namespace content::vehicles {

class VehicleSoundFilter {
public:
    enum class Kind { lowPass, highPass, bandPass };
    static constexpr double kButterworthQ = 0.70710678118654752;

    VehicleSoundFilter(Kind kind, double hz, double q) : kind_(kind) { tune(hz, q); }
    static VehicleSoundFilter lowPass(double hz, double q = kButterworthQ) { return {Kind::lowPass, hz, q}; }
    static VehicleSoundFilter highPass(double hz, double q = kButterworthQ) {
        return {Kind::highPass, hz, q};
    }
    static VehicleSoundFilter bandPass(double hz, double q) { return {Kind::bandPass, hz, q}; }

    // Keeps the filter's state: a sweep stays smooth.
    void tune(double hz, double q);
    float step(float in) {
        const double x = in, y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return static_cast<float>(y);
    }

private:
    Kind kind_;
    double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

} // namespace content::vehicles
