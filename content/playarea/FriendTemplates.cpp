/*
 * Builds the friend of the escort mission in his two states, waiting on the pavement and seated in
 * his car, with the finish gate that goes with the second. Both states take their appearance from
 * look(), so he stays recognisably the same person. meeting() makes its copy by template name, so
 * it relies on the registration at the end.
 */
#include "content/playarea/FriendTemplates.h"

#include "content/city/CityModel.h"
#include "content/people/PeopleClips.h"
#include "content/people/PersonBody.h"
#include "content/playarea/FixedName.h"
#include "content/playarea/PlayAreaKit.h"
#include "content/playarea/StandsAlone.h"
#include "content/playarea/StreetPeople.h"
#include "content/vehicles/VehicleBody.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Mesh.h"
#include "packages/character/HumanoidPose.h"
#include "packages/minimap/MiniMapIconTemplates.h"
#include "packages/minimap/MiniMapItem.h"

namespace content {
namespace {

using engine::GameObject;
using glm::vec3;
using glm::vec4;

const vec4 kLime{0.45f, 0.86f, 0.22f, 1.0f};

vec3 grounded(vec3 at) {
    // Replaces the height with the ground's, so the -100 in the class's points never reaches the
    // scene.
    return {at.x, CityModel::shared().layout.groundHeight(at.x, at.z), at.z};
}

// The friend posed once in the seat beside the driver's, as the traffic's drivers are at the wheel.
void seatPassenger(GameObject& car) {
    engine::Transform* seat = content::vehicles::VehicleBody::part(car, "SitPoint");
    // A car without this part simply gets no passenger; ride() still builds everything else.
    if (!seat) return;
    GameObject* passenger = GameObject::create("PassengerSeat", seat->parent());
    const vec3 driver = seat->localPosition();
    // Negating x mirrors the driver's seat across the parent's centre line, so a driver at -0.4
    // puts the passenger at 0.4.
    passenger->transform().setLocalPosition({-driver.x, driver.y, driver.z});
    const people::PersonLook look = FriendTemplates::look();
    GameObject* person = people::PersonBody::build(look, &passenger->transform(), "Passenger");
    const packages::HumanoidSkeleton skeleton = packages::HumanoidSkeleton::make(look.build);
    auto* pose = person->addComponent<packages::HumanoidPose>();
    pose->setup(skeleton, nullptr);
    packages::HumanoidBonePose seated;
    // One sample at phase 0 is enough for a still figure. The component is disabled once the pose
    // is applied, so it does no further updates.
    people::PeopleClips::shared().driveSeat->samplePhase(0.0f, seated);
    pose->apply(seated);
    pose->setEnabled(false);
    // Shifts the person back by the first bone's rest position, which brings that bone, rather
    // than the person's own origin, to the seat point.
    person->transform().setLocalPosition(-skeleton.bones[0].restPosition);
}

} // namespace

people::PersonLook FriendTemplates::look() {
    people::PersonLook look = people::PersonLook::make(people::PersonKind::Citizen, 7007);
    // A lime jacket and a cap to match: no one else in the city wears either colour.
    look.top = kLime;
    look.sleeves = people::Sleeves::Long;
    look.hair = people::HairStyle::Cap;
    look.headwear = kLime;
    look.trousers = {0.16f, 0.18f, 0.22f, 1.0f};
    look.shoes = {0.92f, 0.92f, 0.9f, 1.0f};
    return look;
}

GameObject* FriendTemplates::friendObject() {
    GameObject* f = GameObject::create(kFriend);
    f->addComponent<FixedName>()->objectName = kFriend;
    // The player's trigger logic knows him by his name, on the object of the collider it meets.
    auto* trigger = f->addComponent<engine::CapsuleCollider>();
    trigger->setIsTrigger(true);
    trigger->setRadius(0.6f);
    trigger->setHeight(1.9f);
    // Half of the 1.9 height, so the capsule stands on the ground instead of sinking half into it.
    trigger->setCenter({0.0f, 0.95f, 0.0f});
    StreetPeople::look(*f, look());
    auto* item = f->addComponent<packages::MiniMapItem>();
    item->iconTemplate = engine::Prefab{packages::MiniMapIconTemplates::kDiamond};
    return f;
}

GameObject* FriendTemplates::meeting() {
    GameObject* root = GameObject::create("FriendMeeting");
    root->transform().setPosition(grounded(kWaitsAt));
    // Creates the copy through the template registered below; the result can be null, hence the
    // check before turning him.
    GameObject* f =
        engine::instantiate(kFriend, root->transform().position(), glm::quat(1, 0, 0, 0), &root->transform());
    // Facing the street.
    if (f) f->transform().setLocalEulerAngles({0.0f, 90.0f, 0.0f});
    return root;
}

GameObject* FriendTemplates::ride(GameObject& car) {
    seatPassenger(car);
    car.setName(kFriendsCar);
    // The content stands where the car does: a copy placed elsewhere takes the car and the destination
    // along, and then the car goes its own way.
    GameObject* root = GameObject::create("FriendsRide");
    root->transform().setPosition(grounded(car.transform().position()));
    car.transform().setParent(&root->transform(), true);
    car.addComponent<StandsAlone>();

    GameObject* gate = GameObject::create("Destination", &root->transform());
    gate->setTag("Finish");
    gate->transform().setPosition(grounded(kDestination));
    gate->transform().setEulerAngles({0.0f, kDestinationYaw, 0.0f});
    auto* trigger = gate->addComponent<engine::BoxCollider>();
    trigger->setIsTrigger(true);
    // At 5 high and centred at 2.5 the box rises from the ground. The gate's yaw of 90 degrees
    // lays the 10 wide side along world z, across a street running east.
    trigger->setSize({10.0f, 5.0f, 3.0f});
    trigger->setCenter({0.0f, 2.5f, 0.0f});
    GameObject* ring = GameObject::create("Ring", &gate->transform());
    ring->transform().setLocalPosition({0.0f, 0.1f, 0.0f});
    // Repeats the trigger's 10 and 3, so change both together or the marker no longer matches the
    // area that counts.
    ring->transform().setLocalScale({10.0f, 0.2f, 3.0f});
    show(*ring, engine::Mesh::cylinder(), {0.2f, 1.0f, 0.3f, 0.6f});
    auto* item = gate->addComponent<packages::MiniMapItem>();
    item->isCheckPoint = true;
    item->iconTemplate = engine::Prefab{packages::MiniMapIconTemplates::kCheckpoint};
    return root;
}

namespace {
// Constructed during static initialisation, which makes the name known without any explicit call.
const engine::TemplateRegistration friendTemplate(FriendTemplates::kFriend, FriendTemplates::friendObject);
} // namespace

} // namespace content
