/*
 * Finds registered classes by name or C++ type, searches a class and its bases for members, and
 * moves scalars between storage and Value. Registration blocks fill the tables through declare().
 * Later an object's dynamic type leads to its ClassInfo, or to the nearest registered base, and
 * searches climb from there through baseType.
 */
#include "engine/core/Registry.h"

#include "engine/core/Debug.h"

#include <cmath>

namespace engine {

Registry& Registry::instance() {
    // Made on first use, so static initialisers in any translation unit can register, whatever
    // order they run in.
    static Registry r;
    return r;
}

ClassInfo& Registry::declare(std::string name, std::type_index type, std::type_index base) {
    // Declaring a type again reuses its ClassInfo, so pointers already handed out stay valid; the
    // fields it has are kept.
    auto& slot = byType_[type];
    if (!slot) slot = std::make_unique<ClassInfo>();
    slot->name = name;
    slot->type = type;
    slot->baseType = base;
    byName_[std::move(name)] = slot.get();
    // A class registered after an object was looked up may be nearer to it than the one kept.
    inherited_.clear();
    return *slot;
}

const ClassInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const ClassInfo* Registry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second.get();
}

const ClassInfo* Registry::classOf(const Object& object) const {
    const std::type_index type = typeid(object);
    if (const ClassInfo* exact = find(type)) return exact;
    if (auto it = inherited_.find(type); it != inherited_.end()) return it->second;
    // Every registered class this object is an instance of; the one that is all the others is the
    // nearest. The answer depends on the type only, so it is kept.
    const ClassInfo* nearest = nullptr;
    // For an unregistered class derived from Behaviour, both Component and Behaviour match.
    // Behaviour wins in either order, because it is a Component and the reverse is false.
    for (auto& [t, cls] : byType_) {
        if (!cls->fromObject || !cls->fromObject(const_cast<Object*>(&object))) continue;
        if (!nearest || cls->isA(*nearest)) nearest = cls.get();
    }
    // A nullptr result is kept too, so a type with no registered base is not searched for again
    // until the next declare().
    inherited_[type] = nearest;
    return nearest;
}

const ClassInfo* ClassInfo::base() const {
    // typeid(void) marks a class without a base. A base that was never registered also gives
    // nullptr, which ends the climb there.
    return baseType == typeid(void) ? nullptr : Registry::instance().find(baseType);
}

bool ClassInfo::isA(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c; c = c->base())
        if (c == &other) return true;
    return false;
}

// The nearest class is searched first, so a field hides one of the same name in a base.
const FieldInfo* ClassInfo::findField(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base())
        for (auto& f : c->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* ClassInfo::findOperation(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base())
        for (auto& o : c->operations)
            if (o.name == n) return &o;
    return nullptr;
}

const StaticInfo* ClassInfo::findStatic(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base())
        for (auto& s : c->statics)
            if (s.name == n) return &s;
    return nullptr;
}

const ClassInfo* Object::classInfo() const {
    return Registry::instance().classOf(*this);
}

// The caller must pass a pointer to the type that kind names; nothing here checks it. Kinds
// outside the scalars give an empty Value.
Value loadScalar(TypeKind kind, const void* p) {
    switch (kind) {
    case TypeKind::Int:
        return *static_cast<const int*>(p);
    case TypeKind::Float:
        return *static_cast<const float*>(p);
    case TypeKind::Bool:
        return *static_cast<const bool*>(p);
    case TypeKind::String:
        return *static_cast<const std::string*>(p);
    case TypeKind::Vec2:
        return *static_cast<const glm::vec2*>(p);
    case TypeKind::Vec3:
        return *static_cast<const glm::vec3*>(p);
    case TypeKind::Vec4:
        return *static_cast<const glm::vec4*>(p);
    default:
        return {};
    }
}

// On false the storage is left untouched, so a caller can refuse the value without undoing
// anything.
bool storeScalar(TypeKind kind, void* p, const Value& v) {
    switch (kind) {
    case TypeKind::Int:
        // An int field takes whole numbers only: 1.5 into a counter is a script mistake, not a rounding.
        if (v.is<int>())
            *static_cast<int*>(p) = v.as<int>();
        else if (v.is<float>() && fitsInt(v.as<float>()))
            *static_cast<int*>(p) = static_cast<int>(v.as<float>());
        else
            return false;
        return true;
    case TypeKind::Float:
        // A bool is refused even if toFloat has a number for it.
        if (auto f = v.toFloat(); f && !v.is<bool>())
            *static_cast<float*>(p) = *f;
        else
            return false;
        return true;
    case TypeKind::Bool:
        // Besides a bool, the ints 0 and 1 are taken; 2 is refused, not read as true.
        if (v.is<bool>())
            *static_cast<bool*>(p) = v.as<bool>();
        else if (v.is<int>() && (v.as<int>() == 0 || v.as<int>() == 1))
            *static_cast<bool*>(p) = v.as<int>() == 1;
        else
            return false;
        return true;
    case TypeKind::String:
        if (!v.is<std::string>()) return false;
        *static_cast<std::string*>(p) = v.as<std::string>();
        return true;
    case TypeKind::Vec2:
        if (!v.is<glm::vec2>()) return false;
        *static_cast<glm::vec2*>(p) = v.as<glm::vec2>();
        return true;
    case TypeKind::Vec3:
        if (!v.is<glm::vec3>()) return false;
        *static_cast<glm::vec3*>(p) = v.as<glm::vec3>();
        return true;
    case TypeKind::Vec4:
        if (!v.is<glm::vec4>()) return false;
        *static_cast<glm::vec4*>(p) = v.as<glm::vec4>();
        return true;
    default:
        return false;
    }
}

} // namespace engine
