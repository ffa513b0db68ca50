#pragma once
// A tracked object's entry on the mini-map: the icon object that follows it across the map. At start
// it makes its icon from its template (checkpoint items share one icon, kept by whoever owns the
// checkpoint slot); enabling and disabling the item shows and hides the icon; every physics step the
// icon is put where the map camera sees the target.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/render/Texture.h"

#include <glm/vec4.hpp>

#include <functional>
#include <memory>
#include <string>

namespace packages {

class MiniMapItem : public engine::Behaviour {
public:
    engine::Prefab iconTemplate;               // empty: the plain dot
    engine::Ref<engine::GameObject> cacheItem; // this item's icon object on the map
    bool isCheckPoint = false;                 // shares the one mission checkpoint icon

    engine::Ref<engine::Transform> target;   // what the icon marks; empty: this item's own object
    std::shared_ptr<engine::Texture> sprite; // none: the template's own picture
    glm::vec4 iconColour{1.0f};              // tints the template's colour
    bool interactable = false;               // whether the icon takes touches
    std::string infoText;

    // Where checkpoint items keep their shared icon. The game points it at its mission controller's
    // slot; while it is unset, or gives none, the items share the package's own slot.
    static inline std::function<engine::Ref<engine::GameObject>*()> checkPointIconSlot;

    // The icon's place on the map rectangle for the target's position now.
    void placeIcon();

    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static engine::Ref<engine::GameObject>& sharedIcon();
    engine::GameObject* createIcon();
    void setUp(engine::GameObject& icon);
    // Only an item that never got an icon warns when shown or hidden; one whose icon has gone with its
    // scene (the map torn down first) has nothing to say.
    bool neverHadIcon_ = false;
};

} // namespace packages
