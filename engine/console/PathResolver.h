#pragma once
// Resolves `TARGET.PATH` of the command language to something that can be read, written or called:
//   TARGET  Class | "Object Name"/Class | Prefs
//   PATH    fields through references and engine types, [N] into arrays, .count for their length,
//           .x .y .z .w for the parts of a vector
#include "engine/core/Registry.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PathResolver {
public:
    // Where a node lies along its path, for messages: a prefix of the path's text that every node of
    // one resolution shares. A step hands on the text, never copies it, so a step costs the same however
    // long the path before it is.
    class Where {
    public:
        Where() = default;
        explicit Where(std::string text);
        Where(std::shared_ptr<const std::string> text, std::size_t length);
        std::string str() const { return text_ ? text_->substr(0, length_) : std::string(); }

    private:
        std::shared_ptr<const std::string> text_;
        std::size_t length_ = 0;
    };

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
        const TypeDesc* setterType = nullptr; // what the setter takes, when it is a registered type
        Where where;                          // the path so far, for messages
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
    // What values a node of an enumerated type takes, for the message of one that does not fit; "" for
    // other types.
    static std::string valuesOf(const Node& n);

private:
    Node resolveTarget(const std::string& target, const std::string* firstField, const Where& where) const;
    // Follows `segs` from the target to the end; `where` names each step's node.
    Node walk(const std::vector<std::string>& segs, std::size_t end, const std::string* firstField) const;
    // `where` names the node that `segment` leads to.
    Node step(const Node& n, const std::string& segment, const Where& where) const;
    static Node objectNode(Object* o, Where where);
    static Node fromCursor(Cursor c, Where where);
    static bool findFieldOn(const Node& n, std::string_view name, const Where& where, Node& out);
    // `.x` and the like of a vector node; false when `n` holds no vector.
    static bool vectorPart(const Node& n, const std::string& segment, const Where& where, Node& out);
};

} // namespace engine
