#pragma once
// Content: the authored files under content/ (settings, scenes, templates, data, art, sounds) and
// the loader that builds scenes and templates from them.
//
// A scene file:    { "version": 1, "objects": [ OBJECT, ... ] }
// A template file: { "version": 1, "root": OBJECT }
// OBJECT:          { "name": "Player", "tag": "Player", "active": true,
//                    "position": [x, y, z], "rotation": z or [x, y, z], "scale": [x, y, z],
//                    "components": [ { "type": "Movement", "speed": 5, ... } ],
//                    "children": [ OBJECT, ... ] }
//               or { "template": "templates/crate", "name": ..., "position": ..., ... } for a copy,
//                  with "set": { "Buy/Price#Text": { "text": "100" }, "#Image": { ... },
//                                "Buy": { "active": false } } for the values that differ: a key
//                  is the path of an object of the copy from its root ("" for the root), and after
//                  "#" the type of one of its components, whose fields are set (records merged,
//                  arrays replaced whole); without "#", the object's tag, active, position, rotation
//                  or scale. Its "components" and "children" add to the copy.
// References are paths: "/Canvas/Screens" from the scene root, "./Look" from the object that holds
// the field ("../Muzzle" climbs), "/Player#Character" for a component, "templates/enemies/chaser"
// for a template, "art/coin.png" for an asset.

#include "engine/core/TypeInfo.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ew {

class World;
class Scene;

constexpr int kContentVersion = 1;
/// An object holds at most this many components and children: no real content comes near, and a
/// file with thousands of rigid bodies on one object would only slow every step.
constexpr size_t kMaxComponentsPerObject = 64;
constexpr size_t kMaxChildrenPerObject = 10000;

class Content {
public:
    explicit Content(std::filesystem::path root);
    const std::filesystem::path& Root() const { return root_; }

    /// A content-relative path made absolute. Refuses absolute paths, "..", backslashes and anything
    /// that would leave the content folder.
    std::optional<std::filesystem::path> Resolve(const std::string& rel, std::string& error) const;
    bool Exists(const std::string& rel) const;
    bool ReadText(const std::string& rel, std::string& out, std::string& error) const;
    /// Reads and parses a JSON file (ParseJson); a syntax error or too deep a nesting names the line
    /// and column.
    bool ReadJson(const std::string& rel, json& out, std::string& error) const;
    /// Every file below `dir` whose name ends with `ext`, as content-relative paths, sorted.
    std::vector<std::string> List(const std::string& dir, const std::string& ext) const;

private:
    std::filesystem::path root_;
};

/// Checks the "version" key of a content document; false with an error when missing or unknown.
bool CheckVersion(const json& doc, LoadContext& ctx);

/// Builds the objects of a scene document into `scene`. Errors go to `ctx`.
void BuildScene(const json& doc, Scene& scene, LoadContext& ctx);
/// Builds one object entry (and its children) under `parent`.
GameObject* BuildObject(const json& entry, Scene& scene, GameObject* parent, LoadContext& ctx);
/// Copies the object tree `proto` into `scene` under `parent`, remapping references inside the tree.
GameObject* CloneTree(const GameObject& proto, Scene& scene, GameObject* parent);

/// Loads every scene, template and data file under the content root and returns the errors found
/// (the content check of the tests and of `edgewave --check-content`), with every scene named by
/// name (the settings' start scene, a button's call of an operation that loads one) checked to be
/// there.
std::vector<std::string> CheckAllContent(World& world);

} // namespace ew
