/*
 * Reads, changes and describes the objects of a world through text paths and JSON. A path is split
 * into object, component and steps, then resolved in the current scene. Field access works on a
 * JSON dump instead of the component's memory: reading walks the dump, writing edits the dump of
 * one field and loads it back. The dump functions build on one another, from object to scene to
 * run, and StateHash shrinks such a dump to a short text for comparing. Path functions report
 * failure by their return value plus a message in error.
 */
#include "engine/core/Inspect.h"
#include "engine/core/Reflection.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"

#include <charconv>
#include <cstdio>

namespace ew {

// Splits a path into its parts without looking at the scene. "/A#B.items[2].x" gives object "/A",
// component "B" and the steps "items", "[2]" and "x". An empty component marks the other form, an
// object's own flag; the callers branch on that. After a failure, out may be partly filled.
bool ParseFieldPath(const std::string& text, FieldPath& out, std::string& error) {
    size_t hash = text.find('#');
    if (hash == std::string::npos && !text.empty() && text[0] == '/') {
        // An object's own flag: /Canvas/Screens/Pause.active
        size_t dot = text.find('.', text.rfind('/'));
        // The dot was searched from the last slash on, so dots in the names of parent objects do
        // not end the path early.
        if (dot != std::string::npos && text.substr(dot + 1) == kActiveField) {
            out = {};
            out.object = text.substr(0, dot);
            out.steps.push_back(kActiveField);
            return true;
        }
    }
    if (hash == std::string::npos || hash == 0) {
        error = "expected a path such as /Controller#GameManager.playingSystem.score, found \"" + text + "\"";
        return false;
    }
    out = {};
    out.object = text.substr(0, hash);
    std::string rest = text.substr(hash + 1);
    size_t i = 0;
    while (i < rest.size() && rest[i] != '.' && rest[i] != '[') ++i;
    out.component = rest.substr(0, i);
    // An empty component must be refused here, because callers would take it for the flag form.
    if (out.component.empty()) {
        error = "missing component name in \"" + text + "\"";
        return false;
    }
    while (i < rest.size()) {
        if (rest[i] == '.') {
            size_t j = i + 1;
            while (j < rest.size() && rest[j] != '.' && rest[j] != '[') ++j;
            if (j == i + 1) {
                error = "empty field name in \"" + text + "\"";
                return false;
            }
            out.steps.push_back(rest.substr(i + 1, j - i - 1));
            i = j;
        } else { // '['
            size_t close = rest.find(']', i);
            // The first non-digit after the bracket must be the closing one, so "[12]" passes
            // while "[]", "[-1]" and "[1" are refused.
            if (close == std::string::npos || close == i + 1 ||
                rest.find_first_not_of("0123456789", i + 1) != close) {
                error = "bad index in \"" + text + "\"";
                return false;
            }
            // The brackets stay in the step, so that Step can tell an index from a field name by
            // the first character.
            out.steps.push_back(rest.substr(i, close - i + 1));
            i = close + 1;
        }
    }
    return true;
}

Component* FindTarget(Scene& scene, const FieldPath& path, std::string& error) {
    GameObject* obj = scene.FindPath(path.object);
    if (!obj) {
        error = "no object at " + path.object;
        return nullptr;
    }
    Component* c = FindComponentByTypeName(obj, path.component);
    if (!c) error = "no component " + path.component + " on " + path.object;
    return c;
}

namespace {

// Goes one level down and returns a pointer into the given JSON, not a copy, so SetField can
// assign through it. The step must not be empty, which ParseFieldPath ensures.
json* Step(json& at, const std::string& step, std::string& error) {
    if (step[0] == '[') {
        size_t index = 0;
        // Parses only the digits between the brackets. A number too large for size_t sets r.ec and
        // is reported as out of range too.
        auto r = std::from_chars(step.data() + 1, step.data() + step.size() - 1, index);
        if (r.ec != std::errc() || !at.is_array() || index >= at.size()) {
            error = "index " + step + " is out of range";
            return nullptr;
        }
        return &at[index];
    }
    // Asking contains first matters: operator[] on a mutable object would add a null entry for an
    // unknown name instead of failing.
    if (!at.is_object() || !at.contains(step)) {
        error = "no field \"" + step + "\"";
        return nullptr;
    }
    return &at[step];
}

} // namespace

namespace {

GameObject* FindObject(World& world, const FieldPath& path, std::string& error) {
    GameObject* obj = world.CurrentScene().FindPath(path.object);
    if (!obj) error = "no object at " + path.object;
    return obj;
}

} // namespace

// Copies the value at the path into out. With no steps after the component, the result is the dump
// of the whole component.
bool GetField(World& world, const std::string& text, json& out, std::string& error) {
    FieldPath path;
    if (!ParseFieldPath(text, path, error)) return false;
    if (path.component.empty()) {
        GameObject* obj = FindObject(world, path, error);
        if (obj) out = obj->ActiveSelf();
        return obj != nullptr;
    }
    Component* c = FindTarget(world.CurrentScene(), path, error);
    if (!c) return false;
    // This dump must outlive the walk, since at points into it; the result is copied out before it
    // goes away.
    json all = c->Type()->Dump(c);
    json* at = &all;
    for (const auto& s : path.steps)
        if (!(at = Step(*at, s, error))) return false;
    out = *at;
    return true;
}

bool SetField(World& world, const std::string& text, const json& value, std::string& error) {
    FieldPath path;
    if (!ParseFieldPath(text, path, error)) return false;
    if (path.component.empty()) {
        GameObject* obj = FindObject(world, path, error);
        if (!obj) return false;
        if (!value.is_boolean()) {
            error = text + " takes true or false";
            return false;
        }
        obj->SetActive(value.get<bool>());
        return true;
    }
    // A write needs a named field first, because loading is done per field; a whole component or a
    // leading index is turned away.
    if (path.steps.empty() || path.steps[0][0] == '[') {
        error = "name a field of the component in \"" + text + "\"";
        return false;
    }
    Component* c = FindTarget(world.CurrentScene(), path, error);
    if (!c) return false;
    const FieldInfo* f = c->Type()->FindField(path.steps[0]);
    if (!f) {
        error = "no field \"" + path.steps[0] + "\" on " + path.component;
        return false;
    }
    // Dump the top field, change the named part, load it back: one code path for every field kind.
    json top = f->dump(c);
    // Step 0 chose the field, so the walk starts at step 1. For "items[2]" only entry 2 of the
    // dumped list is replaced; for "items" alone at stays on top and the whole value is.
    json* at = &top;
    for (size_t i = 1; i < path.steps.size(); ++i)
        if (!(at = Step(*at, path.steps[i], error))) return false;
    *at = value;
    LoadContext ctx(&world, "set " + text);
    ctx.scene = &world.CurrentScene();
    ctx.self = &c->gameObject();
    f->Load(c, top, ctx);
    // Has to come before Ok() is asked, so that the check also covers the deferred part of the
    // load. Only the first error reaches the caller.
    ctx.ResolveDeferred();
    if (!ctx.Ok()) {
        error = ctx.Errors().front();
        return false;
    }
    // The field's optional hook runs last, once the new value is in place and the load had no
    // errors.
    if (f->written) f->written(c);
    return true;
}

bool CallOperation(World& world, const std::string& text, const std::optional<std::string>& arg,
                   std::string& error) {
    FieldPath path;
    if (!ParseFieldPath(text, path, error)) return false;
    // An operation is exactly one named step after the component, so flags, indexes and deeper
    // paths are refused.
    if (path.component.empty() || path.steps.size() != 1 || path.steps[0][0] == '[') {
        error = "expected /Object#Component.Operation, found \"" + text + "\"";
        return false;
    }
    Component* c = FindTarget(world.CurrentScene(), path, error);
    if (!c) return false;
    const OperationInfo* op = c->Type()->FindOperation(path.steps[0]);
    if (!op) {
        error = "no operation \"" + path.steps[0] + "\" on " + path.component;
        return false;
    }
    std::string argError;
    if (!op->call(c, arg, argError)) {
        // The operation's message is put after its name, so it should read as the rest of a
        // sentence.
        error = path.steps[0] + " " + argError;
        return false;
    }
    return true;
}

// Describes an object and, by recursion, everything below it. An empty tag, layer 0 and empty
// component or child lists are left out, so a reader must take a missing key as that default.
json DumpObject(const GameObject& obj) {
    json o = json::object();
    o["name"] = obj.name;
    if (!obj.Tag().empty()) o["tag"] = obj.Tag();
    if (obj.Layer() != 0) o["layer"] = obj.Layer();
    o["active"] = obj.ActiveSelf();
    o["position"] = Codec<Vec3>::Dump(obj.LocalPosition());
    o["rotation"] = Codec<Vec3>::Dump(obj.LocalEulerAngles());
    o["scale"] = Codec<Vec3>::Dump(obj.LocalScale());
    json comps = json::array();
    for (const auto& c : obj.Components()) {
        json cj = c->Type() ? c->Type()->Dump(c.get()) : json::object();
        // Set after the dump, so "type" and "enabled" replace fields of the same name. A component
        // without type information still appears, as "?".
        cj["type"] = c->Type() ? c->Type()->name : "?";
        cj["enabled"] = c->Enabled();
        comps.push_back(std::move(cj));
    }
    if (!comps.empty()) o["components"] = std::move(comps);
    json children = json::array();
    for (const GameObject* child : obj.Children()) children.push_back(DumpObject(*child));
    if (!children.empty()) o["children"] = std::move(children);
    return o;
}

json DumpScene(const Scene& scene) {
    json out = json::object();
    out["scene"] = scene.Name();
    json objects = json::array();
    for (const GameObject* root : scene.Roots()) objects.push_back(DumpObject(*root));
    out["objects"] = std::move(objects);
    return out;
}

// Adds the clock to the scene, so dumps of two frames differ even when no object changed.
json DumpRun(const World& world) {
    json out = DumpScene(world.CurrentScene());
    out["frame"] = world.time.frame;
    out["time"] = world.time.time;
    return out;
}

// Hashes the serialized text, so equal text gives an equal hash, and any change in number
// formatting or key order counts as a difference.
std::string StateHash(const json& dump) {
    std::string text = dump.dump();
    uint64_t h = 1469598103934665603ull;
    // Bytes are taken as unsigned so that values above 127 are not sign-extended into the upper
    // bits of h; the multiplication wraps at 64 bits.
    for (unsigned char ch : text) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    // Sixteen hex digits, zero-padded, plus the terminator.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

} // namespace ew
