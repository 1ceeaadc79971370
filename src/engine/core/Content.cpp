/*
 * Reads the content folder and builds objects and scenes from its JSON. Content checks and opens
 * paths; BuildScene and BuildObject turn entries into objects, and a "template" entry is cloned
 * from its prototype by CloneTree before its own values are applied. Errors gather in the
 * LoadContext and the build mostly goes on, so one run can report many mistakes; callers must look
 * at the context, not just the result. References are connected last, when all their possible
 * targets exist. CheckAllContent runs the same loading over every listed file and returns the
 * errors.
 */
#include "engine/core/Content.h"

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/UiComponents.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <unordered_map>

namespace ew {

namespace fs = std::filesystem;

// The root is made absolute and normal once, and weakly_canonical accepts a folder that does not
// exist.
Content::Content(fs::path root) : root_(fs::weakly_canonical(std::move(root))) {}

// Judges the path by its text and does not look whether the file is there. Any ".." part is
// refused, so "a/../b" fails although it would end up inside; "scenes/Menu.json" becomes that path
// under the root.
std::optional<fs::path> Content::Resolve(const std::string& rel, std::string& error) const {
    if (rel.empty()) {
        error = "empty content path";
        return std::nullopt;
    }
    fs::path p(rel);
    // A backslash separates folders on Windows but is part of a name elsewhere, and a zero byte
    // would cut the name short when the system opens it.
    bool bad = p.is_absolute() || rel.find('\\') != std::string::npos || rel.find('\0') != std::string::npos;
    for (const auto& part : p)
        if (part == "..") bad = true;
    if (bad) {
        error = "content path \"" + rel + "\" must stay inside the content folder";
        return std::nullopt;
    }
    return root_ / p;
}

// A path that Resolve refuses is simply reported as not existing.
bool Content::Exists(const std::string& rel) const {
    std::string error;
    auto p = Resolve(rel, error);
    return p && fs::is_regular_file(*p);
}

// `out` is written on success alone, so a caller's old text survives a failure. Binary mode keeps
// the bytes as they are in the file.
bool Content::ReadText(const std::string& rel, std::string& out, std::string& error) const {
    auto p = Resolve(rel, error);
    if (!p) return false;
    std::ifstream in(*p, std::ios::binary);
    // Opening a folder as a stream can succeed on some systems, so the file type is checked as
    // well.
    if (!in || !fs::is_regular_file(*p)) {
        error = "missing content file " + rel;
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

bool Content::ReadJson(const std::string& rel, json& out, std::string& error) const {
    std::string text;
    return ReadText(rel, text, error) && ParseJson(text, rel, out, error);
}

// Gives paths relative to the root, with '/' on every platform, such as "scenes/Menu.json".
// Subfolders are included, `ext` is compared as a plain ending, and a missing folder gives an
// empty list.
std::vector<std::string> Content::List(const std::string& dir, const std::string& ext) const {
    std::vector<std::string> out;
    std::error_code ec;
    fs::path base = root_ / dir;
    if (!fs::is_directory(base, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(base, ec); it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file()) continue;
        std::string rel = fs::relative(it->path(), root_).generic_string();
        if (rel.size() >= ext.size() && rel.compare(rel.size() - ext.size(), ext.size(), ext) == 0)
            out.push_back(rel);
    }
    // Folder order differs between file systems; sorting makes the results, and the errors
    // reported from them, come in the same order everywhere.
    std::sort(out.begin(), out.end());
    return out;
}

// Scenes, templates and data assets all pass through here before anything else in them is read.
// The object test comes first because the lookup below relies on it.
bool CheckVersion(const json& doc, LoadContext& ctx) {
    if (!doc.is_object()) {
        ctx.Expected("a JSON object", doc);
        return false;
    }
    auto it = doc.find("version");
    if (it == doc.end()) {
        ctx.Error("missing \"version\" (this build reads version " + std::to_string(kContentVersion) + ")");
        return false;
    }
    // The version must be written as a whole number: 1.0 is refused even where 1 would be
    // accepted.
    if (!it->is_number_integer() || it->get<int>() != kContentVersion) {
        ctx.Error("unknown version " + it->dump() + " (this build reads version " +
                  std::to_string(kContentVersion) + ")");
        return false;
    }
    return true;
}

namespace {

// '/' and '#' are the separators of the keys in a template's "set", so an object with one of them
// in its name could not be reached there.
bool ValidName(const std::string& n) {
    return !n.empty() && n.find_first_of("/#") == std::string::npos && n != "." && n != "..";
}

// A key that is absent leaves the object's present value, which is what lets a template's use
// change the position and keep the scale.
void LoadTransform(const json& entry, GameObject* obj, LoadContext& ctx) {
    // Inside the world's bounds, and a scale that keeps the colliders within what physics takes.
    static const NumberRange kPositions{-limits::kWorld, limits::kWorld};
    static const NumberRange kScales{-limits::kMaxScale, limits::kMaxScale};
    static const NumberRange kTurns{-limits::kMaxTurn, limits::kMaxTurn};
    if (auto it = entry.find("position"); it != entry.end()) {
        LoadContext::Scope s(ctx, "position");
        Vec3 p = obj->LocalPosition();
        // The range is checked on the raw JSON first; if that fails, the old position is written
        // back unchanged.
        if (kPositions.Check(*it, ctx)) Codec<Vec3>::Load(p, *it, ctx);
        obj->SetLocalPosition(p);
    }
    if (auto it = entry.find("rotation"); it != entry.end()) {
        LoadContext::Scope s(ctx, "rotation");
        Vec3 e = obj->LocalEulerAngles();
        // Comparing the error count before and after shows whether the codec failed, since a
        // failure leaves its mark in the context.
        const size_t errors = ctx.Errors().size();
        // A single number turns the object about the z axis and keeps the other two angles.
        if (it->is_number())
            Codec<float>::Load(e.z, *it, ctx);
        else
            Codec<Vec3>::Load(e, *it, ctx);
        // (After the codec, which names a number no float holds as such.)
        if (ctx.Errors().size() == errors && kTurns.Check(*it, ctx)) obj->SetLocalEulerAngles(e);
    }
    if (auto it = entry.find("scale"); it != entry.end()) {
        LoadContext::Scope s(ctx, "scale");
        Vec3 sc = obj->LocalScale();
        if (kScales.Check(*it, ctx)) {
            // A single number scales the plane and sets z to 1: 2 gives (2, 2, 1). An array of two
            // also sets z to 1, so [2, 3] gives (2, 3, 1) whatever the z was before.
            if (it->is_number()) {
                float uniform = 1;
                Codec<float>::Load(uniform, *it, ctx);
                sc = {uniform, uniform, 1};
            } else
                Codec<Vec3>::Load(sc, *it, ctx);
            if (it->is_array() && it->size() == 2) sc.z = 1;
        }
        obj->SetLocalScale(sc);
    }
}

// The fields of one component entry (without its "type"); "enabled" is the component's own switch.
void LoadFields(json fields, const TypeDesc& desc, Component* comp, GameObject* obj, LoadContext& ctx) {
    // `fields` is a copy, so taking keys out does not change the document. A template's JSON is
    // kept in its asset and must stay whole.
    fields.erase("notes");
    if (auto en = fields.find("enabled"); en != fields.end()) {
        bool enabled = true;
        LoadContext::Scope se(ctx, "enabled");
        Codec<bool>::Load(enabled, *en, ctx);
        comp->SetEnabled(enabled);
        // Taken out because the switch belongs to every component and is handled here; what
        // remains goes to the type's own loader.
        fields.erase(en);
    }
    // ctx.self names the object whose fields are being read, and the previous value is put back
    // for the caller.
    GameObject* savedSelf = ctx.self;
    ctx.self = obj;
    desc.Load(comp, fields, ctx, false);
    ctx.self = savedSelf;
}

void LoadComponents(const json& list, GameObject* obj, Scene& scene, LoadContext& ctx) {
    if (!list.is_array()) return ctx.Expected("an array of components", list);
    // Checked before any component is made, so an oversized list adds none.
    if (list.size() > kMaxComponentsPerObject)
        return ctx.Error(std::to_string(list.size()) + " components, more than the " +
                         std::to_string(kMaxComponentsPerObject) + " an object may hold");
    const TypeRegistry& types = ctx.world->Types();
    for (const json& entry : list) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            ctx.Expected("a component {\"type\": \"Name\", ...}", entry);
            continue;
        }
        std::string type = entry["type"].get<std::string>();
        const TypeDesc* desc = types.Find(type);
        // A registered type that has no create function cannot be made from content and gets the
        // same error as an unknown one.
        if (!desc || !desc->create) {
            ctx.Error("unknown component type \"" + type + "\"");
            continue;
        }
        LoadContext::Scope s(ctx, type);
        ComponentPtr comp = desc->create(scene.Memory());
        json fields = entry;
        fields.erase("type");
        // The fields are filled in before the component joins the object, so whatever Attach sets
        // off already finds them, such as a sound's clip and playOnAwake.
        LoadFields(std::move(fields), *desc, comp.get(), obj, ctx);
        scene.Attach(obj, std::move(comp));
    }
}

// The keys of an object that a use of a template may also set on the objects of its copy (the
// layer is fixed by the template: its colliders are made for it).
void LoadObjectKeys(const json& entry, GameObject* obj, LoadContext& ctx) {
    // Each key is optional and an absent one changes nothing, so the same code serves a new
    // object, a template's copy and the targets of "set".
    if (auto it = entry.find("tag"); it != entry.end()) {
        LoadContext::Scope s(ctx, "tag");
        std::string tag;
        Codec<std::string>::Load(tag, *it, ctx);
        obj->SetTag(std::move(tag));
    }
    if (auto it = entry.find("active"); it != entry.end()) {
        LoadContext::Scope s(ctx, "active");
        bool active = true;
        Codec<bool>::Load(active, *it, ctx);
        obj->SetActive(active);
    }
    LoadTransform(entry, obj, ctx);
}

// Whether `key` is one of `keys`.
template <size_t N>
bool Listed(const char* const (&keys)[N], const std::string& key) {
    // The lambda compares a std::string with the key, so the text is compared and not the
    // pointers.
    return std::find_if(std::begin(keys), std::end(keys), [&](const char* k) { return key == k; }) !=
           std::end(keys);
}

std::string Names(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out.empty() ? "none" : out;
}

// The "set" of a use of a template: {"Buy/Price#Text": {"text": "100"}, "#Image": {...},
// "Picture": {"active": false}}. A key is the path of an object of the copy from its root (empty for
// the root), then "#" and a component type for that component's fields, or nothing for the
// object's own keys. Only the values named change; arrays are replaced whole, records merged.
void ApplySet(const json& set, GameObject* root, LoadContext& ctx) {
    LoadContext::Scope s(ctx, "set");
    if (!set.is_object()) return ctx.Expected("an object such as {\"Child#Type\": {\"field\": value}}", set);
    for (auto it = set.begin(); it != set.end(); ++it) {
        const std::string& key = it.key();
        LoadContext::Scope at(ctx, key);
        // "Buy/Price#Text" has its '#' at 9, giving the path "Buy/Price" and the type "Text".
        // Without a '#', substr takes the whole key as the path.
        const size_t hash = key.find('#');
        const std::string path = key.substr(0, hash);
        GameObject* obj = root;
        // Goes down one name at a time: for "Buy/Price" the first pass takes "Buy" and continues
        // at 4, the second takes "Price" and moves to 10, past the end. A missing child makes obj
        // null, which ends the loop. An empty path skips it and stays on the root.
        for (size_t from = 0; obj && !path.empty() && from <= path.size();) {
            const size_t slash = std::min(path.find('/', from), path.size());
            const std::string part = path.substr(from, slash - from);
            GameObject* child = obj->FindChild(part);
            if (!child) {
                std::vector<std::string> names;
                for (const GameObject* c : obj->Children()) names.push_back(c->name);
                ctx.Error("no child \"" + part + "\" of " + obj->Path() + " (children: " + Names(names) +
                          ")");
            }
            obj = child;
            from = slash + 1;
        }
        if (!obj) continue;
        if (!it->is_object()) {
            ctx.Expected(hash == std::string::npos ? "an object of object keys" : "an object of fields", *it);
            continue;
        }
        // No '#' means the object's own keys. An unknown one is reported and the known ones are
        // still applied.
        if (hash == std::string::npos) {
            static const char* kKeys[] = {"tag", "active", "position", "rotation", "scale", "notes"};
            for (auto k = it->begin(); k != it->end(); ++k)
                if (!Listed(kKeys, k.key()))
                    ctx.Error("unknown key \"" + k.key() +
                              "\" to set on an object (keys: tag, active, position, rotation, scale; "
                              "a component's fields after \"#Type\")");
            LoadObjectKeys(*it, obj, ctx);
            continue;
        }
        const std::string type = key.substr(hash + 1);
        Component* comp = FindComponentByTypeName(obj, type);
        // The message lists what the object does have, so a misspelt type can be put right from
        // the error alone.
        if (!comp) {
            std::vector<std::string> names;
            for (const auto& c : obj->Components())
                if (c->Type()) names.push_back(c->Type()->name);
            ctx.Error("no component \"" + type + "\" on " + obj->Path() + " (components: " + Names(names) +
                      ")");
            continue;
        }
        // The same path as for a component entry, so "enabled" and "notes" work here too.
        LoadFields(*it, *comp->Type(), comp, obj, ctx);
    }
}

} // namespace

// Builds one object with everything below it and returns it, or null if the entry is not an object
// or its template cannot be used. Other errors are reported and the build goes on, so a returned
// object does not mean that the entry was correct.
GameObject* BuildObject(const json& entry, Scene& scene, GameObject* parent, LoadContext& ctx) {
    if (!entry.is_object()) {
        ctx.Expected("an object entry", entry);
        return nullptr;
    }
    std::string name = "Object";
    if (auto it = entry.find("name"); it != entry.end()) {
        if (it->is_string() && ValidName(it->get<std::string>()))
            name = it->get<std::string>();
        else
            ctx.Expected("a name without '/' or '#'", *it);
    }
    // Made from the parent's path and the name because the object does not exist yet, and errors
    // met before its creation need a place to point to.
    std::string path = (parent ? parent->Path() : std::string()) + "/" + name;
    LoadContext::Scope at(ctx, path);
    static const char* kKeys[] = {"name",  "tag",        "layer",    "active",   "position", "rotation",
                                  "scale", "components", "children", "template", "set",      "notes"};
    for (auto it = entry.begin(); it != entry.end(); ++it)
        if (!Listed(kKeys, it.key()))
            ctx.Error("unknown key \"" + it.key() +
                      "\" of an object (keys: name, tag, layer, active, position, rotation, "
                      "scale, components, children, template, set)");

    GameObject* obj = nullptr;
    if (auto it = entry.find("template"); it != entry.end()) {
        if (!it->is_string()) {
            ctx.Expected("a template path such as \"templates/crate\"", *it);
            return nullptr;
        }
        Template t = ctx.world->Assets().Load<TemplateAsset>(it->get<std::string>(), ctx);
        // A template still being built has no prototype yet, because that is assigned when its
        // BuildObject returns. The next line therefore leaves, and the recursion ends.
        if (t && t->building) ctx.Error("template " + it->get<std::string>() + " includes itself");
        if (!t || !t->prototype) return nullptr;
        obj = CloneTree(*t->prototype, scene, parent);
        // Without a "name" the copy keeps the prototype's name; the default "Object" then serves
        // in error paths and nowhere else.
        if (entry.contains("name")) obj->name = name;
        if (auto set = entry.find("set"); set != entry.end()) ApplySet(*set, obj, ctx);
    } else {
        obj = scene.CreateObject(name, parent);
        if (entry.contains("set"))
            ctx.Error("\"set\" changes the values of a template's copy: it needs a \"template\"");
    }

    // These come after "set", so a position on the entry itself wins over one that "set" gives to
    // the root under the empty key.
    LoadObjectKeys(entry, obj, ctx);
    // The layer is set before the components are attached, as colliders are made for the layer
    // they find.
    if (auto it = entry.find("layer"); it != entry.end()) {
        LoadContext::Scope s(ctx, "layer");
        int index = it->is_string() && ctx.world ? ctx.world->LayerIndex(it->get<std::string>()) : -1;
        if (index >= 0)
            obj->layer_ = static_cast<uint8_t>(index);
        else
            ctx.Expected("the name of a layer in settings.json", *it);
    }
    // For a template's use, these components and the children below are added to those the copy
    // already has; they do not replace them.
    if (auto it = entry.find("components"); it != entry.end()) LoadComponents(*it, obj, scene, ctx);
    if (auto it = entry.find("children"); it != entry.end()) {
        if (!it->is_array())
            ctx.Expected("an array of objects", *it);
        else if (it->size() > kMaxChildrenPerObject)
            ctx.Error(std::to_string(it->size()) + " children, more than the " +
                      std::to_string(kMaxChildrenPerObject) + " an object may hold");
        else
            for (const json& child : *it) BuildObject(child, scene, obj, ctx);
    }
    return obj;
}

// Without a matching version or an "objects" array nothing is built. An unknown top-level key is
// reported, but the objects are still made.
void BuildScene(const json& doc, Scene& scene, LoadContext& ctx) {
    if (!CheckVersion(doc, ctx)) return;
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "version" && it.key() != "objects" && it.key() != "notes")
            ctx.Error("unknown key \"" + it.key() + "\" (a scene has \"version\" and \"objects\")");
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) {
        ctx.Error("a scene needs an \"objects\" array");
        return;
    }
    ctx.scene = &scene;
    for (const json& entry : *objects) BuildObject(entry, scene, nullptr, ctx);
    // Done once all the roots are built, so an object may refer to another that comes later in the
    // file.
    ctx.ResolveDeferred();
}

namespace {

// Redirects references after a copy: one that points at an object of the prototype's tree is
// turned to that object's copy, and one that points outside the tree stays as it is.
class CloneRemap : public RefVisitor {
public:
    // Pairs of prototype object and copy, in the order CloneInto makes them: a parent before its
    // children.
    std::vector<std::pair<const GameObject*, GameObject*>> map;

    GameObject* Find(const GameObject* from) const {
        for (const auto& [a, b] : map)
            if (a == from) return b;
        return nullptr;
    }
    void Visit(ObjRef& ref) override {
        if (GameObject* to = Find(ref.Get())) ref = ObjRef(to);
    }
    // Finds the copied component by position: the third component of the prototype object is the
    // third of its copy. This holds because CloneInto attaches components in the prototype's
    // order, so nothing may be added to or taken from a copy before the remapping. A component
    // that is not found is returned unchanged.
    Component* VisitComponent(const ObjRef& obj, Component* c) override {
        const GameObject* from = obj.Get();
        GameObject* to = from ? Find(from) : nullptr;
        if (!to || !c) return c;
        const auto& comps = from->Components();
        for (size_t i = 0; i < comps.size(); ++i)
            if (comps[i].get() == c) return to->Components()[i].get();
        return c;
    }
};

// Copies one object, then its children in turn. References in the copied components still point at
// the prototype when this returns; those components are gathered in `withRefs` for CloneTree to
// finish.
GameObject* CloneInto(const GameObject& proto, Scene& scene, GameObject* parent, CloneRemap& remap,
                      std::vector<Component*>& withRefs) {
    GameObject* obj = scene.CreateObject(proto.name, parent);
    remap.map.emplace_back(&proto, obj);
    // Room for all components and children is set aside at once, since their numbers are known
    // from the prototype.
    obj->Reserve(proto.Components().size(), proto.Children().size());
    obj->SetTag(proto.Tag());
    obj->SetLocalPosition(proto.LocalPosition());
    obj->SetLocalEulerAngles(proto.LocalEulerAngles());
    obj->SetLocalScale(proto.LocalScale());
    if (!proto.ActiveSelf()) obj->SetActive(false);
    for (const auto& c : proto.Components()) {
        const TypeDesc* d = c->Type();
        ComponentPtr copy = d->clone(scene.Memory(), *c);
        Component* raw = scene.Attach(obj, std::move(copy), d);
        if (d->HasRefs()) withRefs.push_back(raw);
    }
    for (const GameObject* child : proto.Children()) CloneInto(*child, scene, obj, remap, withRefs);
    return obj;
}

} // namespace

// Works in two passes: first the whole tree is copied, then layers and references are settled with
// the finished map. The prototype is not changed.
GameObject* CloneTree(const GameObject& proto, Scene& scene, GameObject* parent) {
    // Working lists kept from copy to copy (copying runs no game code, so it never nests).
    static CloneRemap remap;
    // Being static, the lists are shared by all calls, so two threads must not copy at the same
    // time.
    static std::vector<Component*> withRefs;
    remap.map.clear();
    withRefs.clear();
    GameObject* root = CloneInto(proto, scene, parent, remap, withRefs);
    // Before activation, when colliders first read it.
    for (const auto& [from, to] : remap.map) to->layer_ = from->layer_;
    // A component may refer to an object copied after it, so this waits until the map is complete.
    for (Component* c : withRefs) c->Type()->VisitRefs(c, remap);
    return root;
}

namespace {

/// The scenes of the content by name ("Menu" for scenes/Menu.json), and the check of a name.
class SceneNames {
public:
    explicit SceneNames(const Content& content) {
        for (const std::string& file : content.List("scenes", ".json")) {
            // Cuts 7 characters for "scenes/" and 5 for ".json": "scenes/Menu.json" has 16, so 4
            // remain from position 7, "Menu". A scene in a subfolder keeps the folder in its name.
            std::string name = file.substr(7, file.size() - 12);
            known_ += (known_.empty() ? "" : ", ") + name;
            names_.push_back(std::move(name));
        }
    }
    // The error lists the known names, in the sorted order that Content::List gives.
    void Check(const std::string& name, LoadContext& ctx) const {
        if (std::find(names_.begin(), names_.end(), name) == names_.end())
            ctx.Error("no scene \"" + name + "\" (the scenes: " + known_ + ")");
    }
    /// Every button in the tree of `obj` whose call loads a scene names one that is there.
    void CheckButtons(const GameObject& obj, LoadContext& ctx) const {
        if (const Button* button = obj.GetComponent<Button>())
            for (size_t i = 0; i < button->onClick.size(); ++i) {
                const ButtonCall& call = button->onClick[i];
                const Component* c = call.target.Get();
                const OperationInfo* op = c && c->Type() ? c->Type()->FindOperation(call.operation) : nullptr;
                // Calls that have no target, run an operation that names no scene, or carry no
                // argument have nothing to compare and are passed over.
                if (!op || !op->namesScene || !call.argument) continue;
                // The scopes open in the order written, so an error is placed by object, then
                // Button, onClick, the call's index and the argument.
                LoadContext::Scope at(ctx, obj.Path()), type(ctx, "Button"), field(ctx, "onClick"),
                    index(ctx, "[" + std::to_string(i) + "]"), argument(ctx, "argument");
                Check(*call.argument, ctx);
            }
        for (const GameObject* child : obj.Children()) CheckButtons(*child, ctx);
    }

private:
    std::vector<std::string> names_;
    std::string known_;
};

} // namespace

// Goes through the start scene, then templates, data assets and scenes, and returns the errors of
// all of them; an empty list means none was found. Each file has its own context, so a message
// names the file it came from and one bad file does not stop the rest.
std::vector<std::string> CheckAllContent(World& world) {
    std::vector<std::string> errors;
    Content& content = world.GetContent();
    const SceneNames scenes(content);
    {
        LoadContext ctx(&world, "settings.json");
        LoadContext::Scope at(ctx, "startScene");
        scenes.Check(world.GetSettings().startScene, ctx);
        errors.insert(errors.end(), ctx.Errors().begin(), ctx.Errors().end());
    }
    for (const std::string& file : content.List("templates", ".json")) {
        LoadContext ctx(&world, file);
        // Templates are named without their ending, and the loader adds ".json" again:
        // "templates/crate.json" is loaded as "templates/crate".
        std::string path = file.substr(0, file.size() - 5);
        Template t = world.Assets().Load<TemplateAsset>(path, ctx);
        // A template with errors comes back null, so its buttons are not looked at until those
        // errors are gone.
        if (t && t->prototype) scenes.CheckButtons(*t->prototype, ctx);
        errors.insert(errors.end(), ctx.Errors().begin(), ctx.Errors().end());
    }
    // Each registered folder brings the load function for its type. The result is not needed here,
    // just the errors it leaves in the context.
    for (const auto& [folder, load] : world.Types().DataAssetFolders())
        for (const std::string& file : content.List(folder, ".json")) {
            LoadContext ctx(&world, file);
            load(ctx, file);
            errors.insert(errors.end(), ctx.Errors().begin(), ctx.Errors().end());
        }
    for (const std::string& file : content.List("scenes", ".json")) {
        LoadContext ctx(&world, file);
        json doc;
        std::string error;
        if (!content.ReadJson(file, doc, error)) {
            errors.push_back(error);
            continue;
        }
        // A local scene for each file: its objects are gone before the next file is read.
        Scene scene(&world, file, false);
        BuildScene(doc, scene, ctx);
        // Runs after BuildScene because a button's target is a reference, and references are
        // connected at its end.
        for (const GameObject* root : scene.Roots()) scenes.CheckButtons(*root, ctx);
        errors.insert(errors.end(), ctx.Errors().begin(), ctx.Errors().end());
    }
    return errors;
}

} // namespace ew
