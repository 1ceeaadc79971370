/*
 * Fills C++ values from JSON and writes them back, guided by descriptions of types and their
 * fields. TypeDesc::Load finds the field for each key, FieldInfo::Load checks its range, and a
 * reader such as the codecs here converts the value. A bad value does not stop the load:
 * LoadContext collects the message with its place and the work goes on. References to objects are
 * only queued while loading and are filled in by ResolveDeferred, so their targets must exist by
 * then. The last functions parse the text arguments of operations.
 */
#include "engine/core/Reflection.h"

#include "engine/core/Format.h"
#include "engine/core/Scene.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace ew {

std::string JsonKind(const json& j) {
    // The replace handler keeps invalid UTF-8 from throwing while an error message is being built.
    std::string shown = j.dump(-1, ' ', false, json::error_handler_t::replace);
    // 37 bytes and three dots make 40 again.
    if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
    switch (j.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return "a boolean (" + shown + ")";
    case json::value_t::string:
        return "a string (" + shown + ")";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
        return "a number (" + shown + ")";
    case json::value_t::array:
        return "an array (" + shown + ")";
    case json::value_t::object:
        return "an object";
    default:
        return shown;
    }
}

// ---------------------------------------------------------------- load context

LoadContext::LoadContext(World* w, std::string f) : world(w), file(std::move(f)) {}
LoadContext::~LoadContext() = default;

// An index joins its list directly, other parts follow a colon: file "a.json" with where
// "objects", "[2]", "speed" gives "a.json: objects[2]: speed: " and the message.
void LoadContext::Error(const std::string& message) {
    std::string at = file;
    for (const std::string& part : where) {
        if (!part.empty() && part[0] == '[')
            at += part;
        else
            at += ": " + part;
    }
    errors_.push_back(at + ": " + message);
}

void LoadContext::Expected(std::string_view expected, const json& found) {
    Error("expected " + std::string(expected) + ", found " + JsonKind(found));
}

void LoadContext::Defer(std::string path, std::function<void(GameObject*, LoadContext&)> assign) {
    // The object, template flag and place are stored as they are now, because loading will have
    // moved on when the path is resolved.
    pending_.push_back({std::move(path), self, inTemplate, where, std::move(assign)});
}

// A null result always comes with a recorded error, so callers need not report one. A path from
// "/" starts at the scene's roots, one from "." or ".." at self; a bare name is refused.
GameObject* LoadContext::ResolvePath(const std::string& path) {
    if (path.starts_with('/')) {
        if (inTemplate) {
            Error("a template refers only to its own objects, with a path from \"./\": " + path);
            return nullptr;
        }
        if (!scene) {
            Error("no scene to resolve " + path);
            return nullptr;
        }
        GameObject* o = scene->FindPath(path);
        if (!o) Error("no object at " + path);
        return o;
    }
    if (path == "." || path.starts_with("./") || path == ".." || path.starts_with("../")) {
        if (!self) {
            Error("a relative path needs an object to start from: " + path);
            return nullptr;
        }
        GameObject* o = self->FindPath(path);
        if (!o) Error("no object at " + path + " from " + self->Path());
        return o;
    }
    Error("expected an object path starting with \"/\" or \"./\", found \"" + path + "\"");
    return nullptr;
}

void LoadContext::ResolveDeferred() {
    std::vector<Pending> pending;
    // Taking the list out first lets an assign callback defer more paths without disturbing the
    // loop; those wait for the next call.
    pending.swap(pending_);
    auto savedWhere = where;
    GameObject* savedSelf = self;
    bool savedInTemplate = inTemplate;
    for (Pending& p : pending) {
        where = p.where;
        self = p.self;
        inTemplate = p.inTemplate;
        // When the path leads nowhere, the field keeps the value it had.
        if (GameObject* o = ResolvePath(p.path)) p.assign(o, *this);
    }
    where = savedWhere;
    self = savedSelf;
    inTemplate = savedInTemplate;
}

// ---------------------------------------------------------------- type descriptions

std::string NumberRange::Text() const {
    auto shown = [](double v) { return FormatFloat(static_cast<float>(v)); };
    // A maximum this large stands for no upper limit, so only the lower one is shown.
    if (max >= 1e300) return (aboveMin ? "above " : "at least ") + shown(min);
    return "from " + shown(min) + " to " + shown(max);
}

namespace {
/// Whether every number in `j` (in arrays too) lies in `range`.
bool AllIn(const json& j, const NumberRange& range) {
    if (j.is_number()) return range.Holds(j.get<double>());
    if (j.is_array())
        for (const json& e : j)
            if (!AllIn(e, range)) return false;
    // Anything that is not a number passes, so that the field's own reader reports the wrong type.
    return true;
}
} // namespace

bool NumberRange::Check(const json& value, LoadContext& ctx) const {
    if (AllIn(value, *this)) return true;
    ctx.Expected((value.is_array() ? "numbers " : "a number ") + Text(), value);
    return false;
}

void FieldInfo::Load(void* owner, const json& value, LoadContext& ctx) const {
    // A value out of range is reported by Check and the field stays as it was.
    if (range && !range->Check(value, ctx)) return;
    read(owner, value, ctx);
}

const FieldInfo* TypeDesc::FindField(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeDesc::FindOperation(std::string_view n) const {
    for (const auto& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

// Only the keys present are loaded; other fields keep their values. An unknown key, or a state
// field where state is not allowed, is reported and skipped, and the remaining keys still load.
void TypeDesc::Load(void* obj, const json& value, LoadContext& ctx, bool allowState) const {
    if (!value.is_object()) return ctx.Expected("an object", value);
    for (auto it = value.begin(); it != value.end(); ++it) {
        const FieldInfo* f = FindField(it.key());
        if (!f) {
            std::string known;
            // State fields are left out of the suggestions, since authored data may not set them.
            for (const auto& k : fields)
                if (!k.state) known += (known.empty() ? "" : ", ") + k.name;
            ctx.Error("unknown field \"" + it.key() + "\" of " + (name.empty() ? "this record" : name) +
                      (known.empty() ? "" : " (fields: " + known + ")"));
            continue;
        }
        if (f->state && !allowState) {
            ctx.Error("\"" + it.key() + "\" is run-time state of " + name + " and cannot be authored");
            continue;
        }
        LoadContext::Scope s(ctx, f->name);
        f->Load(obj, it.value(), ctx);
    }
}

json TypeDesc::Dump(const void* obj) const {
    json out = json::object();
    for (const auto& f : fields) out[f.name] = f.dump(obj);
    return out;
}

void TypeDesc::VisitRefs(void* obj, RefVisitor& v) const {
    for (const auto& f : fields)
        if (f.visit) f.visit(obj, v);
}

bool TypeDesc::HasRefs() const {
    for (const auto& f : fields)
        if (f.visit) return true;
    return false;
}

const TypeDesc* TypeRegistry::Find(std::string_view n) const {
    auto it = byName_.find(n);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeDesc* TypeRegistry::Find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- codecs

void Codec<int>::Load(int& v, const json& j, LoadContext& ctx) {
    if (j.is_number_integer() || j.is_number_unsigned()) {
        // Unsigned numbers are compared as unsigned: one beyond the int64_t range would turn
        // negative in get<int64_t> and could pass the test.
        if (j.is_number_unsigned()
                ? j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())
                : (j.get<int64_t>() < std::numeric_limits<int>::min() ||
                   j.get<int64_t>() > std::numeric_limits<int>::max()))
            return ctx.Expected("a 32-bit integer", j);
        v = static_cast<int>(j.get<int64_t>());
        return;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        // A whole number written as a float is accepted: 3.0 loads as 3, while 3.5 falls through
        // to the error.
        if (std::floor(d) == d && std::fabs(d) <= std::numeric_limits<int>::max()) {
            v = static_cast<int>(d);
            return;
        }
    }
    ctx.Expected("an integer", j);
}

// Leaves out untouched on failure. The size is tested in double before the cast, so 1e39, finite
// as a double but too large for a float, is refused.
bool FiniteFloat(const json& j, float& out) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

void Codec<float>::Load(float& v, const json& j, LoadContext& ctx) {
    // The dump writes "NaN" and "Infinity" for such run-time values; nothing may set them.
    if (!FiniteFloat(j, v)) ctx.Expected(j.is_number() ? "a finite number" : "a number", j);
}

json Codec<float>::Dump(const float& v) {
    // JSON has no number for these, and the library would write null.
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    return v;
}

namespace {
// The array out needs room for maxN values and may be partly filled on failure, so callers read
// into a local array and copy it only on success.
bool LoadFloats(const json& j, float* out, size_t minN, size_t maxN, LoadContext& ctx,
                std::string_view what) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN) {
        ctx.Expected(what, j);
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!FiniteFloat(j[i], out[i])) {
            ctx.Expected(what, j);
            return false;
        }
    }
    return true;
}
} // namespace

void Codec<Vec2>::Load(Vec2& v, const json& j, LoadContext& ctx) {
    float f[2] = {0, 0};
    if (LoadFloats(j, f, 2, 2, ctx, "[x, y] of finite numbers")) v = {f[0], f[1]};
}

void Codec<Vec3>::Load(Vec3& v, const json& j, LoadContext& ctx) {
    // A missing z becomes 0, not the value v had before.
    float f[3] = {0, 0, 0};
    if (LoadFloats(j, f, 2, 3, ctx, "[x, y] or [x, y, z] of finite numbers")) v = {f[0], f[1], f[2]};
}

void Codec<Color>::Load(Color& v, const json& j, LoadContext& ctx) {
    if (j.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        std::string s = j.get<std::string>();
        unsigned value = 0;
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
        if (ok) {
            auto r = std::from_chars(s.data() + 1, s.data() + s.size(), value, 16);
            // The digits must reach the end of the text: "#12x456" stops at the x and is refused.
            ok = r.ec == std::errc() && r.ptr == s.data() + s.size();
        }
        if (!ok) return ctx.Expected("a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]", j);
        // Six digits get a full alpha so that both forms share the shifts below: "#ff8000" becomes
        // ff8000ff, which gives red 1, green 128/255, blue 0 and alpha 1.
        if (s.size() == 7) value = (value << 8) | 0xFF;
        v = {((value >> 24) & 0xFF) / 255.0f, ((value >> 16) & 0xFF) / 255.0f, ((value >> 8) & 0xFF) / 255.0f,
             (value & 0xFF) / 255.0f};
        return;
    }
    float f[4] = {1, 1, 1, 1};
    if (LoadFloats(j, f, 3, 4, ctx, "a colour [r, g, b] or [r, g, b, a] in 0..1"))
        v = {f[0], f[1], f[2], f[3]};
}

void Codec<ObjRef>::Load(ObjRef& v, const json& j, LoadContext& ctx) {
    if (j.is_null()) {
        v = {};
        return;
    }
    if (!j.is_string()) return ctx.Expected("an object path such as \"/Canvas/Screens\"", j);
    // The callback holds a reference to the field itself, so the field must not move or be
    // destroyed before ResolveDeferred has run.
    ctx.Defer(j.get<std::string>(), [&v](GameObject* o, LoadContext&) { v = ObjRef(o); });
}

json Codec<ObjRef>::Dump(const ObjRef& v) {
    // A reference whose object has been destroyed is written as null, like an empty one.
    GameObject* o = v.Get();
    return o ? json(o->Path()) : json(nullptr);
}

Component* FindComponentByTypeName(GameObject* obj, std::string_view typeName) {
    // With several components of one type, the first in the object's list is returned.
    for (const auto& c : obj->Components())
        if (c->Type() && c->Type()->name == typeName) return c.get();
    return nullptr;
}

// Splits "/Canvas/Menu#Button" into "/Canvas/Menu" and "Button"; "#Button" alone gives the path
// ".". The last "#" counts, so an object's name may contain one. Without a type after it the
// result is false and both outputs stay untouched.
bool SplitComponentPath(const std::string& s, std::string& path, std::string& type) {
    size_t hash = s.rfind('#');
    if (hash == std::string::npos || hash + 1 == s.size()) return false;
    path = hash == 0 ? "." : s.substr(0, hash);
    type = s.substr(hash + 1);
    return true;
}

// ---------------------------------------------------------------- operation arguments

bool ParseOperationArg(const std::optional<std::string>& arg, std::string& out, std::string&) {
    // A missing argument reads as an empty string, so this overload cannot fail.
    out = arg.value_or("");
    return true;
}

bool ParseOperationArg(const std::optional<std::string>& arg, int& out, std::string& err) {
    if (!arg) {
        err = "expects an integer argument";
        return false;
    }
    auto r = std::from_chars(arg->data(), arg->data() + arg->size(), out);
    // The whole text must be used up, so "12px" is refused; an empty text or a number too large
    // for int shows in ec.
    if (r.ec != std::errc() || r.ptr != arg->data() + arg->size()) {
        err = "expects an integer argument, got \"" + *arg + "\"";
        return false;
    }
    return true;
}

bool ParseOperationArg(const std::optional<std::string>& arg, float& out, std::string& err) {
    // Empty text has to be caught here: strtof would use up none of it, which the end test below
    // would take for a complete number.
    if (!arg || arg->empty()) {
        err = "expects a number argument";
        return false;
    }
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it, so an older ERANGE would make a
    // good number fail.
    errno = 0;
    out = std::strtof(arg->c_str(), &end);
    // strtof also accepts "inf" and "nan", hence the test for a finite result.
    if (end != arg->c_str() + arg->size() || errno == ERANGE || !std::isfinite(out)) {
        err = "expects a number argument, got \"" + *arg + "\"";
        return false;
    }
    return true;
}

bool ParseOperationArg(const std::optional<std::string>& arg, bool& out, std::string& err) {
    // Only these two exact words count; "1" or "True" is an error.
    if (arg && (*arg == "true" || *arg == "false")) {
        out = *arg == "true";
        return true;
    }
    err = "expects true or false";
    return false;
}

} // namespace ew
