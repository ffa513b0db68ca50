// "People": every kind of person in a row facing the camera, and behind them a few at work: walking and
// running round circles, a guard, a punch, a kick, a pistol aimed and fired, a rifle, a crouched creep and
// a death, over and over, on a plain ground.
#include "content/people/PeopleGalleryActor.h"
#include "content/people/PersonBody.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderService.h"

namespace content::people {
namespace {

using glm::vec3;

// The new component starts with zero forward, radius and period, so a person given one stays put
// until the caller fills in the fields through the returned pointer.
PeopleGalleryActor* actor(engine::GameObject& person) {
    return person.addComponent<PeopleGalleryActor>();
}

void buildPeople() {
    // Held by reference, so the assignments below change the render service's own lighting and not
    // a copy.
    engine::SceneLighting& light =
        engine::Engine::current().ensureService<engine::RenderService>().lighting();
    light.fog = false;
    light.lightDirection = glm::normalize(vec3(-0.5f, -1.0f, -0.6f));
    light.lightColour = {1.0f, 0.95f, 0.86f};
    light.ambient = {0.42f, 0.45f, 0.52f};
    light.shadowDistance = 40.0f;

    engine::GameObject* root = engine::GameObject::create("People");
    engine::GameObject* ground = engine::GameObject::create("Ground", &root->transform());
    // Sunk by half its 0.5 height, which puts the top of a unit box centred on its origin at y =
    // 0, the height the people are placed at.
    ground->transform().setPosition({0, -0.25f, 0});
    ground->transform().setLocalScale({80, 0.5f, 80});
    auto* gr = ground->addComponent<engine::MeshRenderer>();
    gr->mesh = engine::Mesh::box();
    gr->colour = {0.55f, 0.57f, 0.52f, 1};

    // The row: one of each kind, the player in the middle.
    const PersonKind row[] = {PersonKind::Citizen, PersonKind::Citizen, PersonKind::Brawler,
                              PersonKind::Gunman,  PersonKind::Player,  PersonKind::PathGunman,
                              PersonKind::Sentry,  PersonKind::Police,  PersonKind::Terrorist};
    // Nine people 1.3 apart span 8 * 1.3 = 10.4, so starting at -5.2 ends at 5.2 and leaves the
    // fifth, the player, at x = 0.
    float x = -5.2f;
    std::uint32_t seed = 3;
    for (PersonKind kind : row) {
        // The seed moves on with each person, so the two Citizens are made from 3 and 4 and not
        // from the same number.
        const PersonLook look = PersonLook::make(kind, seed++);
        PersonBody::spawn(look,
                          kind == PersonKind::Player ? PersonBody::Controller::Player
                                                     : PersonBody::Controller::Street,
                          {x, 0, 0}, 0.0f, &root->transform());
        x += 1.3f;
    }

    // At work, behind the row, each named for what it does.
    auto person = [&](const char* name, PersonLook look, PersonBody::Controller c, vec3 at, float yaw) {
        engine::GameObject* o = PersonBody::spawn(look, c, at, yaw, &root->transform());
        o->setName(name);
        return o;
    };
    auto street = [&](const char* name, PersonKind kind, std::uint32_t s, vec3 at, float yaw) {
        return person(name, PersonLook::make(kind, s), PersonBody::Controller::Street, at, yaw);
    };
    auto player = [&](const char* name, vec3 at, float yaw) {
        return person(name, PersonLook::make(PersonKind::Player, 0), PersonBody::Controller::Player, at, yaw);
    };
    auto animator = [](engine::GameObject* o) { return o->getComponent<engine::Animator>(); };
    // Has the actor hold `parameter` on for the first `seconds` of every `period`, starting with
    // the first frame. `on` and `off` count only for an int parameter; a bool just gets true and
    // false. `seconds` must stay below `period`, or the parameter never goes off and the motion is
    // not set off again.
    auto blows = [](engine::GameObject* o, const char* parameter, int on, int off, float period,
                    float seconds) {
        PeopleGalleryActor* a = actor(*o);
        a->toggle = parameter;
        a->toggleValue = on;
        a->offValue = off;
        a->period = period;
        a->onSeconds = seconds;
    };
    // The spot given is the circle's point at angle 0, not its centre: the centre lies one radius
    // along +x, here at (-2.8, 0, -5).
    PeopleGalleryActor* a = actor(*street("Walker", PersonKind::Citizen, 21, {-5.0f, 0, -5.0f}, 0.0f));
    // At 0.5 the blended speed is exactly the walk's stride; the Runner's 1 gives exactly the
    // run's.
    a->forward = 0.5f;
    a->radius = 2.2f;
    a = actor(*street("Runner", PersonKind::Citizen, 22, {3.5f, 0, -7.0f}, 0.0f));
    a->forward = 1.0f;
    a->radius = 3.0f;
    // Action is 2 for 0.5 s, then 1 for the other 1.1 s, so the brawler goes back to the guard
    // between punches.
    blows(street("Puncher", PersonKind::Brawler, 23, {-2.2f, 0, -3.2f}, 30.0f), "Action", 2, 1, 1.6f, 0.5f);
    animator(street("Guard", PersonKind::Brawler, 24, {-1.2f, 0, -2.6f}, -150.0f))->setInteger("Action", 1);
    blows(street("Kicker", PersonKind::Brawler, 25, {0.6f, 0, -3.4f}, -20.0f), "Action", 3, 1, 2.0f, 0.6f);
    engine::GameObject* gunman = street("Shooter", PersonKind::Gunman, 26, {2.2f, 0, -3.0f}, -25.0f);
    // An actor drives a single parameter, so "Idle" is set once here and stays on while "Attack"
    // is pulsed.
    animator(gunman)->setBool("Idle", true);
    blows(gunman, "Attack", 1, 0, 0.7f, 0.1f);
    // Three seconds on leaves room for the 1.4 s death clip and a while lying down before the
    // switch goes off.
    blows(street("Dying", PersonKind::Terrorist, 27, {4.4f, 0, -2.6f}, -40.0f), "Dead", 1, 0, 4.0f, 3.0f);
    // The player with a rifle, crouched, and with the knife.
    engine::Animator* rifle = animator(player("Rifleman", {6.2f, 0, -4.0f}, -30.0f));
    rifle->setInteger("Guntype", 3);
    // No game code runs in this scene to weight the layers above the base, so they are set to full
    // by hand.
    rifle->setLayerWeight(1, 1.0f);
    rifle->setLayerWeight(2, 1.0f);
    engine::GameObject* crouch = player("Creeper", {-6.5f, 0, -3.0f}, 20.0f);
    animator(crouch)->setBool("Crouch", true);
    a = actor(*crouch);
    a->forward = 0.5f;
    a->radius = 1.2f;
    blows(player("Stabber", {-3.6f, 0, -3.4f}, 35.0f), "Knife", 1, 0, 1.4f, 0.2f);

    engine::GameObject* cameraObject = engine::GameObject::create("Main Camera");
    cameraObject->setTag("MainCamera");
    auto* camera = cameraObject->addComponent<engine::Camera>();
    camera->clearColour = {0.62f, 0.74f, 0.88f, 1.0f};
    camera->fieldOfView = 50.0f;
    camera->farClipPlane = 300.0f;
    cameraObject->transform().setPosition({0.0f, 3.4f, 7.6f});
    // Looks towards -z and about 14 degrees down, over the row at z = 0 to the people at work
    // behind it.
    cameraObject->transform().lookAt({0.0f, 0.8f, -2.6f});
}

// Built during static initialisation; this is the only use of buildPeople in the file.
const engine::SceneRegistration people({"People"}, buildPeople);

} // namespace
} // namespace content::people
