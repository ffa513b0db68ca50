// "Playarea" (also "PlayArea"): the play scene. The generated city (with the open square the
// missions start the player on), the player character with its loadout, the follow camera, props to
// shoot, the mission marker and the mission controller with its interface.
#include "content/city/CityModel.h"
#include "content/city/CityScene.h"
#include "content/people/PersonBody.h"
#include "content/people/PersonStride.h"
#include "content/playarea/MissionTexts.h"
#include "content/playarea/PlayAreaHud.h"
#include "content/playarea/PlayAreaKit.h"
#include "content/playarea/PlayAreaLayout.h"
#include "content/playarea/PlayAreaProps.h"
#include "content/playarea/PlayerLoadout.h"
#include "content/playarea/StreetPeople.h"
#include "content/vehicles/TrafficTemplates.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture.h"
#include "game/camera/MainPlayerOrbitCamBasic.h"
#include "game/combat/AddNearestEnemy.h"
#include "game/combat/ChangeGun.h"
#include "game/combat/GetNearestEnemy.h"
#include "game/frontend/Fading.h"
#include "game/missions/UIManager.h"
#include "game/services/GoogleMobileAdsDemoScript.h"
#include "game/vehicles/PolicePursuit.h"
#include "game/vehicles/TriggerVehicle.h"
#include "game/vehicles/VehicleNearItem.h"
#include "packages/character/HumanoidPose.h"
#include "packages/character/MainPlayer.h"
#include "packages/character/MainPlayerUserControl.h"
#include "packages/minimap/MiniMap.h"
#include "packages/vehicles/CameraBlend.h"
#include "packages/vehicles/PlayerFollowCamera.h"
#include "packages/vehicles/TrafficManager.h"
#include "packages/vehicles/VehicleCamera.h"
#include "packages/vehicles/VehicleDashboard.h"
#include "packages/vehicles/VehicleDriveInput.h"
#include "packages/vehicles/VehicleEntry.h"
#include "packages/vehicles/VehicleManager.h"
#include "platform/Platform.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <memory>
#include <vector>

namespace content {
namespace {

using engine::GameObject;
using glm::vec3;
using glm::vec4;

void lighting() {
    engine::SceneLighting& light =
        engine::Engine::current().ensureService<engine::RenderService>().lighting();
    // A late-morning sun from the south-east, a cool sky light in the shade, and haze far off.
    light.lightDirection = glm::normalize(vec3(-0.5f, -1.0f, 0.35f));
    light.lightColour = {1.0f, 0.94f, 0.84f};
    light.ambient = {0.40f, 0.43f, 0.50f};
    light.fog = true;
    light.fogColour = {0.70f, 0.77f, 0.86f};
    light.fogStart = 160.0f;
    light.fogEnd = 650.0f;
}

// How far from the player an enemy can be chosen as the target, in metres.
constexpr float kTargetingReach = 18.0f;

GameObject* player() {
    GameObject* p = GameObject::create("Player");
    p->setTag("Player");
    p->transform().setPosition({0.0f, kGroundTop, 0.0f});
    auto* body = p->addComponent<engine::Rigidbody>();
    body->setMass(70.0f);
    body->setConstraints(engine::RigidbodyConstraints::FreezeRotation);
    auto* capsule = p->addComponent<engine::CapsuleCollider>();
    capsule->setCenter({0.0f, 1.0f, 0.0f});
    capsule->setRadius(0.4f);
    capsule->setHeight(2.0f);
    // The body, and its animation before the mover that takes the animator when it wakes.
    const people::PersonLook look = people::PersonLook::make(people::PersonKind::Player, 0);
    people::PersonBody::build(look, &p->transform(), "Body");
    people::PersonBody::animate(*p, look, people::PersonBody::Controller::Player);
    p->addComponent<people::PersonStride>()->pose = p->getComponent<packages::HumanoidPose>();

    auto* steps = p->addComponent<engine::AudioSource>();
    steps->playOnAwake = false;
    steps->spatialBlend = 1.0f;
    auto* character = p->addComponent<packages::MainPlayer>();
    character->footstepSounds = packages::MainPlayer::defaultFootsteps();
    character->audioSource = steps;
    p->addComponent<packages::MainPlayerUserControl>()->character = character;
    p->addComponent<game::TriggerVehicle>();
    p->addComponent<packages::VehicleEntry>();
    p->addComponent<game::GetNearestEnemy>();
    // The volume that gathers the enemies near enough to be chosen.
    GameObject* near = GameObject::create("NearestEnemyTrigger", &p->transform());
    near->transform().setLocalPosition({0.0f, 1.0f, 0.0f});
    auto* reach = near->addComponent<engine::SphereCollider>();
    reach->setRadius(kTargetingReach);
    reach->setIsTrigger(true);
    near->addComponent<game::AddNearestEnemy>();
    // Carried by a body of its own, so that what it touches (the mission marker, say) is told to it
    // alone and not to the player's body, which would take the marker for the player walking in.
    auto* carrier = near->addComponent<engine::Rigidbody>();
    carrier->setIsKinematic(true);
    carrier->setUseGravity(false);
    p->addComponent<game::ChangeGun>();
    return p;
}

// The marker: a beacon to walk into, its trigger volume on the object named "Mission" itself.
GameObject* marker() {
    GameObject* m = GameObject::create("Mission");
    auto* trigger = m->addComponent<engine::BoxCollider>();
    trigger->setIsTrigger(true);
    trigger->setSize({3.0f, 4.0f, 3.0f});
    trigger->setCenter({0.0f, 2.0f, 0.0f});
    GameObject* beacon = GameObject::create("Beacon", &m->transform());
    beacon->transform().setLocalPosition({0.0f, 1.5f, 0.0f});
    beacon->transform().setLocalScale({2.0f, 1.5f, 2.0f});
    show(*beacon, engine::Mesh::cylinder(), {1.0f, 0.85f, 0.1f, 0.8f});
    return m;
}

// The designers' data the later steps read, loaded by the first.
struct PlayAreaData {
    PlayAreaLayout layout;
    MissionTexts texts;
};

void beginPlayArea(PlayAreaData& data) {
    lighting();

    // First, so that a direct start writes the first-run progress before the controller reads it.
    GameObject::create("GoogleMobileAdsDemoScript")->addComponent<game::GoogleMobileAdsDemoScript>();

    try {
        data.layout = PlayAreaLayout::load();
        data.texts = MissionTexts::load();
    } catch (const DataError& e) {
        engine::Debug::logError(e.what());
    }
}

void populatePlayArea(const PlayAreaData& data) {
    const PlayAreaLayout& layout = data.layout;
    const MissionTexts& texts = data.texts;
    GameObject* p = player();

    GameObject* cam = GameObject::create("Main Camera");
    // Wired while switched off, so that the views wake knowing each other (the follow camera stands for
    // the orbit camera and must not take the view from it as the two wake).
    cam->setActive(false);
    cam->setTag("MainCamera");
    auto* camera = cam->addComponent<engine::Camera>();
    camera->clearColour = {0.62f, 0.74f, 0.88f, 1.0f};
    camera->farClipPlane = 900.0f;
    // The two views take turns at this one camera, blending as the player gets in or out of a vehicle.
    cam->addComponent<packages::CameraBlend>();
    // On foot the orbit camera places the view: a finger dragged off the controls turns it round the
    // player, over the right shoulder, so the guns' aim through the screen centre goes where it looks.
    // The package's follow camera stays as the switch the entry and exit throw; it places nothing.
    auto* follow = cam->addComponent<packages::PlayerFollowCamera>();
    follow->target = &p->transform();
    auto* orbit = cam->addComponent<game::MainPlayerOrbitCamBasic>();
    orbit->player = &p->transform();
    orbit->camOffset = {0.45f, 0.55f, -2.6f};
    follow->view = orbit;
    auto* chase = cam->addComponent<packages::VehicleCamera>();
    chase->setEnabled(false);
    cam->setActive(true);
    p->getComponent<packages::MainPlayerUserControl>()->m_Cam = &cam->transform();
    p->getComponent<game::GetNearestEnemy>()->cam = camera;

    GameObject* vehicles = GameObject::create("VehicleManager");
    vehicles->addComponent<packages::VehicleManager>();
    auto* traffic = vehicles->addComponent<packages::TrafficManager>();
    traffic->player = &p->transform();
    traffic->playerCamera = follow;
    traffic->vehicleCamera = chase;
    vehicles->addComponent<packages::VehicleDriveInput>();
    vehicles->addComponent<packages::VehicleDashboard>();
    StreetPeople::crowd(*traffic, platform::Platform::settings().crowdSize());
    vehicles::TrafficTemplates::traffic(*traffic, platform::Platform::settings().trafficSize());
    auto* police = vehicles->addComponent<game::PolicePursuit>();
    police->player = &p->transform();
    police->view = camera;
    police->network = CityModel::shared().network;

    GameObject* spawns = GameObject::create("PlayerSpawns");
    std::vector<engine::Ref<engine::Transform>> poses;
    for (std::size_t i = 0; i < layout.randomPlayerPositions.size(); ++i) {
        GameObject* s = GameObject::create("Spawn " + std::to_string(i), &spawns->transform());
        s->transform().setPosition(layout.randomPlayerPositions[i].position);
        s->transform().setEulerAngles(layout.randomPlayerPositions[i].rotation);
        poses.push_back(&s->transform());
    }

    // The volume that shows the vehicles a mission looks for on the mini-map, carried with the player
    // on a body of its own (as the targeting volume is) and as wide as the map shows round the player.
    GameObject* vehicleMarkers = GameObject::create("CheckVehicleMiniMap", &p->transform());
    auto* nearVehicles = vehicleMarkers->addComponent<engine::SphereCollider>();
    nearVehicles->setRadius(60.0f);
    nearVehicles->setIsTrigger(true);
    auto* markersCarrier = vehicleMarkers->addComponent<engine::Rigidbody>();
    markersCarrier->setIsKinematic(true);
    markersCarrier->setUseGravity(false);
    vehicleMarkers->addComponent<game::VehicleNearItem>();
    vehicleMarkers->setActive(false);

    GameObject* controller = GameObject::create("MissionController");
    auto* ui = controller->addComponent<game::UIManager>();
    auto* fading = controller->addComponent<game::Fading>();
    fading->fadeOutTexture = engine::Texture::solid(0x000000ffu, "fade black");
    GameObject* hud = PlayAreaHud::build(*ui, *controller);
    const std::size_t beforeLoadout = hud->transform().children().size();
    PlayerLoadout::build(*p, *hud);
    // The joystick and the fighting controls give way to the pedals at the wheel.
    std::vector<GameObject*> onFoot;
    if (engine::Transform* stick = hud->transform().find("Joystick")) onFoot.push_back(&stick->gameObject());
    for (std::size_t i = beforeLoadout; i < hud->transform().children().size(); ++i)
        onFoot.push_back(&hud->transform().children()[i]->gameObject());
    PlayAreaHud::drivingControls(*hud, *vehicles, onFoot);
    packages::MiniMap::Layout map;
    map.rotates = platform::Platform::settings().miniMapRotates;
    // Top left, under the health bar and the message line: the top right holds the money, the pause
    // button and the weapon stepper, the lower corners the joystick and the fighting buttons.
    map.corner = {0.0f, 1.0f};
    map.offset = {20.0f, -118.0f};
    map.side = 190.0f;
    packages::MiniMap* miniMap = packages::MiniMap::create(hud->transform(), p->transform(), map);
    // The map's own flat street plan is for the map camera only.
    cam->getComponent<engine::Camera>()->cullingMask &= ~packages::MiniMap::kMapLayerMask;
    // And the map camera sees only that plan: streets, blocks, water and park read at a glance.
    miniMap->cullingMask = packages::MiniMap::kMapLayerMask;
    PlayAreaHud::finish(*hud, platform::Platform::settings().hudScale);
    PlayAreaProps::build(layout);

    ui->cameraObject = cam;
    ui->player = &p->transform();
    ui->missionObject = marker();
    ui->missionPosition = layout.missionPosition;
    ui->randomPlayerPositions = poses;
    ui->checkVehicleMiniMap = vehicleMarkers;
    ui->defaultMsg = texts.defaultMsg;
    ui->shortMessage = texts.shortMessage;
    ui->longMessage = texts.longMessage;
    ui->msgLevel = texts.msgLevel;
    ui->level_2_car = {"level_2_car"};
    ui->level_4_car = {"level_4_car"};
    ui->level_7_car = {"level_7_car"};
    ui->level_11_bike = {"level_11_bike"};
    for (int i = 0; i <= 12; ++i)
        ui->level_CheckpointTemplates.push_back({"level_Checkpoint_" + std::to_string(i)});
}

// In three steps, so that a background load spreads them over frames: the data, the city, and the
// player with everything round it.
engine::SceneManager::Steps playAreaSteps() {
    auto data = std::make_shared<PlayAreaData>();
    return {[data] { beginPlayArea(*data); }, [] { buildCity(); }, [data] { populatePlayArea(*data); }};
}

// The city's geometry is made while the window opens.
const engine::SceneRegistration playArea({"Playarea", "PlayArea"},
                                         engine::SceneManager::InSteps{playAreaSteps},
                                         [] { CityModel::shared(); });

} // namespace
} // namespace content
