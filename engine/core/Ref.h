#pragma once
// A reference to an engine object that reads as empty once its target has been destroyed.
#include <memory>
#include <type_traits>

namespace engine {

// Every Object owns one token; references watch it. Destruction releases the token, so every
// reference to the object reads empty from that moment on, wherever it is held.
struct LifeToken {};

class Object;

template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target);
    Ref(T& target) : Ref(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : target_(other.target_), life_(other.life_) {}

    T* get() const { return life_.expired() ? nullptr : target_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    template <class U> Ref<U> cast() const {
        Ref<U> r;
        if (auto* p = dynamic_cast<U*>(get())) {
            r.target_ = p;
            r.life_ = life_;
        }
        return r;
    }

    void reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    template <class U> friend class Ref;
    T* target_ = nullptr;
    std::weak_ptr<LifeToken> life_;
};

} // namespace engine
