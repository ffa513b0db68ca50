#pragma once
// A dynamically typed value: what the registry reads from and writes into fields, what operations take,
// and what the command language prints and compares.
#include "engine/core/Ref.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string>
#include <variant>

namespace engine {

class Object;

struct Value {
    // None is "no value" (an operation without a result); an empty Ref<Object> is the value `none`.
    using Storage = std::variant<std::monostate, int, float, bool, std::string, glm::vec2, glm::vec3,
                                 glm::vec4, Ref<Object>>;
    Storage v;

    Value() = default;
    Value(int i) : v(i) {}
    Value(float f) : v(f) {}
    Value(double d) : v(static_cast<float>(d)) {}
    Value(bool b) : v(b) {}
    Value(std::string s) : v(std::move(s)) {}
    Value(const char* s) : v(std::string(s)) {}
    Value(glm::vec2 x) : v(x) {}
    Value(glm::vec3 x) : v(x) {}
    Value(glm::vec4 x) : v(x) {}
    Value(Ref<Object> r) : v(std::move(r)) {}
    Value(Object* o);

    bool isNone() const { return std::holds_alternative<std::monostate>(v); }
    bool isObject() const { return std::holds_alternative<Ref<Object>>(v); }
    template <class T> bool is() const { return std::holds_alternative<T>(v); }
    template <class T> const T& as() const { return std::get<T>(v); }

    // Numeric reads accept int, float and bool alike; nullopt when the value is not a number.
    std::optional<float> toFloat() const;
    std::optional<int> toInt() const;
    Object* toObject() const;

    // `Name (Class)` for objects, quoted strings, `(x, y, z)` vectors, floats with 6 significant digits.
    std::string toString() const;
    const char* kindName() const;
};

// Whether `f` is a whole number an int holds (so that casting it loses nothing).
bool fitsInt(float f);

} // namespace engine
