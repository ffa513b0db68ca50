#pragma once
// A small headless world for the mini-map's tests: a 1280x720 screen, a HUD canvas at one pixel per
// unit, a player at the origin facing north and the mini-map following it.
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderService.h"
#include "engine/ui/Canvas.h"
#include "packages/minimap/MiniMap.h"
#include "packages/minimap/MiniMapItem.h"

#include <string>

namespace minimap_test {

constexpr float kFrame = 1.0f / 60.0f;
// MiniMap::Layout's default panel is 200 units wide; the frame takes 5 % of it on each side.
constexpr float kMapSide = 180.0f;
// Default zoom: the map shows 60 m either side of the player, so a metre is 1.5 units on the map.
constexpr float kUnitsPerMetre = kMapSide / 120.0f;

struct MiniMapWorld {
    engine::Engine engine;
    engine::GameObject* hud = nullptr;
    engine::GameObject* player = nullptr;
    packages::MiniMap* minimap = nullptr;

    explicit MiniMapWorld(bool withMiniMap = true, bool rotates = false) {
        engine::Screen::reset();
        engine::Debug::setEcho(false);
        engine::Debug::clear();
        engine::RenderService::installHeadless(engine, 1280, 720);
        hud = engine::GameObject::create("HUD");
        hud->addComponent<engine::Canvas>();
        player = engine::GameObject::create("Player");
        if (withMiniMap) {
            packages::MiniMap::Layout layout;
            layout.rotates = rotates;
            minimap = packages::MiniMap::create(hud->transform(), player->transform(), layout);
        }
    }
    ~MiniMapWorld() { engine::Debug::setEcho(true); }

    // Frames covering a few physics steps.
    void frames(int n = 3) {
        for (int i = 0; i < n; ++i)
            engine.frame(kFrame);
    }

    packages::MiniMapItem* item(const std::string& name, glm::vec3 at, bool checkPoint = false) {
        engine::GameObject* o = engine::GameObject::create(name);
        o->transform().setPosition(at);
        auto* i = o->addComponent<packages::MiniMapItem>();
        i->isCheckPoint = checkPoint;
        return i;
    }

    int liveObjectsNamed(const std::string& name) const {
        int n = 0;
        for (const auto& o : engine.objects())
            n += o->isAlive() && !o->isDestroyRequested() && o->name() == name;
        return n;
    }
};

} // namespace minimap_test
