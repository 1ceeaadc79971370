#pragma once
// Reflection: each component and record type describes its fields and bindable operations once,
//
//   void Enemy::Describe(TypeInfo<Enemy>& t) {
//       t.Field("curHealth", &Enemy::curHealth)
//        .State("isdie", &Enemy::isdie)
//        .Operation("GetDamage", &Enemy::GetDamage);
//   }
//
// and the same table loads authored values from content, binds buttons and animation events to
// operations by name, dumps the state, and serves the set/get/call commands of scenario scripts.
// `Field` is authored (content may set it); `State` is run-time state (dumped and scriptable, but a
// content file that sets it is in error).
//
// This header is what a type needs to declare and describe itself, and what the registry needs;
// it holds no JSON values. Reading and writing the values (the codecs, one per kind of field) is
// in engine/Reflection.h, which the files that define a Describe include.

#include "engine/core/Limits.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace ew {

using json = nlohmann::json;

class LoadContext;
template <class T>
class TypeInfo;

/// Visits every object and component reference inside a value (used to remap references when a
/// template is copied).
class RefVisitor {
public:
    virtual ~RefVisitor() = default;
    virtual void Visit(ObjRef& ref) = 0;
    /// `component` is the referenced component, or null for an empty handle; return the new target.
    virtual Component* VisitComponent(const ObjRef& obj, Component* component) = 0;
};

/// The numbers a field may hold, declared with the field (`.AtLeast(0)`, `.Above(0)`, `.Range(0, 1)`):
/// the range applies to every number of its value (each coordinate of a vector, each entry of a list).
struct NumberRange {
    double min = -1e300;
    double max = 1e300;
    bool aboveMin = false; ///< min itself is out of range (a radius above 0; no max then)

    bool Holds(double v) const { return (aboveMin ? v > min : v >= min) && v <= max; }
    /// Whether every number in `value` lies in the range; the error, when not, goes to `ctx`.
    bool Check(const json& value, LoadContext& ctx) const;
    /// "at least 0", "above 0", "from 0 to 1"...
    std::string Text() const;
};

struct FieldInfo {
    std::string name;
    bool state = false;
    std::optional<NumberRange> range;
    std::function<void(void* owner, const json& value, LoadContext& ctx)> read; ///< use Load
    std::function<json(const void* owner)> dump;
    std::function<void(void* owner, RefVisitor& v)> visit; ///< empty when the field holds no references
    /// Run after a scenario script wrote the field (empty when the write needs nothing more).
    std::function<void(void* owner)> written;

    /// Loads `value` into the field of `owner`. A number outside the field's range is an error and
    /// leaves the field as it was.
    void Load(void* owner, const json& value, LoadContext& ctx) const;
};

struct OperationInfo {
    std::string name;
    std::string argKind; ///< "", "string", "int", "float" or "bool"
    /// Calls the operation; returns false with `error` set when the argument does not fit.
    std::function<bool(void* owner, const std::optional<std::string>& arg, std::string& error)> call;
    bool namesScene = false; ///< the argument is the name of a scene to load (the content check looks)
};

struct TypeDesc {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    /// Components only: a new one, or a copy of one, made in `memory` (its scene's).
    std::function<ComponentPtr(std::pmr::memory_resource& memory)> create;
    std::function<ComponentPtr(std::pmr::memory_resource& memory, const Component&)> clone;
    /// Learned as the scene runs: the type keeps the default frame or physics tick, so no component
    /// of it ever ticks (the tick loops then drop the ones waiting on inactive objects too).
    mutable bool quietFrames = false;
    mutable bool quietPhysics = false;

    const FieldInfo* FindField(std::string_view n) const;
    const OperationInfo* FindOperation(std::string_view n) const;
    /// Loads the keys of `value` (an object); unknown keys and state keys are errors unless `allowState`.
    void Load(void* obj, const json& value, LoadContext& ctx, bool allowState = false) const;
    json Dump(const void* obj) const;
    void VisitRefs(void* obj, RefVisitor& v) const;
    bool HasRefs() const;
};

/// Records an error with the location the loader is at ("file: object path: component: field: ...").
class LoadContext {
public:
    /// `world` may be null for files that hold no assets or references (settings).
    LoadContext(World* world, std::string file);
    ~LoadContext();

    World* world;
    std::string file;
    /// Object that owns the value being loaded ("./" paths start here); null for data assets.
    GameObject* self = nullptr;
    /// Building a template: "/" paths are refused, a template refers only to its own objects.
    bool inTemplate = false;
    Scene* scene = nullptr;
    std::vector<std::string> where; ///< object path, component, field names, indices

    void Error(const std::string& message);
    void Expected(std::string_view expected, const json& found);
    const std::vector<std::string>& Errors() const { return errors_; }
    bool Ok() const { return errors_.empty(); }

    /// Queues resolution of an object path; `assign` receives the object (never null).
    void Defer(std::string path, std::function<void(GameObject*, LoadContext&)> assign);
    /// Resolves every queued path; unresolved ones become errors.
    void ResolveDeferred();
    GameObject* ResolvePath(const std::string& path);

    struct Scope {
        LoadContext& ctx;
        Scope(LoadContext& c, std::string part) : ctx(c) { ctx.where.push_back(std::move(part)); }
        ~Scope() { ctx.where.pop_back(); }
    };

private:
    struct Pending {
        std::string path;
        GameObject* self;
        bool inTemplate;
        std::vector<std::string> where;
        std::function<void(GameObject*, LoadContext&)> assign;
    };
    std::vector<std::string> errors_;
    std::vector<Pending> pending_;
};

/// Names of an enumeration's values, for content and dumps. Specialise for each reflected enum:
///   template <> struct EnumNames<ItemType> { static constexpr std::pair<ItemType, const char*> values[] =
///   ...; };
template <class E>
struct EnumNames;

// ---------------------------------------------------------------- TypeInfo: the describing side

/// How a field of type T is read from and written to JSON: defined in engine/Reflection.h (and
/// engine/Assets.h for assets).
template <class T, class = void>
struct Codec;

template <class T>
concept Described = requires(TypeInfo<T>& t) {
    T::Describe(t);
};

/// Parses an operation's optional string argument (buttons, scripts, animation events).
bool ParseOperationArg(const std::optional<std::string>& arg, std::string& out, std::string& err);
bool ParseOperationArg(const std::optional<std::string>& arg, int& out, std::string& err);
bool ParseOperationArg(const std::optional<std::string>& arg, float& out, std::string& err);
bool ParseOperationArg(const std::optional<std::string>& arg, bool& out, std::string& err);

template <class T>
class TypeInfo {
public:
    explicit TypeInfo(TypeDesc& d) : d_(d) {}

    /// An authored field (members of a base class of T work too).
    template <class M, class B>
    requires std::is_base_of_v<B, T> TypeInfo& Field(std::string name, M B::*member) {
        return Add(std::move(name), member, false);
    }
    /// Run-time state: dumped and scriptable, never authored.
    template <class M, class B>
    requires std::is_base_of_v<B, T> TypeInfo& State(std::string name, M B::*member) {
        return Add(std::move(name), member, true);
    }

    /// The range of the field declared just before: every number it holds is at least `min`,
    /// above `min`, or from `min` to `max`. Loading and scripts refuse a number outside it.
    TypeInfo& AtLeast(double min) { return Limit({min, 1e300, false}); }
    TypeInfo& Above(double min) { return Limit({min, 1e300, true}); }
    TypeInfo& Range(double min, double max) { return Limit({min, max, false}); }
    /// After a scenario script writes the field declared just before, `fn` runs on the component:
    /// for a setting read only when something is built, it builds that again.
    template <class B>
    requires std::is_base_of_v<B, T> TypeInfo& OnScriptSet(void (B::*fn)()) {
        d_.fields.back().written = [fn](void* o) { (static_cast<T*>(o)->*fn)(); };
        return *this;
    }

    TypeInfo& Operation(std::string name, void (T::*fn)()) {
        d_.operations.push_back(
            {std::move(name), "", [fn](void* o, const std::optional<std::string>&, std::string&) {
                 (static_cast<T*>(o)->*fn)();
                 return true;
             }});
        return *this;
    }
    /// The operation declared just before loads the scene its argument names.
    TypeInfo& NamesScene() {
        d_.operations.back().namesScene = true;
        return *this;
    }
    template <class A>
    TypeInfo& Operation(std::string name, void (T::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        d_.operations.push_back({std::move(name), ArgKind<Arg>(),
                                 [fn](void* o, const std::optional<std::string>& arg, std::string& err) {
                                     Arg value{};
                                     if (!ParseOperationArg(arg, value, err)) return false;
                                     (static_cast<T*>(o)->*fn)(value);
                                     return true;
                                 }});
        return *this;
    }

private:
    template <class M, class B>
    TypeInfo& Add(std::string name, M B::*member, bool state) {
        FieldInfo f;
        f.name = std::move(name);
        f.state = state;
        f.read = [member](void* o, const json& j, LoadContext& ctx) {
            Codec<M>::Load(static_cast<T*>(o)->*member, j, ctx);
        };
        f.dump = [member](const void* o) { return Codec<M>::Dump(static_cast<const T*>(o)->*member); };
        if constexpr (requires(M & m, RefVisitor & r) { Codec<M>::Visit(m, r); })
            f.visit = [member](void* o, RefVisitor& r) { Codec<M>::Visit(static_cast<T*>(o)->*member, r); };
        d_.fields.push_back(std::move(f));
        return *this;
    }
    TypeInfo& Limit(NumberRange range) {
        d_.fields.back().range = range;
        return *this;
    }
    template <class A>
    static const char* ArgKind() {
        if constexpr (std::is_same_v<A, std::string>)
            return "string";
        else if constexpr (std::is_same_v<A, bool>)
            return "bool";
        else if constexpr (std::is_integral_v<A>)
            return "int";
        else
            return "float";
    }

    TypeDesc& d_;
};

template <class T>
const TypeDesc& RecordDesc() {
    static const TypeDesc desc = [] {
        TypeDesc d;
        d.type = typeid(T);
        TypeInfo<T> info(d);
        T::Describe(info);
        return d;
    }();
    return desc;
}

// ---------------------------------------------------------------- the registry of component types

class TypeRegistry {
public:
    /// Registers component type T under `name` (T::Describe fills its fields and operations).
    template <class T>
    TypeDesc& Add(std::string name) {
        auto d = std::make_unique<TypeDesc>();
        d->name = std::move(name);
        d->type = typeid(T);
        d->create = [](std::pmr::memory_resource& m) { return MakeComponent<T>(m); };
        d->clone = [](std::pmr::memory_resource& m, const Component& c) {
            return MakeComponent<T>(m, static_cast<const T&>(c));
        };
        if constexpr (Described<T>) {
            TypeInfo<T> info(*d);
            T::Describe(info);
        }
        TypeDesc& ref = *d;
        byName_[ref.name] = &ref;
        byType_[ref.type] = &ref;
        types_.push_back(std::move(d));
        return ref;
    }
    const TypeDesc* Find(std::string_view name) const;
    const TypeDesc* Find(std::type_index type) const;
    const std::vector<std::unique_ptr<TypeDesc>>& All() const { return types_; }

    /// Data assets of type T live in the content folder `folder` ("data", "anim"); the content check
    /// loads every JSON file there as a T. `load` is AssetCache::Load<T>, given by the caller.
    using DataAssetCheck = std::function<void(LoadContext& ctx, const std::string& path)>;
    void AddDataAssetFolder(std::string folder, DataAssetCheck load) {
        dataFolders_.emplace_back(std::move(folder), std::move(load));
    }
    const std::vector<std::pair<std::string, DataAssetCheck>>& DataAssetFolders() const {
        return dataFolders_;
    }

private:
    std::vector<std::unique_ptr<TypeDesc>> types_;
    std::map<std::string, TypeDesc*, std::less<>> byName_;
    std::map<std::type_index, TypeDesc*> byType_;
    std::vector<std::pair<std::string, DataAssetCheck>> dataFolders_;
};

} // namespace ew