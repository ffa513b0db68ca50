#pragma once
// Templates (prefabs) are named builders of object hierarchies. Instantiating one builds a fresh copy
// named after the template with "(Clone)" appended, Awake running once the whole copy exists.
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Transform;

// A designer-set reference to a template, as a component field holds it.
struct Prefab {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const Prefab&) const = default;
};

class Templates {
public:
    // The builder creates the root object (with GameObject::create) and returns it.
    using Builder = std::function<GameObject*()>;
    static void add(std::string name, Builder builder);
    static bool exists(std::string_view name);
    // Every registered name, in name order.
    static std::vector<std::string> names();
};

GameObject* instantiate(const Prefab& prefab, const glm::vec3& position = glm::vec3(0.0f),
                        const glm::quat& rotation = glm::quat(1, 0, 0, 0), Transform* parent = nullptr);
GameObject* instantiate(std::string_view templateName, const glm::vec3& position = glm::vec3(0.0f),
                        const glm::quat& rotation = glm::quat(1, 0, 0, 0), Transform* parent = nullptr);

struct TemplateRegistration {
    TemplateRegistration(const char* name, Templates::Builder builder);
};

} // namespace engine
