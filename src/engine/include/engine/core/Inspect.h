#pragma once
// Reading and writing a running scene by path, through reflection: the state dump, the state hash,
// and the set / get / call commands of scenario scripts.
//
// A field path names an object, a component and a field chain:
//   /Controller#GameManager.playingSystem.score
//   /Canvas/Play/Items#ItemEvent.counts[2]
// An operation path ends in the operation's name: /Controller#GameManager.ChangeUI
// An object's own active flag has no component: /Canvas/Screens/Pause.active

#include "engine/core/TypeInfo.h"

#include <optional>
#include <string>

namespace ew {

class World;
class Scene;

/// The one field of an object itself that paths reach: its own active flag.
inline constexpr const char* kActiveField = "active";

struct FieldPath {
    std::string object;             ///< "/Controller"
    std::string component;          ///< "GameManager"; "" for the object's own active flag
    std::vector<std::string> steps; ///< "playingSystem", "score" or "[2]"
};

/// Splits a field path; false with `error` set when it is malformed.
bool ParseFieldPath(const std::string& text, FieldPath& out, std::string& error);
/// The component a path names, or null with `error` set.
Component* FindTarget(Scene& scene, const FieldPath& path, std::string& error);

bool GetField(World& world, const std::string& path, json& out, std::string& error);
bool SetField(World& world, const std::string& path, const json& value, std::string& error);
bool CallOperation(World& world, const std::string& path, const std::optional<std::string>& arg,
                   std::string& error);

/// The whole scene as JSON: objects in hierarchy order with their components' fields.
json DumpScene(const Scene& scene);
json DumpObject(const GameObject& obj);
/// The current scene's dump with the world's frame count and game time: what --dump-state prints,
/// and what the state hash of a run is taken of.
json DumpRun(const World& world);
/// 64-bit FNV-1a of the dump's text, as 16 hexadecimal digits.
std::string StateHash(const json& dump);

} // namespace ew
