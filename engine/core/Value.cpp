/*
 * Converts a dynamically typed value to numbers, objects and display text. The numeric conversions
 * return nothing when the held type does not fit, so the caller can tell a failure from a zero.
 */
#include "engine/core/Value.h"

#include "engine/core/Object.h"
#include "engine/core/Registry.h"

#include <cmath>
#include <cstdio>

namespace engine {

Value::Value(Object* o) : v(Ref<Object>(o)) {}

bool fitsInt(float f) {
    // -2^31 is a float exactly, 2^31 - 1 is not: the top is the first float past the ints. NaN fails both.
    return std::floor(f) == f && f >= -2147483648.0f && f < 2147483648.0f;
}

std::optional<float> Value::toFloat() const {
    // Ints beyond 2^24 may round here: 16777217 becomes 16777216.
    if (is<int>()) return static_cast<float>(as<int>());
    if (is<float>()) return as<float>();
    if (is<bool>()) return as<bool>() ? 1.0f : 0.0f;
    return std::nullopt;
}

std::optional<int> Value::toInt() const {
    if (is<int>()) return as<int>();
    if (is<bool>()) return as<bool>() ? 1 : 0;
    // Only whole floats in range convert: 3.0 gives 3, while 2.5 gives nothing. The check comes
    // first because casting a float outside the int range is undefined.
    if (is<float>() && fitsInt(as<float>())) return static_cast<int>(as<float>());
    return std::nullopt;
}

Object* Value::toObject() const {
    return isObject() ? as<Ref<Object>>().get() : nullptr;
}

namespace {
std::string number(float f) {
    if (f == 0.0f) return "0"; // also folds -0
    char buf[32];
    // Six significant digits keep 0.1 short, but the text does not always read back as the same
    // float: 1234567 prints as 1.23457e+06.
    std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(f));
    return buf;
}
} // namespace

std::string Value::toString() const {
    if (isNone()) return "";
    if (is<int>()) return std::to_string(as<int>());
    if (is<float>()) return number(as<float>());
    if (is<bool>()) return as<bool>() ? "true" : "false";
    if (is<std::string>()) {
        std::string out = "\"";
        for (char c : as<std::string>()) {
            // Quotes and backslashes get a backslash in front, and a newline becomes two visible
            // characters, so the text stays on one line.
            if (c == '"' || c == '\\') out += '\\';
            if (c == '\n') {
                out += "\\n";
                continue;
            }
            out += c;
        }
        return out + "\"";
    }
    if (is<glm::vec2>()) {
        auto x = as<glm::vec2>();
        return "(" + number(x.x) + ", " + number(x.y) + ")";
    }
    if (is<glm::vec3>()) {
        auto x = as<glm::vec3>();
        return "(" + number(x.x) + ", " + number(x.y) + ", " + number(x.z) + ")";
    }
    if (is<glm::vec4>()) {
        auto x = as<glm::vec4>();
        return "(" + number(x.x) + ", " + number(x.y) + ", " + number(x.z) + ", " + number(x.w) + ")";
    }
    Object* o = toObject();
    // An object value whose reference yields null reads "none", unlike an empty value, which gives
    // an empty string.
    if (!o) return "none";
    const ClassInfo* cls = o->classInfo();
    return "\"" + o->objectName() + "\" (" + (cls ? cls->name : std::string("Object")) + ")";
}

const char* Value::kindName() const {
    // The numbers are positions among the types v can hold, so reordering those types means
    // reordering these cases.
    switch (v.index()) {
    case 0:
        return "nothing";
    case 1:
        return "int";
    case 2:
        return "float";
    case 3:
        return "bool";
    case 4:
        return "string";
    case 5:
        return "vec2";
    case 6:
        return "vec3";
    case 7:
        return "vec4";
    default:
        return "object";
    }
}

} // namespace engine
