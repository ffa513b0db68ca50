/*
 * Turns a dotted path into a node that points at live engine data, which can then be read,
 * printed, assigned to or called on. The path is cut into segments, the first picks an object or
 * class, and each later one moves the node one level deeper through the registry's type
 * descriptions. Nodes hold raw pointers to objects and fields, so a node is good only while what
 * it points to lives. Every node carries the path prefix that led to it, for error texts, and a
 * wrong path ends in a ScriptError.
 */
#include "engine/console/PathResolver.h"

#include "engine/console/ScriptError.h"
#include "engine/core/Engine.h"
#include "engine/store/Prefs.h"

#include <charconv>

namespace engine {

// Cuts at dots and before brackets, outside quotes: `"Main Gun"/Weapon.slots[2].ammo` gives `"Main
// Gun"/Weapon`, `slots`, `[2]` and `ammo`. The result has at least one segment and none is empty,
// which lets step() look at a segment's first character unchecked.
std::vector<std::string> PathResolver::split(std::string_view path) {
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char ch = path[i];
        if (ch == '"') {
            // The quotes stay in the segment, because resolveTarget tells an object name from a
            // class name by the leading quote.
            quoted = !quoted;
            cur += ch;
        } else if (quoted) {
            cur += ch;
        } else if (ch == '.') {
            // Nothing between two separators is an error, except after an index: in `a[0].b` the
            // index is already pushed when the dot comes, while `a..b` and `.a` throw.
            if (cur.empty() && (out.empty() || out.back().front() != '['))
                throw ScriptError("empty name in path '" + std::string(path) + "'");
            if (!cur.empty()) out.push_back(std::move(cur));
            // A moved-from string has no guaranteed content, so it is emptied before the next
            // segment is gathered.
            cur.clear();
        } else if (ch == '[') {
            if (!cur.empty()) out.push_back(std::move(cur));
            cur.clear();
            const auto close = path.find(']', i);
            if (close == std::string_view::npos)
                throw ScriptError("missing ']' in path '" + std::string(path) + "'");
            // The index keeps both brackets; step() knows it by the first and strips them.
            out.emplace_back(path.substr(i, close - i + 1));
            i = close;
        } else {
            cur += ch;
        }
    }
    // Past this check a segment that opens with a quote also has its closing one, which
    // resolveTarget counts on when it takes the name out.
    if (quoted) throw ScriptError("unclosed quote in '" + std::string(path) + "'");
    if (!cur.empty()) out.push_back(std::move(cur));
    if (out.empty()) throw ScriptError("empty path");
    return out;
}

// The length is read from text_, as the parameter has been moved from by then, so text_ must be
// declared before length_ in the class.
PathResolver::Where::Where(std::string text)
    : text_(std::make_shared<const std::string>(std::move(text))), length_(text_->size()) {}

PathResolver::Where::Where(std::shared_ptr<const std::string> text, std::size_t length)
    : text_(std::move(text)), length_(length) {}

// A null object gives a node without class or self, on which no field can be found. The self
// pointer comes from fromObject, since field accessors take the class's own pointer and not the
// Object base.
PathResolver::Node PathResolver::objectNode(Object* o, Where where) {
    Node n;
    n.object = o;
    n.cls = o ? o->classInfo() : nullptr;
    n.self = (n.cls && n.cls->fromObject) ? n.cls->fromObject(o) : nullptr;
    n.where = std::move(where);
    return n;
}

// Makes a node for typed memory. A reference is followed to its object at once, a struct becomes a
// holder of fields, and anything else stays as storage that is loaded at each read.
PathResolver::Node PathResolver::fromCursor(Cursor c, Where where) {
    Node n;
    n.where = std::move(where);
    if (c.type->kind == TypeKind::Ref) {
        Value v = c.type->load(c.ptr);
        Node obj = objectNode(v.toObject(), n.where);
        // The reference is kept as a value even when it is null: a node with a value but no object
        // is how step() and findOperation() recognise "is none".
        obj.value = v;
        obj.hasValue = true;
        // Assigning to this node changes the reference itself, not the object it leads to.
        obj.setter = [c](const Value& x) { return c.type->store(c.ptr, x); };
        obj.setterType = c.type;
        return obj;
    }
    if (c.type->kind == TypeKind::Struct) {
        n.cls = Registry::instance().find(c.type->structType);
        n.self = c.ptr;
        if (!n.cls) throw ScriptError(n.where.str() + " is of a type that registers no fields");
        return n;
    }
    n.storage = c;
    // A type without a store function, such as one that can only be looked into, leaves the node
    // without a setter.
    if (c.type->store) {
        n.setter = [c](const Value& x) { return c.type->store(c.ptr, x); };
        n.setterType = c.type;
    }
    return n;
}

// A quoted target is looked up by object name, an unquoted one by class name. `firstField` is the
// name that follows the target, or null: when it is itself `instance` or `manager`, that singleton
// is not entered, so the path can read the static.
PathResolver::Node PathResolver::resolveTarget(const std::string& target, const std::string* firstField,
                                               const Where& where) const {
    // "Object Name"/Class
    if (!target.empty() && target.front() == '"') {
        const auto close = target.find('"', 1);
        // For `"Gun"/Weapon` the closing quote is at 4, so the name is the 3 characters from 1 and
        // the class starts at 6.
        const std::string name = target.substr(1, close - 1);
        std::string className;
        if (close + 1 < target.size()) {
            if (target[close + 1] != '/') throw ScriptError("expected /Class after \"" + name + "\"");
            className = target.substr(close + 2);
        }
        GameObject* go = GameObject::find(name);
        if (!go)
            for (auto& o : Engine::current().objects()) // inactive objects are still there to inspect
                if (o->isAlive() && o->name() == name) {
                    go = o.get();
                    break;
                }
        if (!go) throw ScriptError("no object named \"" + name + "\"");
        if (className.empty() || className == "GameObject") return objectNode(go, where);
        if (className == "Transform") return objectNode(&go->transform(), where);
        const ClassInfo* cls = Registry::instance().find(className);
        if (!cls) throw ScriptError("unknown class '" + className + "'");
        Component* c = go->getComponent(*cls);
        if (!c) throw ScriptError("object \"" + name + "\" has no " + className);
        return objectNode(c, where);
    }

    const ClassInfo* cls = Registry::instance().find(target);
    if (!cls) throw ScriptError("unknown target '" + target + "'");
    Node n;
    n.where = where;
    // Set on each node made from a class name, so that step() can still find the class's statics
    // when the instance has no such field.
    n.staticsOf = cls;
    // The class's singleton, when it has one that is set...
    for (const char* single : {"instance", "manager"})
        if (const StaticInfo* s = cls->findStatic(single);
            s && s->get && (!firstField || *firstField != single)) {
            // A singleton that is null is passed over, and the search goes on to the next name and
            // then to the components.
            if (Object* o = s->get().toObject()) {
                Node obj = objectNode(o, where);
                obj.staticsOf = cls;
                return obj;
            }
        }
    // ...else its first live component...
    if (cls->isComponent)
        for (auto& go : Engine::current().objects())
            if (go->isAlive())
                if (Component* c = go->getComponent(*cls)) {
                    Node obj = objectNode(c, where);
                    obj.staticsOf = cls;
                    return obj;
                }
    // ...else only its statics.
    return n;
}

// Looks for one field on this node alone and returns false when there is none, so step() can try
// the next owner. A declared field wins over a keyed entry of the same name.
bool PathResolver::findFieldOn(const Node& n, std::string_view name, const Where& where, Node& out) {
    if (!n.cls || !n.self) return false;
    const FieldInfo* f = n.cls->findField(name);
    if (!f) {
        Cursor entry;
        if (!n.cls->keyedField || !n.cls->keyedField(n.self, name, entry)) return false;
        out = fromCursor(entry, where);
        return true;
    }
    if (f->address) {
        out = fromCursor({f->address(n.self), f->type}, where);
        // Parts of a vector copy their setter from this node, so they become read-only with it.
        if (f->scriptReadOnly) out.setter = nullptr;
        return true;
    }
    // A field without an address is computed: its getter runs once here, and the node keeps that
    // result.
    Value v = f->get(n.self);
    if (v.isObject())
        out = objectNode(v.toObject(), where);
    else
        out.where = where;
    out.value = v;
    out.hasValue = true;
    if (f->set) {
        out.setterType = f->type;
        void* self = n.self;
        auto set = f->set;
        // A setter that throws invalid_argument is turned into false, the same answer a refused
        // store gives; other exceptions pass through.
        out.setter = [self, set](const Value& x) {
            try {
                set(self, x);
                return true;
            } catch (const std::invalid_argument&) {
                return false;
            }
        };
    }
    return true;
}

// Moves one segment deeper. The order decides which name wins: list, vector part, the node's own
// fields, those of its game object, then the transform, a component by class name, and last the
// statics.
PathResolver::Node PathResolver::step(const Node& n, const std::string& seg, const Where& where) const {
    // Arrays: [N] and .count
    if (n.storage.type && n.storage.type->kind == TypeKind::Array) {
        const std::size_t size = n.storage.type->size(n.storage.ptr);
        if (seg == "count") {
            Node c;
            c.where = where;
            c.value = static_cast<int>(size);
            c.hasValue = true;
            return c;
        }
        if (seg.front() == '[') {
            int index = -1;
            const auto body = std::string_view(seg).substr(1, seg.size() - 2);
            auto [p, ec] = std::from_chars(body.data(), body.data() + body.size(), index);
            // The whole text between the brackets must be a number: `[2x]` stops early, `[]` and a
            // number too big for int fail to parse, and `[-1]` parses but is below zero.
            if (ec != std::errc() || p != body.data() + body.size() || index < 0)
                throw ScriptError("bad index " + seg + " in " + n.where.str());
            if (static_cast<std::size_t>(index) >= size)
                throw ScriptError(where.str() + " is out of range (" + n.where.str() + ".count is " +
                                  std::to_string(size) + ")");
            return fromCursor({n.storage.type->at(n.storage.ptr, index), n.storage.type->element}, where);
        }
        throw ScriptError(n.where.str() + " is a list; use [N] or .count");
    }
    if (seg.front() == '[') throw ScriptError(n.where.str() + " is not a list");
    // A false return means the node is no vector; a wrong part name throws inside, so vectors
    // never reach the field lookup.
    if (Node part; vectorPart(n, seg, where, part)) return part;

    if (n.hasValue && n.value.isObject() && !n.object) throw ScriptError(n.where.str() + " is none");

    Node out;
    if (findFieldOn(n, seg, where, out)) return out;
    // A component's object and transform fields are reachable from the component itself, and a game
    // object's transform fields from the object, as the game's own code reads them.
    if (n.object) {
        GameObject* go = dynamic_cast<GameObject*>(n.object);
        if (auto* c = dynamic_cast<Component*>(n.object)) go = &c->gameObject();
        if (go) {
            // When the node is the game object itself, its fields were already searched just
            // above.
            if (go != n.object && findFieldOn(objectNode(go, n.where), seg, where, out)) return out;
            if (findFieldOn(objectNode(&go->transform(), n.where), seg, where, out)) return out;
            if (const ClassInfo* cls = Registry::instance().find(seg); cls && cls->isComponent)
                if (Component* c = go->getComponent(*cls)) return objectNode(c, where);
        }
    }
    if (n.staticsOf)
        if (const StaticInfo* s = n.staticsOf->findStatic(seg)) {
            // A static with a cursor is live storage, read afresh and writable through its type;
            // one without is read once through its getter.
            if (s->cursor) return fromCursor(s->cursor(), where);
            Node v;
            Value got = s->get();
            if (got.isObject()) v = objectNode(got.toObject(), where);
            v.where = where;
            v.value = got;
            v.hasValue = true;
            v.setter = s->set;
            if (s->set) v.setterType = s->type;
            return v;
        }
    const std::string owner = n.cls ? n.cls->name : (n.staticsOf ? n.staticsOf->name : n.where.str());
    if (!n.cls && !n.staticsOf && !n.object)
        throw ScriptError(n.where.str() + " is a value, it has no field '" + seg + "'");
    throw ScriptError("unknown field '" + seg + "' of " + owner + " (in " + where.str() + ")");
}

bool PathResolver::vectorPart(const Node& n, const std::string& seg, const Where& where, Node& out) {
    // The whole vector, read when the part is: storage is read afresh, a computed value as resolved.
    std::function<Value()> whole;
    TypeKind kind;
    if (n.storage.type && (n.storage.type->kind == TypeKind::Vec2 || n.storage.type->kind == TypeKind::Vec3 ||
                           n.storage.type->kind == TypeKind::Vec4)) {
        kind = n.storage.type->kind;
        const Cursor c = n.storage;
        whole = [c] { return c.type->load(c.ptr); };
    } else if (n.hasValue &&
               (n.value.is<glm::vec2>() || n.value.is<glm::vec3>() || n.value.is<glm::vec4>())) {
        kind = n.value.is<glm::vec2>()   ? TypeKind::Vec2
               : n.value.is<glm::vec3>() ? TypeKind::Vec3
                                         : TypeKind::Vec4;
        const Value v = n.value;
        whole = [v] { return v; };
    } else {
        return false;
    }
    const int size = kind == TypeKind::Vec2 ? 2 : kind == TypeKind::Vec3 ? 3 : 4;
    const std::string names = "xyzw";
    // The position in "xyzw" is the component index: `y` is 1, and `w` is 3, which a vec3 refuses
    // because 3 is not below its size.
    const auto index = seg.size() == 1 ? names.find(seg[0]) : std::string::npos;
    if (index == std::string::npos || static_cast<int>(index) >= size) {
        const char* parts = size == 2 ? ".x and .y" : size == 3 ? ".x, .y and .z" : ".x, .y, .z and .w";
        throw ScriptError(n.where.str() + " is a vec" + std::to_string(size) + "; its parts are " + parts +
                          " (in " + where.str() + ")");
    }
    const int i = static_cast<int>(index);
    auto partOf = [i](const Value& v) {
        if (v.is<glm::vec2>()) return v.as<glm::vec2>()[i];
        if (v.is<glm::vec3>()) return v.as<glm::vec3>()[i];
        return v.as<glm::vec4>()[i];
    };
    out = Node{};
    out.where = where;
    out.value = partOf(whole());
    out.hasValue = true;
    // A part is writable where the whole vector is: the vector is written back with the part changed.
    if (n.setter) {
        auto setWhole = n.setter;
        // With a stored (1, 2, 3), setting `.y` to 5 loads the vector, changes element 1 and
        // writes back (1, 5, 3). For a computed vector the other parts are those seen when the
        // path was resolved, so resolve it again before a later write.
        out.setter = [whole, setWhole, i](const Value& x) {
            const auto f = x.toFloat();
            // A bool is refused here even where it would convert to a number.
            if (!f || x.is<bool>()) return false;
            Value v = whole();
            if (v.is<glm::vec2>()) {
                auto u = v.as<glm::vec2>();
                u[i] = *f;
                v = Value(u);
            } else if (v.is<glm::vec3>()) {
                auto u = v.as<glm::vec3>();
                u[i] = *f;
                v = Value(u);
            } else {
                auto u = v.as<glm::vec4>();
                u[i] = *f;
                v = Value(u);
            }
            return setWhole(v);
        };
    }
    return true;
}

// `Prefs.KEY` is handled apart, as an integer read at once and written through a setter that owns
// its copy of the key. Other paths go to walk().
PathResolver::Node PathResolver::resolve(std::string_view path) const {
    const auto segs = split(path);
    if (segs[0] == "Prefs") {
        if (segs.size() != 2) throw ScriptError("Prefs takes one key: Prefs.KEY");
        Node n;
        n.where = Where(std::string(path));
        n.value = Prefs::getInt(segs[1]);
        n.hasValue = true;
        const std::string key = segs[1];
        n.setter = [key](const Value& v) {
            auto i = v.toInt();
            if (!i || v.is<bool>()) return false;
            Prefs::setInt(key, *i);
            return true;
        };
        return n;
    }
    return walk(segs, segs.size(), segs.size() > 1 ? &segs[1] : nullptr);
}

PathResolver::Node PathResolver::walk(const std::vector<std::string>& segs, std::size_t end,
                                      const std::string* firstField) const {
    // The text of the whole path is written once; each node names the prefix that leads to it.
    std::vector<std::size_t> ends;
    ends.reserve(end);
    auto text = std::make_shared<std::string>(segs[0]);
    // `ends[i]` is the text length once segment i is written: `a.b[2]` gives 1, 3 and 6, so an
    // error at the second step can name just `a.b`.
    ends.push_back(text->size());
    for (std::size_t i = 1; i < end; ++i) {
        if (segs[i].front() != '[') *text += '.';
        *text += segs[i];
        ends.push_back(text->size());
    }
    const std::shared_ptr<const std::string> shared = std::move(text);
    Node n = resolveTarget(segs[0], firstField, Where(shared, ends[0]));
    for (std::size_t i = 1; i < end; ++i)
        n = step(n, segs[i], Where(shared, ends[i]));
    return n;
}

// The last segment is the operation and only those before it are walked. With a bare target the
// operation's name serves as `firstField`.
std::pair<PathResolver::Node, std::string> PathResolver::resolveForCall(std::string_view path) const {
    auto segs = split(path);
    if (segs.size() < 2) throw ScriptError("call needs TARGET.OPERATION");
    // Copied before the pop, which destroys the segment it comes from.
    std::string op = segs.back();
    segs.pop_back();
    return {walk(segs, segs.size(), segs.size() > 1 ? &segs[1] : &op), op};
}

// The value is tried first, because a node for a reference has both a value and an object, and a
// null one must read as none. Structs and bare classes have no single value and throw.
Value PathResolver::read(const Node& n) {
    if (n.hasValue) return n.value;
    if (n.object) return Value(n.object);
    if (n.storage.type) {
        if (n.storage.type->kind == TypeKind::Array)
            throw ScriptError(n.where.str() + " is a list; read [N] or .count");
        return n.storage.type->load(n.storage.ptr);
    }
    if (n.cls) throw ScriptError(n.where.str() + " is a " + n.cls->name + "; name one of its fields");
    throw ScriptError(n.where.str() + " names a class; name one of its fields");
}

// Prints structs as `{ammo = 3, spare = [1, 2]}` by calling itself for fields and elements.
// References carry a value and print as that, so objects that refer to each other do not make it
// loop.
std::string PathResolver::describe(const Node& n) {
    // A value held inside another (a weapon's magazine) prints as its fields.
    if (!n.hasValue && !n.object && n.cls && n.self && !n.storage.type) {
        std::string s = "{";
        for (const FieldInfo& f : n.cls->fields) {
            if (s.size() > 1) s += ", ";
            s += f.name + " = ";
            if (f.address)
                s += describe(
                    fromCursor(Cursor{f.address(n.self), f.type}, Where(n.where.str() + "." + f.name)));
            else if (f.get)
                s += f.get(n.self).toString();
        }
        return s + "}";
    }
    const TypeDesc* t = n.storage.type;
    if (n.hasValue || !t || t->kind != TypeKind::Array || !t->element) return read(n).toString();
    std::string s = "[";
    const std::size_t count = t->size(n.storage.ptr);
    for (std::size_t i = 0; i < count; ++i) {
        if (i) s += ", ";
        void* at = t->at(n.storage.ptr, i);
        // Elements without a load function, such as structs, go through a node of their own.
        s += t->element->load ? t->element->load(at).toString()
                              : describe(fromCursor(Cursor{at, t->element},
                                                    Where(n.where.str() + "[" + std::to_string(i) + "]")));
    }
    return s + "]";
}

// Sets `self` to the pointer the found operation must be called with, and leaves it alone when
// returning null. The node's own class comes first, so its operation hides one of the same name on
// the game object.
const OperationInfo* PathResolver::findOperation(const Node& n, std::string_view name, void*& self) {
    if (n.hasValue && n.value.isObject() && !n.object) throw ScriptError(n.where.str() + " is none");
    if (n.cls && n.self)
        if (const OperationInfo* op = n.cls->findOperation(name)) {
            self = n.self;
            return op;
        }
    // Operations of the game object are reachable from its components too (SetActive).
    if (auto* c = dynamic_cast<Component*>(n.object)) {
        GameObject& go = c->gameObject();
        if (const ClassInfo* gcls = go.classInfo())
            if (const OperationInfo* op = gcls->findOperation(name)) {
                self = gcls->fromObject(&go);
                return op;
            }
    }
    return nullptr;
}

// Text to append to a message about a refused value, such as ` (a Mode: Idle = 0, Run = 1)`. It is
// empty for nodes whose setter type is unset or not an enum.
std::string PathResolver::valuesOf(const Node& n) {
    const TypeDesc* t = n.setterType;
    if (!t || t->kind != TypeKind::Enum) return "";
    if (t->enumNames.empty()) return " (its enum names no values, so a script cannot set it)";
    std::string s = " (a " + t->name + ": ";
    for (std::size_t i = 0; i < t->enumNames.size(); ++i)
        s += (i ? ", " : "") + t->enumNames[i].first + " = " + std::to_string(t->enumNames[i].second);
    return s + ")";
}

} // namespace engine
