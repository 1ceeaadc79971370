/*
 * Template specialisations of Codec turn values into JSON through Dump and back through Load. The
 * codecs for vectors, optionals and described records hand their contents to the codecs of the
 * element or field types, so nested data is handled by recursion. JSON of the wrong shape is
 * reported to the LoadContext that travels down with the load. References to components are
 * resolved later, through callbacks left with that context. Codecs that can reach references also
 * have Visit, which carries a RefVisitor down to them.
 */
#pragma once
// Reading and writing reflected values as JSON: one codec per kind of field. Include this where a
// type's Describe is defined (it instantiates the codecs of its fields) and where values are loaded
// or dumped; headers that only declare reflected types need engine/TypeInfo.h.

#include "engine/core/TypeInfo.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ew {

std::string JsonKind(const json& j);

// ---------------------------------------------------------------- codecs: one per field kind

template <>
struct Codec<bool> {
    // Nothing is converted: 0, 1 or "true" is reported as an error, and `v` keeps the value it
    // had.
    static void Load(bool& v, const json& j, LoadContext& ctx) {
        if (j.is_boolean())
            v = j.get<bool>();
        else
            ctx.Expected("true or false", j);
    }
    static json Dump(const bool& v) { return v; }
};

template <>
struct Codec<int> {
    static void Load(int& v, const json& j, LoadContext& ctx);
    static json Dump(const int& v) { return v; }
};

/// A JSON number that is finite and fits a float; false for anything else.
bool FiniteFloat(const json& j, float& out);

template <>
struct Codec<float> {
    static void Load(float& v, const json& j, LoadContext& ctx);
    static json Dump(const float& v);
};

template <>
struct Codec<std::string> {
    static void Load(std::string& v, const json& j, LoadContext& ctx) {
        if (j.is_string())
            v = j.get<std::string>();
        else
            ctx.Expected("a string", j);
    }
    static json Dump(const std::string& v) { return v; }
};

template <>
struct Codec<Vec2> {
    static void Load(Vec2& v, const json& j, LoadContext& ctx);
    static json Dump(const Vec2& v) { return json::array({v.x, v.y}); }
};

template <>
struct Codec<Vec3> {
    static void Load(Vec3& v, const json& j, LoadContext& ctx);
    static json Dump(const Vec3& v) { return json::array({v.x, v.y, v.z}); }
};

template <>
struct Codec<Color> {
    static void Load(Color& v, const json& j, LoadContext& ctx);
    static json Dump(const Color& v) { return json::array({v.r, v.g, v.b, v.a}); }
};

/// An enumeration's value by its name or its number; nothing else.
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    // With a table pairing 0 with "Idle" and 1 with "Run", both "Run" and 1 give the second value.
    // A number missing from the table is refused like an unknown name, and `v` then stays as it
    // was.
    static void Load(E& v, const json& j, LoadContext& ctx) {
        for (const auto& [value, name] : EnumNames<E>::values)
            if ((j.is_string() && j.get<std::string>() == name) ||
                (j.is_number_integer() && j == static_cast<int64_t>(value))) {
                v = value;
                return;
            }
        std::string names;
        for (const auto& [value, name] : EnumNames<E>::values)
            names += (names.empty() ? "" : ", ") + std::string(name);
        ctx.Expected("one of " + names + " (or its number)", j);
    }
    // The name is preferred; a value that has none in the table is written as its number.
    static json Dump(const E& v) {
        for (const auto& [value, name] : EnumNames<E>::values)
            if (value == v) return name;
        return static_cast<int>(v);
    }
};

template <class E>
struct Codec<std::vector<E>> {
    static void Load(std::vector<E>& v, const json& j, LoadContext& ctx) {
        if (!j.is_array()) return ctx.Expected("an array", j);
        // Sized once, before any element loads: a component reference keeps the address of its
        // element for a deferred step, and growing the vector inside the loop would move the
        // elements. Earlier contents are dropped, and an element whose load fails without writing
        // stays at its default.
        v.assign(j.size(), E{});
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope s(ctx, '[' + std::to_string(i) + ']');
            Codec<E>::Load(v[i], j[i], ctx);
        }
    }
    static json Dump(const std::vector<E>& v) {
        json out = json::array();
        for (const E& e : v) out.push_back(Codec<E>::Dump(e));
        return out;
    }
    // Exists only when the element's codec has a Visit itself, so a vector of plain numbers or
    // strings offers none.
    static void Visit(std::vector<E>& v, RefVisitor& r) requires requires(E& e) { Codec<E>::Visit(e, r); }
    {
        for (E& e : v) Codec<E>::Visit(e, r);
    }
};

template <class E>
struct Codec<std::optional<E>> {
    static void Load(std::optional<E>& v, const json& j, LoadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        E e{};
        Codec<E>::Load(e, j, ctx);
        v = std::move(e);
    }
    // Empty is written as null, which Load reads back as empty.
    static json Dump(const std::optional<E>& v) { return v ? Codec<E>::Dump(*v) : json(nullptr); }
};

/// Nested records: any type with a static Describe.
template <Described R>
struct Codec<R> {
    static void Load(R& v, const json& j, LoadContext& ctx) {
        if (!j.is_object()) return ctx.Expected("an object", j);
        RecordDesc<R>().Load(&v, j, ctx, true);
    }
    static json Dump(const R& v) { return RecordDesc<R>().Dump(&v); }
    static void Visit(R& v, RefVisitor& r) { RecordDesc<R>().VisitRefs(&v, r); }
};

template <>
struct Codec<ObjRef> {
    static void Load(ObjRef& v, const json& j, LoadContext& ctx);
    static json Dump(const ObjRef& v);
    static void Visit(ObjRef& v, RefVisitor& r) { r.Visit(v); }
};

/// Finds the component named `typeName` on `obj` (first of that type); used by CompRef loading.
Component* FindComponentByTypeName(GameObject* obj, std::string_view typeName);
/// Splits "path#Type" into its parts; false when there is no '#'.
bool SplitComponentPath(const std::string& s, std::string& path, std::string& type);

template <class T>
struct Codec<CompRef<T>> {
    // Null clears the reference at once. A string such as "/Player#Character" is split into the
    // path "/Player" and the type "Character", and the lookup is left to a deferred step that
    // receives the object.
    static void Load(CompRef<T>& v, const json& j, LoadContext& ctx) {
        if (j.is_null()) {
            v = {};
            return;
        }
        std::string path, type;
        if (!j.is_string() || !SplitComponentPath(j.get<std::string>(), path, type))
            return ctx.Expected("a component path such as \"/Player#Character\"", j);
        // `v` is captured by reference, so it must stay at the same address until the step runs;
        // `type` is a local and is copied.
        ctx.Defer(path, [&v, type](GameObject* obj, LoadContext& c) {
            Component* comp = FindComponentByTypeName(obj, type);
            T* t = dynamic_cast<T*>(comp);
            // The cast also gives null for a missing component, so `comp` is tested first to tell
            // "not there" from "wrong type". Either failure leaves `v` unchanged.
            if (!comp)
                c.Error("no component " + type + " on " + obj->Path());
            else if (!t)
                c.Error("component " + type + " on " + obj->Path() + " is not of the expected type");
            else
                v = CompRef<T>(t);
        });
    }
    // Writes the same "path#Type" form that Load splits, or null when the reference gives no
    // component.
    static json Dump(const CompRef<T>& v) {
        T* t = v.Get();
        if (!t) return nullptr;
        const TypeDesc* d = static_cast<Component*>(t)->Type();
        return t->gameObject().Path() + "#" + (d ? d->name : "?");
    }
    // The visitor answers with the component to refer to from now on, and the reference is rebuilt
    // from that answer. An answer that is null or not a T leaves it empty.
    static void Visit(CompRef<T>& v, RefVisitor& r) {
        Component* now = r.VisitComponent(v.Object(), v.Get());
        v = CompRef<T>(dynamic_cast<T*>(now));
    }
};

} // namespace ew
