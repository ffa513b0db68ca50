#pragma once
// The base of everything a Ref can point at: game objects and their components.
#include "engine/core/Ref.h"

#include <memory>
#include <string>

namespace engine {

class ClassInfo;

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // False from the end of the frame in which the object was destroyed; its references read empty then.
    bool isAlive() const { return life_ != nullptr; }
    // True from the moment destruction was requested until it happens at the end of the frame.
    bool isDestroyRequested() const { return destroyRequested_; }

    // The registered class of this object's dynamic type (nullptr if the class registers nothing).
    virtual const ClassInfo* classInfo() const;
    // The object's display name (a game object's name; a component's is its object's).
    virtual const std::string& objectName() const = 0;

protected:
    // Called by the engine when the destruction takes effect.
    void releaseLife() { life_.reset(); }

private:
    template <class T> friend class Ref;
    friend class Engine;
    std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
    bool destroyRequested_ = false;
};

template <class T> Ref<T>::Ref(T* target) {
    if (target && static_cast<const Object*>(target)->life_) {
        target_ = target;
        life_ = static_cast<const Object*>(target)->life_;
    }
}

} // namespace engine
