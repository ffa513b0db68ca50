#pragma once
// The meshes every vehicle of a style shares, built once from its VehicleShape: the painted body and
// doors, the trim (bumpers, grille, plates, underbody, interior), the glass and the two wheels (rim out
// on the left and on the right), and where its lamps go. Lamps of every style are one unit box scaled to
// each lamp, so a street of traffic draws its lights in one batch. The saloon, the taxi and the police
// car share their wheels and glass; the taxi its body too.
#include "content/vehicles/VehicleLook.h"

#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace engine {
class Mesh;
}

namespace content::vehicles {

enum class LampRole { Head, Tail, Brake, Reverse, Indicator, PoliceRed, PoliceBlue, Sign };

struct VehicleLamp {
    LampRole role = LampRole::Head;
    glm::vec3 centre{0.0f}, size{0.1f};
    bool onFork = false; // a motorbike's headlight turns with its fork: in the fork's space
};

struct VehicleMeshSet {
    // Body and doors are multiplied with the paint; the rest carry their own colours. A door's mesh is
    // in its hinge's space (VehicleMetrics::doorL / doorR).
    std::shared_ptr<engine::Mesh> body, doorL, doorR, trim, glass, wheelL, wheelR;
    // The motorbike: its frame (in the look's accent colour) and its fork with bars and mudguard, in the
    // fork's space (VehicleShape::forkHead, raked back by VehicleShape::forkRake).
    std::shared_ptr<engine::Mesh> frame, fork;
    std::vector<VehicleLamp> lamps;
};

class VehicleMeshes {
public:
    static const VehicleMeshes& shared();
    const VehicleMeshSet& of(VehicleStyle style) const { return sets_[static_cast<int>(style)]; }
    const std::shared_ptr<engine::Mesh>& lamp() const { return lamp_; }

private:
    VehicleMeshes();
    VehicleMeshSet sets_[kVehicleStyleCount];
    std::shared_ptr<engine::Mesh> lamp_;
};

} // namespace content::vehicles
