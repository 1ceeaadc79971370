#pragma once
// Helpers shared by the enemy tests: exact-step worlds, run-time state read through reflection, and
// small content files for chasers, shooters and spawned enemies.

#include "engine/core/Inspect.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "support/Harness.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace enemies_test {

/// Frames of 0.25 s with one physics step each: every timer of these tests then sums exactly, so a
/// test can name the frame on which something happens.
constexpr float kStep = 0.25f;

inline ew::Settings ExactSteps() {
    ew::Settings s;
    s.physicsStep = kStep;
    s.maxFrameDelta = 1;
    return s;
}

/// A field of a component by path ("/Shooter#ShootEnemy.rateWFS"), private state included.
inline ew::json Read(test::TestWorld& w, const std::string& path) {
    ew::json out;
    std::string error;
    EXPECT_TRUE(ew::GetField(w.W(), path, out, error)) << error;
    return out;
}

inline void Write(test::TestWorld& w, const std::string& path, const ew::json& value) {
    std::string error;
    EXPECT_TRUE(ew::SetField(w.W(), path, value, error)) << error;
}

/// Root objects of the current scene with this name.
inline int CountRoots(test::TestWorld& w, const std::string& name) {
    int n = 0;
    for (ew::GameObject* o : w.S().Roots())
        if (o->name == name && !o->PendingDestroy()) ++n;
    return n;
}

/// An animator controller with the "walk" parameter and the states the behaviours play.
inline const char* kLookController = R"({"version": 1,
  "parameters": [{"name": "walk", "kind": "Bool"}],
  "states": [{"name": "Idle", "fps": 0}, {"name": "Walk", "fps": 8},
             {"name": "Attack", "fps": 8, "loop": false, "next": "Idle"}],
  "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"parameter": "walk", "test": "True"}]},
                  {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "walk", "test": "False"}]}],
  "defaultState": "Idle"})";

/// A weapon controller whose "WeaponFire" calls RecoilEvent on its first frame, as the shooters' do.
inline const char* kGunController = R"({"version": 1,
  "states": [{"name": "Idle", "fps": 0},
             {"name": "WeaponFire", "frames": [], "fps": 12, "loop": false, "next": "Idle",
              "events": [{"frame": 0, "operation": "RecoilEvent"}]}],
  "defaultState": "Idle"})";

inline std::map<std::string, std::string> AnimFiles() {
    return {{"anim/look.json", kLookController}, {"anim/gun.json", kGunController}};
}

} // namespace enemies_test
