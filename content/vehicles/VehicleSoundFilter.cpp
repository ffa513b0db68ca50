/*
 * Computes the coefficients that `step` applies to each sample, for the chosen kind of filter.
 * Construction tunes once; later calls replace only the coefficients.
 */
#include "content/vehicles/VehicleSoundFilter.h"

#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace content::vehicles {

void VehicleSoundFilter::tune(double hz, double q) {
    constexpr double rate = engine::AudioClip::kDefaultFrequency;
    // Held below the Nyquist frequency, where the prototype folds over.
    const double w0 = 2.0 * std::numbers::pi * std::clamp(hz, 10.0, 0.45 * rate) / rate;
    // `q` must not be zero. Dividing each coefficient by `a0` here spares `step` a division per
    // sample.
    const double cw = std::cos(w0), alpha = std::sin(w0) / (2.0 * q), a0 = 1.0 + alpha;
    switch (kind_) {
    case Kind::lowPass:
        b0_ = b2_ = (1.0 - cw) / 2.0 / a0;
        b1_ = (1.0 - cw) / a0;
        break;
    case Kind::highPass:
        b0_ = b2_ = (1.0 + cw) / 2.0 / a0;
        b1_ = -(1.0 + cw) / a0;
        break;
    case Kind::bandPass:
        b0_ = alpha / a0;
        b1_ = 0.0;
        b2_ = -alpha / a0;
        break;
    }
    // The feedback terms are the same for all three kinds.
    a1_ = -2.0 * cw / a0;
    a2_ = (1.0 - alpha) / a0;
}

} // namespace content::vehicles
