#pragma once
// The registry of classes: the fields, operations, statics and execution order that scenes, messages,
// scheduled calls, buttons, the command language and tests reach by name. Each class registers itself
// once, next to its definition, with DT_REGISTER.
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/core/Value.h"

#include <functional>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class ClassInfo;
class GameObject;
class Component;

enum class TypeKind { Int, Float, Bool, String, Vec2, Vec3, Vec4, Enum, Ref, Array, Struct };

// How one C++ type is read, written and walked by name.
struct TypeDesc {
    TypeKind kind;
    std::string name;
    std::function<Value(const void*)> load;             // scalars, enums, refs
    std::function<bool(void*, const Value&)> store;     // false when the value does not fit the type
    std::vector<std::pair<std::string, int>> enumNames; // Enum
    const TypeDesc* element = nullptr;                  // Array
    std::function<std::size_t(const void*)> size;       // Array
    std::function<void*(void*, std::size_t)> at;        // Array
    std::type_index structType = typeid(void);          // Struct: the registered class it holds
};

// Addressable storage of a known type, walked by the command language.
struct Cursor {
    void* ptr = nullptr;
    const TypeDesc* type = nullptr;
};

struct FieldInfo {
    std::string name;
    const TypeDesc* type = nullptr;
    std::function<void*(void* self)> address;          // storage fields; empty for computed properties
    std::function<Value(void* self)> get;              // computed properties
    std::function<void(void* self, const Value&)> set; // empty: read-only
    bool scriptReadOnly = false; // storage the game advances itself: scripts read it, never set it
    bool readOnly() const { return scriptReadOnly || (!address && !set); }
};

struct OperationInfo {
    std::string name;
    const TypeDesc* argument = nullptr; // the first argument; nullptr: takes none
    // Every argument in order. Messages, scheduled calls and buttons hand over one value at most, so an
    // operation of several arguments is reached through `callWith` (the command language) alone.
    std::vector<const TypeDesc*> arguments;
    std::function<Value(void* self, const Value& arg)> call; // throws std::invalid_argument past one
    std::function<Value(void* self, std::span<const Value> args)> callWith;
};

struct StaticInfo {
    std::string name;
    const TypeDesc* type = nullptr;
    std::function<Value()> get;
    std::function<bool(const Value&)> set; // empty: read-only
    std::function<Cursor()> cursor;        // storage statics (arrays and structs are walked through it)
};

class ClassInfo {
public:
    std::string name;
    std::type_index type = typeid(void);
    std::type_index baseType = typeid(void);
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::vector<StaticInfo> statics;
    int executionOrder = 0;
    bool isComponent = false;
    // Casts an Object of this class to the address its fields are relative to.
    std::function<void*(Object*)> fromObject;
    // Adds a component of this class to an object (components only).
    std::function<Component*(GameObject&)> addTo;
    // Classes that hold a name-keyed map expose its entries as fields (`params.Forward`).
    std::function<bool(void* self, std::string_view name, Cursor& out)> keyedField;

    const ClassInfo* base() const;
    bool isA(const ClassInfo& other) const;
    // Search this class, then its bases.
    const FieldInfo* findField(std::string_view n) const;
    const OperationInfo* findOperation(std::string_view n) const;
    const StaticInfo* findStatic(std::string_view n) const;
};

class Registry {
public:
    static Registry& instance();

    ClassInfo& declare(std::string name, std::type_index type, std::type_index base);
    const ClassInfo* find(std::string_view name) const;
    const ClassInfo* find(std::type_index type) const;
    // The most derived registered class that `object` is an instance of: its own, or, for a class that
    // did not register itself, the registered class it derives from (it inherits fields, operations
    // and execution order from there).
    const ClassInfo* classOf(const Object& object) const;
    const std::map<std::string, ClassInfo*, std::less<>>& classes() const { return byName_; }

    template <class T> const TypeDesc& typeOf();
    // Names the values of enum E, whether or not a field of it has been registered already.
    template <class E> void enumType(std::string name, std::vector<std::pair<std::string, int>> names);

private:
    std::map<std::string, ClassInfo*, std::less<>> byName_;
    std::map<std::type_index, std::unique_ptr<ClassInfo>> byType_;
    // Descriptions are handed out by address (fields, arrays, operations keep them): once made, one is
    // never replaced, moved or freed.
    std::map<std::type_index, std::unique_ptr<TypeDesc>> types_;
    template <class T> TypeDesc& describe(); // the one description of T, made on first use
    mutable std::map<std::type_index, const ClassInfo*> inherited_; // unregistered type -> nearest base
    friend struct TypeFactory;
};

// ---------------------------------------------------------------------------------------------------
// Type descriptions for the field types the game uses.

namespace detail {
template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using target = T; };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type { using element = T; };
} // namespace detail

struct TypeFactory {
    template <class T> static std::unique_ptr<TypeDesc> make(Registry& r);
};

template <class T> TypeDesc& Registry::describe() {
    auto it = types_.find(typeid(T));
    if (it != types_.end()) return *it->second;
    return *types_.emplace(typeid(T), TypeFactory::make<T>(*this)).first->second;
}

template <class T> const TypeDesc& Registry::typeOf() {
    return describe<T>();
}

template <class E> void Registry::enumType(std::string name, std::vector<std::pair<std::string, int>> names) {
    static_assert(std::is_enum_v<E>, "enumType describes an enum");
    // A field of this enum may have been registered first (by another translation unit, in whatever
    // order static initialisers run) and holds the plain description: name it in place, so that every
    // pointer already handed out sees the names.
    TypeDesc& d = describe<E>();
    d.name = std::move(name);
    d.enumNames = std::move(names);
}

bool storeScalar(TypeKind kind, void* p, const Value& v);
template <class Target> Target* resolveAs(Object* o);
Value loadScalar(TypeKind kind, const void* p);

template <class T> std::unique_ptr<TypeDesc> TypeFactory::make(Registry& r) {
    auto d = std::make_unique<TypeDesc>();
    auto scalar = [&](TypeKind k, const char* n) {
        d->kind = k;
        d->name = n;
        d->load = [k](const void* p) { return loadScalar(k, p); };
        d->store = [k](void* p, const Value& v) { return storeScalar(k, p, v); };
    };
    if constexpr (std::is_same_v<T, int>)
        scalar(TypeKind::Int, "int");
    else if constexpr (std::is_same_v<T, float>)
        scalar(TypeKind::Float, "float");
    else if constexpr (std::is_same_v<T, bool>)
        scalar(TypeKind::Bool, "bool");
    else if constexpr (std::is_same_v<T, std::string>)
        scalar(TypeKind::String, "string");
    else if constexpr (std::is_same_v<T, glm::vec2>)
        scalar(TypeKind::Vec2, "vec2");
    else if constexpr (std::is_same_v<T, glm::vec3>)
        scalar(TypeKind::Vec3, "vec3");
    else if constexpr (std::is_same_v<T, glm::vec4>)
        scalar(TypeKind::Vec4, "vec4");
    else if constexpr (std::is_same_v<T, Prefab>) {
        d->kind = TypeKind::String;
        d->name = "template";
        d->load = [](const void* p) { return Value(static_cast<const Prefab*>(p)->name); };
        d->store = [](void* p, const Value& v) {
            if (!v.is<std::string>()) return false;
            static_cast<Prefab*>(p)->name = v.as<std::string>();
            return true;
        };
    } else if constexpr (detail::IsRef<T>::value) {
        using Target = typename detail::IsRef<T>::target;
        d->kind = TypeKind::Ref;
        d->name = "Ref";
        d->load = [](const void* p) { return Value(Ref<Object>(*static_cast<const T*>(p))); };
        d->store = [](void* p, const Value& v) {
            if (!v.isObject()) return false;
            Object* o = v.toObject();
            if (!o) {
                *static_cast<T*>(p) = T();
                return true;
            }
            // An object stands for its component of the wanted class, as `@Name` does in scripts.
            Target* t = resolveAs<Target>(o);
            if (!t) return false;
            *static_cast<T*>(p) = T(t);
            return true;
        };
    } else if constexpr (std::is_pointer_v<T> &&
                         std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<T>>>) {
        // Plain pointers are for operation arguments (an object handed to a call); stored state uses Ref.
        using Target = std::remove_cv_t<std::remove_pointer_t<T>>;
        d->kind = TypeKind::Ref;
        d->name = "Ref";
        d->load = [](const void* p) { return Value(static_cast<Object*>(*static_cast<Target* const*>(p))); };
        d->store = [](void* p, const Value& v) {
            if (!v.isObject()) return false;
            Object* o = v.toObject();
            Target* t = o ? resolveAs<Target>(o) : nullptr;
            if (o && !t) return false;
            *static_cast<Target**>(p) = t;
            return true;
        };
    } else if constexpr (detail::IsVector<T>::value) {
        using E = typename detail::IsVector<T>::element;
        d->kind = TypeKind::Array;
        d->name = "array";
        d->element = &r.typeOf<E>();
        d->size = [](const void* p) { return static_cast<const T*>(p)->size(); };
        d->at = [](void* p, std::size_t i) -> void* { return &(*static_cast<T*>(p))[i]; };
    } else if constexpr (std::is_enum_v<T>) {
        // Named later by Registry::enumType, in place; the names are looked up when a value is stored.
        d->kind = TypeKind::Enum;
        d->name = "enum";
        d->load = [](const void* p) { return Value(static_cast<int>(*static_cast<const T*>(p))); };
        // Only a named value is stored, by its name or its number: the code that reads an enum indexes
        // tables and switches by it, and any other number reads past their ends. An enum with no names
        // takes nothing, since nothing tells which numbers are its values; enumType lifts that.
        d->store = [self = d.get()](void* p, const Value& v) {
            for (auto& [n, i] : self->enumNames)
                if ((v.is<int>() && v.as<int>() == i) || (v.is<std::string>() && v.as<std::string>() == n)) {
                    *static_cast<T*>(p) = static_cast<T>(i);
                    return true;
                }
            return false;
        };
    } else {
        static_assert(std::is_class_v<T>, "unsupported field type");
        d->kind = TypeKind::Struct;
        d->name = "struct";
        d->structType = typeid(T);
    }
    return d;
}

// ---------------------------------------------------------------------------------------------------
// Registration.

template <class T> class ClassBuilder {
public:
    using Self = T; // the class being registered, for the list forms (DT_FIELDS and the others)

    explicit ClassBuilder(ClassInfo& info) : info_(info) {}

    template <class M, class C> ClassBuilder& field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.type = &Registry::instance().typeOf<M>();
        f.address = [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // Storage that only the game's own code moves on (timers, counters): `get` and `expect` read it,
    // `set` refuses it.
    template <class M, class C> ClassBuilder& readOnlyField(std::string name, M C::*member) {
        static_assert(!detail::IsVector<M>::value,
                      "a list's entries would stay writable through [N]; a list cannot be read-only");
        field(std::move(name), member);
        info_.fields.back().scriptReadOnly = true;
        return *this;
    }

    // A computed value; without a setter it is read-only.
    template <class Get> ClassBuilder& property(std::string name, Get get) {
        using R = std::decay_t<std::invoke_result_t<Get, T&>>;
        FieldInfo f;
        f.name = std::move(name);
        f.type = &Registry::instance().typeOf<R>();
        f.get = [get](void* self) { return toValue<R>(get(*static_cast<T*>(self))); };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    template <class Get, class Set> ClassBuilder& property(std::string name, Get get, Set set) {
        using R = std::decay_t<std::invoke_result_t<Get, T&>>;
        property(std::move(name), get);
        auto* type = info_.fields.back().type;
        info_.fields.back().set = [set, type](void* self, const Value& v) {
            R tmp{};
            if (!type->store || !type->store(&tmp, v)) throw std::invalid_argument("value does not fit");
            set(*static_cast<T*>(self), tmp);
        };
        return *this;
    }

    // An operation by name: a member function with any number of arguments, or a callable taking T&.
    template <class R, class C> ClassBuilder& op(std::string name, R (C::*fn)()) {
        return addOp<void>(std::move(name),
                           [fn](T& t, const Value&) { return callResult([&] { return (t.*fn)(); }); });
    }
    template <class R, class C, class A> ClassBuilder& op(std::string name, R (C::*fn)(A)) {
        using Arg = std::decay_t<A>;
        return addOp<Arg>(std::move(name), [fn](T& t, const Value& v) {
            Arg a{};
            if (!Registry::instance().typeOf<Arg>().store(&a, v))
                throw std::invalid_argument("argument does not fit");
            return callResult([&] { return (t.*fn)(a); });
        });
    }
    template <class R, class C, class A, class B, class... More>
    ClassBuilder& op(std::string name, R (C::*fn)(A, B, More...)) {
        return addOpWith<std::decay_t<A>, std::decay_t<B>, std::decay_t<More>...>(
            std::move(name),
            [fn](T& t, auto&&... args) { return callResult([&] { return (t.*fn)(args...); }); });
    }

    template <class M> ClassBuilder& staticField(std::string name, M* storage) {
        StaticInfo s;
        s.name = std::move(name);
        s.type = &Registry::instance().typeOf<M>();
        auto* type = s.type;
        if (type->load) s.get = [storage, type] { return type->load(storage); };
        if (type->store) s.set = [storage, type](const Value& v) { return type->store(storage, v); };
        s.cursor = [storage, type] { return Cursor{storage, type}; };
        info_.statics.push_back(std::move(s));
        return *this;
    }
    template <class Get> ClassBuilder& staticProperty(std::string name, Get get) {
        using R = std::decay_t<std::invoke_result_t<Get>>;
        StaticInfo s;
        s.name = std::move(name);
        s.type = &Registry::instance().typeOf<R>();
        s.get = [get] { return toValue<R>(get()); };
        info_.statics.push_back(std::move(s));
        return *this;
    }
    template <class Get, class Set> ClassBuilder& staticProperty(std::string name, Get get, Set set) {
        using R = std::decay_t<std::invoke_result_t<Get>>;
        staticProperty(std::move(name), get);
        auto* type = info_.statics.back().type;
        info_.statics.back().set = [set, type](const Value& v) {
            R tmp{};
            if (!type->store(&tmp, v)) return false;
            set(tmp);
            return true;
        };
        return *this;
    }

    // Entries of a name-keyed map, found by name when no declared field matches.
    template <class Lookup> ClassBuilder& keyedFields(Lookup lookup) {
        info_.keyedField = [lookup](void* self, std::string_view n, Cursor& out) {
            return lookup(*static_cast<T*>(self), n, out);
        };
        return *this;
    }

    ClassBuilder& executionOrder(int order) {
        info_.executionOrder = order;
        return *this;
    }

private:
    template <class R> static Value toValue(const R& r) {
        auto& type = Registry::instance().typeOf<R>();
        return type.load ? type.load(&r) : Value();
    }
    template <class F> static Value callResult(F&& f) {
        using R = decltype(f());
        if constexpr (std::is_void_v<R>) {
            f();
            return Value();
        } else {
            R r = f();
            return toValue<std::decay_t<R>>(r);
        }
    }
    template <class Arg, class F> ClassBuilder& addOp(std::string name, F f) {
        OperationInfo o;
        o.name = std::move(name);
        if constexpr (!std::is_void_v<Arg>) {
            o.argument = &Registry::instance().typeOf<Arg>();
            o.arguments.push_back(o.argument);
        }
        o.call = [f](void* self, const Value& v) { return f(*static_cast<T*>(self), v); };
        o.callWith = [f](void* self, std::span<const Value> args) {
            return f(*static_cast<T*>(self), args.empty() ? Value() : args.front());
        };
        info_.operations.push_back(std::move(o));
        return *this;
    }
    template <class... Args, class F> ClassBuilder& addOpWith(std::string name, F f) {
        OperationInfo o;
        o.name = std::move(name);
        o.arguments = {&Registry::instance().typeOf<Args>()...};
        o.argument = o.arguments.front();
        o.call = [](void*, const Value&) -> Value {
            throw std::invalid_argument("takes " + std::to_string(sizeof...(Args)) + " arguments");
        };
        o.callWith = [f](void* self, std::span<const Value> args) {
            if (args.size() != sizeof...(Args)) throw std::invalid_argument("argument count");
            return callStored<Args...>(*static_cast<T*>(self), f, args, std::index_sequence_for<Args...>{});
        };
        info_.operations.push_back(std::move(o));
        return *this;
    }
    template <class... Args, class F, std::size_t... I>
    static Value callStored(T& t, F& f, std::span<const Value> args, std::index_sequence<I...>) {
        std::tuple<Args...> stored{};
        const bool fits = (Registry::instance().typeOf<Args>().store(&std::get<I>(stored), args[I]) && ...);
        if (!fits) throw std::invalid_argument("argument does not fit");
        return f(t, std::get<I>(stored)...);
    }

    ClassInfo& info_;
};

template <class T> ClassInfo& declareClass(const char* name, std::type_index base);

namespace detail {
// How many members a list form may name: past that the list must be split (see DT_REGISTRY_EACH_).
inline constexpr std::size_t kMaxListedMembers = 64;
constexpr std::size_t listedMembers(std::string_view names) {
    std::size_t n = names.empty() ? 0 : 1;
    for (char ch : names)
        n += ch == ',' ? 1 : 0;
    return n;
}
} // namespace detail

} // namespace engine

// Registers class `Type` (derived from `Base`, or `void`) under its own name. The block that follows
// receives `c`, a ClassBuilder<Type>&.
#define DT_REGISTER(Type, Base)                                                                              \
    static void dtRegister_##Type(::engine::ClassBuilder<Type>& c);                                          \
    [[maybe_unused]] static const bool dtRegistered_##Type = [] {                                            \
        ::engine::ClassBuilder<Type> builder(::engine::declareClass<Type>(#Type, typeid(Base)));             \
        dtRegister_##Type(builder);                                                                          \
        return true;                                                                                         \
    }();                                                                                                     \
    static void dtRegister_##Type([[maybe_unused]] ::engine::ClassBuilder<Type>& c)

// Lists of members registered under their own names, each name written once:
//   DT_FIELDS(c, ammo, damage);   is  c.field("ammo", &Self::ammo).field("damage", &Self::damage);
//   DT_READ_ONLY(c, nextFire);    is  c.readOnlyField("nextFire", &Self::nextFire);
//   DT_OPS(c, Fire, Reload);      is  c.op("Fire", &Self::Fire).op("Reload", &Self::Reload);
//   DT_STATICS(c, instance);      is  c.staticField("instance", &Self::instance);
// where Self is the class being registered. What a list cannot say (a renamed field, an overloaded
// operation, a computed property) is written with the builder's calls. At most 64 names a list.
#define DT_FIELDS(c, ...) DT_REGISTRY_EACH_(field, c, __VA_ARGS__)
#define DT_READ_ONLY(c, ...) DT_REGISTRY_EACH_(readOnlyField, c, __VA_ARGS__)
#define DT_OPS(c, ...) DT_REGISTRY_EACH_(op, c, __VA_ARGS__)
#define DT_STATICS(c, ...) DT_REGISTRY_EACH_(staticField, c, __VA_ARGS__)

#define DT_REGISTRY_EACH_(method, c, ...)                                                                    \
    do {                                                                                                     \
        static_assert(::engine::detail::listedMembers(#__VA_ARGS__) <= ::engine::detail::kMaxListedMembers,  \
                      "a DT_FIELDS, DT_READ_ONLY, DT_OPS or DT_STATICS list names at most 64 members: "      \
                      "split it in two");                                                                    \
        using DtSelf = typename std::remove_reference_t<decltype(c)>::Self;                                  \
        DT_REGISTRY_EXPAND_(DT_REGISTRY_CALLS_(method, c, __VA_ARGS__))                                      \
    } while (false)

// A for-each over the names: each rescan of DT_REGISTRY_EXPAND_'s nested passes reaches one more name.
// The passes reach past 64 names (86); the static_assert above is what holds a list to 64.
#define DT_REGISTRY_CALLS_(method, c, name, ...)                                                             \
    (c).method(#name, &DtSelf::name);                                                                        \
    __VA_OPT__(DT_REGISTRY_CALLS_AGAIN_ DT_REGISTRY_PARENS_(method, c, __VA_ARGS__))
#define DT_REGISTRY_CALLS_AGAIN_() DT_REGISTRY_CALLS_
#define DT_REGISTRY_PARENS_ ()
#define DT_REGISTRY_EXPAND_(...)                                                                             \
    DT_REGISTRY_EXPAND16_(DT_REGISTRY_EXPAND16_(DT_REGISTRY_EXPAND16_(DT_REGISTRY_EXPAND16_(__VA_ARGS__))))
#define DT_REGISTRY_EXPAND16_(...)                                                                           \
    DT_REGISTRY_EXPAND4_(DT_REGISTRY_EXPAND4_(DT_REGISTRY_EXPAND4_(DT_REGISTRY_EXPAND4_(__VA_ARGS__))))
#define DT_REGISTRY_EXPAND4_(...)                                                                            \
    DT_REGISTRY_EXPAND1_(DT_REGISTRY_EXPAND1_(DT_REGISTRY_EXPAND1_(DT_REGISTRY_EXPAND1_(__VA_ARGS__))))
#define DT_REGISTRY_EXPAND1_(...) __VA_ARGS__

#include "engine/core/RegistryImpl.h"
