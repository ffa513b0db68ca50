#pragma once
// Resolves `TARGET.PATH` of the command language to something that can be read, written or called:
//   TARGET  Class | "Object Name"/Class | Prefs
//   PATH    fields through references and engine types, [N] into arrays, .count for their length,
//           .x .y .z .w for the parts of a vector
#include "engine/core/Registry.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PathResolver {
public:
    // One step along a path: an object, addressable storage, or a computed value.
    struct Node {
        Object* object = nullptr;       // an object node (game object or component)
        const ClassInfo* cls = nullptr; // its class, or the class of a struct
        void* self = nullptr;           // the address fields are relative to
        Cursor storage;                 // storage of a scalar, array or struct
        Value value;                    // a computed value
        bool hasValue = false;
        const ClassInfo* staticsOf = nullptr; // a class reached for its statics only
        std::function<bool(const Value&)> setter;
        std::string where; // the path so far, for messages
    };

    // Splits `a."b c"/D.e[2].f` into segments: the target, then names and `[N]`.
    static std::vector<std::string> split(std::string_view path);

    // The node that the whole path names.
    Node resolve(std::string_view path) const;
    // The node named by all but the last segment, and the last segment (an operation name).
    std::pair<Node, std::string> resolveForCall(std::string_view path) const;

    static Value read(const Node& n);
    // The printed form of a node: its value, or a list of scalars as `[a, b, c]`.
    static std::string describe(const Node& n);
    static const OperationInfo* findOperation(const Node& n, std::string_view name, void*& self);

private:
    Node resolveTarget(const std::string& target, const std::string* firstField) const;
    Node step(const Node& n, const std::string& segment) const;
    static Node objectNode(Object* o, std::string where);
    static Node fromCursor(Cursor c, std::string where);
    static bool findFieldOn(const Node& n, std::string_view name, Node& out);
    // `.x` and the like of a vector node; false when `n` holds no vector.
    static bool vectorPart(const Node& n, const std::string& segment, const std::string& where, Node& out);
};

} // namespace engine
