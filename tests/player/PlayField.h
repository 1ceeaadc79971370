#pragma once
// A small play field for the player and weapon tests: a run controller with its data asset, the
// camera, a canvas with the HUD and the two sticks, and the player with three looks and three
// weapons. The countdown is empty, so the gameplay components run from the end of the first frame.
//
// Canvas and screen are both 1280 x 720: the canvas point (x, y) is the screen point (x, 720 - y).
// The steering stick's base is the canvas square (100, 100)-(300, 300) with pivot (0, 0); the aim
// stick's is (980, 100)-(1180, 300) with pivot (1, 0). Both map a point inside to -1..1.

#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/render/Render2D.h"
#include "engine/ui/Input.h"
#include "engine/ui/UiComponents.h"
#include "flow/GameManager.h"
#include "media/MediaFiles.h"
#include "player/Cam.h"
#include "player/Character.h"
#include "player/CharacterSelect.h"
#include "player/Joystick.h"
#include "player/Movement.h"
#include "support/Harness.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponSelect.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace playfield {

/// The parts of the data asset a test varies.
struct Data {
    std::string controllerType = "Windows";
    std::string selectedCharacter = "Scout";
    /// Rows of the character table: Ranger 100/4, Scout 80/6, Tank 180/3, all bought.
    std::string characterShop = R"([
      {"name": "Ranger", "maxHealth": 100, "defaultSpeed": 4, "isBuy": true},
      {"name": "Scout", "maxHealth": 80, "defaultSpeed": 6, "isBuy": true},
      {"name": "Tank", "maxHealth": 180, "defaultSpeed": 3, "isBuy": true}])";
    /// Rows of the weapon table; Pistol is equipped.
    std::string weaponsShop = R"([
      {"name": "Pistol", "isEquip": true, "isBuy": true},
      {"name": "Rifle"}, {"name": "Twin"}])";
};

inline std::string DataAsset(const Data& d) {
    return R"({"version": 1, "shopData": {"nameWeaponSelect": "", "selectedCharacter": ")" +
           d.selectedCharacter + R"(", "maxSpeed": 9, "characterShop": )" + d.characterShop +
           R"(, "weaponsShop": )" + d.weaponsShop + R"(}, "controller": {"controllerType": ")" +
           d.controllerType + R"("}})";
}

// Pistol: Single, one muzzle. Rifle: Multiple, one muzzle, limited. Twin: Multiple, two muzzles
// with their own rest angles and kick bounds.
inline const char* kScene = R"({"version": 1, "objects": [
  {"name": "Game", "components": [
    {"type": "AudioSource"},
    {"type": "GameManager", "dataManager": "data/DataManager.json",
     "PSE": {"p_blood": "templates/blood"},
     "audioClips": {"bgEffects": "/Game#AudioSource"},
     "scriptedObject": {
       "movement": "/Player#Movement", "character": "/Player#Character",
       "weaponSelect": "/Player/Weapons#WeaponSelect",
       "weapons": ["/Player/Weapons/Pistol#Weapon", "/Player/Weapons/Rifle#Weapon", "/Player/Weapons/Twin#Weapon"],
       "joystick": ["/Canvas/Move#Joystick", "/Canvas/Aim#Joystick"]},
     "uI": {"playerUI": {"HealthBar": "/Canvas/Health#Image"},
            "weaponUI": {"icon": "/Canvas/Icon#Image", "fillWeapon": "/Canvas/Ammo#Image"}}}]},
  {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 9}, {"type": "Cam"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Health", "components": [{"type": "RectTransform"}, {"type": "Image", "fillMethod": "Horizontal"}]},
    {"name": "Ammo", "components": [{"type": "RectTransform"}, {"type": "Image", "fillMethod": "Horizontal"}]},
    {"name": "Icon", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
    {"name": "Move", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
        "anchoredPosition": [100, 100], "sizeDelta": [200, 200]},
       {"type": "Image"},
       {"type": "Joystick", "rectTransformsConst": 2, "rectTransformsPlus": 1}],
     "children": [{"name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [80, 80]}, {"type": "Image"}]}]},
    {"name": "Aim", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [1, 0],
        "anchoredPosition": [1180, 100], "sizeDelta": [200, 200]},
       {"type": "Image"},
       {"type": "Joystick", "rectTransformsConst": 2, "rectTransformsPlus": 1, "shoot": true, "isFire": true}],
     "children": [{"name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [80, 80]}, {"type": "Image"}]}]}]},
  {"name": "Player", "tag": "Player", "components": [
     {"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.4},
     {"type": "Movement", "speed": 1, "maxSpeed": 2, "m_objChar": "./Look"},
     {"type": "Character", "curHealth": 50, "maxHealth": 50, "ProtectionObj": "./Shield"}],
   "children": [
    {"name": "Look", "components": [{"type": "CharacterSelect",
                                     "animator": ["./Ranger#Animator", "./Scout#Animator", "./Tank#Animator"]}],
     "children": [
      {"name": "Ranger", "components": [{"type": "SpriteRenderer"}, {"type": "Animator", "controller": "anim/walk.json"}]},
      {"name": "Scout", "active": false, "components": [{"type": "SpriteRenderer"}, {"type": "Animator", "controller": "anim/walk.json"}]},
      {"name": "Tank", "active": false, "components": [{"type": "SpriteRenderer"}, {"type": "Animator", "controller": "anim/walk.json"}]}]},
    {"name": "Weapons", "components": [{"type": "WeaponSelect"}], "children": [
      {"name": "Pistol", "components": [
         {"type": "Weapon", "weaponType": "Single", "delay": 0.5, "speed": 10, "damageAmount": 25, "maxAmmo": 1,
          "range": 1, "minRecoilClamp": [-4], "maxRecoilClamp": [4], "soundClipShoot": "sounds/shot.wav",
          "spriteRenderer": "./Picture#SpriteRenderer", "Bullet": "templates/shot", "shootPosition": ["./Muzzle"],
          "animator": ".#Animator"},
         {"type": "Animator", "controller": "anim/gun.json", "target": "./Picture#SpriteRenderer"}],
       "children": [
         {"name": "Picture", "position": [0, 0.3, 0], "components": [{"type": "SpriteRenderer", "sprite": "art/pistol.png"}]},
         {"name": "Muzzle", "position": [0, 0.6, 0]}]},
      {"name": "Rifle", "active": false, "components": [
         {"type": "Weapon", "weaponType": "Multiple", "delay": 0.04, "speed": 10, "damageAmount": 10, "maxAmmo": 20,
          "range": 1, "minRecoilClamp": [-3], "maxRecoilClamp": [3], "soundClipShoot": "sounds/shot.wav",
          "spriteRenderer": "./Picture#SpriteRenderer", "Bullet": "templates/shot", "shootPosition": ["./Muzzle"],
          "animator": ".#Animator"},
         {"type": "Animator", "controller": "anim/gun.json", "target": "./Picture#SpriteRenderer"}],
       "children": [
         {"name": "Picture", "position": [0, 0.3, 0], "components": [{"type": "SpriteRenderer", "sprite": "art/rifle.png"}]},
         {"name": "Muzzle", "position": [0, 0.6, 0]}]},
      {"name": "Twin", "active": false, "components": [
         {"type": "Weapon", "weaponType": "Multiple", "delay": 0.1, "speed": 10, "damageAmount": 5, "maxAmmo": 50,
          "range": 1, "minRecoilClamp": [10, -20], "maxRecoilClamp": [20, -10], "soundClipShoot": "sounds/shot.wav",
          "spriteRenderer": "./Picture#SpriteRenderer", "Bullet": "templates/shot",
          "shootPosition": ["./MuzzleL", "./MuzzleR"], "animator": ".#Animator"},
         {"type": "Animator", "controller": "anim/gun.json", "target": "./Picture#SpriteRenderer"}],
       "children": [
         {"name": "Picture", "position": [0, 0.3, 0], "components": [{"type": "SpriteRenderer"}]},
         {"name": "MuzzleL", "position": [-0.1, 0.6, 0], "rotation": 5},
         {"name": "MuzzleR", "position": [0.1, 0.6, 0], "rotation": -5}]}]},
    {"name": "Shield", "active": false}]}
]})";

inline const char* kWalk = R"({"version": 1,
  "parameters": [{"name": "walkX", "kind": "Float"}, {"name": "walkY", "kind": "Float"}],
  "states": [{"name": "Idle"}]})";

inline const char* kGun = R"({"version": 1,
  "states": [{"name": "Idle"}, {"name": "Fire", "loop": false, "next": "Idle"}]})";

inline const char* kShot = R"({"version": 1, "root": {"name": "Shot", "components": [
  {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.1}, {"type": "Bullet"}]}})";

inline const char* kBlood = R"({"version": 1, "root": {"name": "Blood"}})";

inline std::map<std::string, std::string> Files(const Data& d,
                                                std::map<std::string, std::string> extra = {}) {
    std::map<std::string, std::string> files = {{"data/DataManager.json", DataAsset(d)},
                                                {"anim/walk.json", kWalk},
                                                {"anim/gun.json", kGun},
                                                {"templates/shot.json", kShot},
                                                {"templates/blood.json", kBlood},
                                                {"sounds/shot.wav", test::SilentWav(0.1f)},
                                                {"art/pistol.png", test::TinyPng(1)},
                                                {"art/rifle.png", test::TinyPng(2)}};
    files.merge(extra);
    return files;
}

/// The field, loaded. `Start` runs the first two frames: the countdown ends in the first, and the
/// gameplay components, disabled until then, have their first ticks in the second.
class PlayField {
public:
    explicit PlayField(const Data& d = {}, ew::Settings settings = {},
                       std::map<std::string, std::string> extraFiles = {})
        : w(kScene, {}, Files(d, std::move(extraFiles)), settings) {}

    test::TestWorld w;

    /// Frames of exactly one physics step each.
    void Steps(int n = 1) { w.Frames(n, kStep); }
    void Start() { Steps(2); }
    /// Root objects of the scene with this name (spawned copies).
    int Count(const std::string& name) {
        int n = 0;
        for (ew::GameObject* o : w.S().Roots())
            if (o->name == name && !o->PendingDestroy()) ++n;
        return n;
    }
    std::vector<ew::GameObject*> All(const std::string& name) {
        std::vector<ew::GameObject*> out;
        for (ew::GameObject* o : w.S().Roots())
            if (o->name == name && !o->PendingDestroy()) out.push_back(o);
        return out;
    }

    game::GameManager* Gm() { return w.Get<game::GameManager>("/Game"); }
    game::DataManager& Data() { return *Gm()->dataManager; }
    ew::Input& In() { return w.W().GetInput(); }
    ew::GameObject* Player() { return w.Obj("/Player"); }
    game::Movement* Move() { return w.Get<game::Movement>("/Player"); }
    game::Character* Char() { return w.Get<game::Character>("/Player"); }
    ew::Rigidbody2D* Body() { return w.Get<ew::Rigidbody2D>("/Player"); }
    game::Cam* Camera() { return w.Get<game::Cam>("/Camera"); }
    game::CharacterSelect* Looks() { return w.Get<game::CharacterSelect>("/Player/Look"); }
    game::WeaponSelect* Holder() { return w.Get<game::WeaponSelect>("/Player/Weapons"); }
    game::Weapon* Gun(const std::string& name) { return w.Get<game::Weapon>("/Player/Weapons/" + name); }
    game::Joystick* Stick(const std::string& name) { return w.Get<game::Joystick>("/Canvas/" + name); }
    ew::RectTransform* Knob(const std::string& stick) {
        return w.Get<ew::RectTransform>("/Canvas/" + stick + "/Knob");
    }
    ew::Image* Image(const std::string& name) { return w.Get<ew::Image>("/Canvas/" + name); }
    /// Spawns a copy of the template at `path` (a content path without ".json").
    ew::GameObject* Spawn(const std::string& path, ew::Vec3 at, float rotation = 0) {
        ew::LoadContext ctx(&w.W(), "test");
        auto t = w.W().Assets().Load<ew::TemplateAsset>(path, ctx);
        return ctx.Ok() ? w.W().Spawn(t, at, rotation) : nullptr;
    }

    static constexpr float kStep = 0.02f;
};

/// A screen point from canvas coordinates.
inline ew::Vec2 Screen(float cx, float cy) { return {cx, 720 - cy}; }

inline ew::PointerEvent At(float cx, float cy) {
    ew::PointerEvent e;
    e.position = Screen(cx, cy);
    return e;
}

/// A field of a component as the state dump shows it (for run-time state kept private).
inline nlohmann::json Dumped(const ew::Component& c, const std::string& field) {
    const ew::FieldInfo* f = c.Type() ? c.Type()->FindField(field) : nullptr;
    return f ? f->dump(&c) : nlohmann::json();
}

/// A started field under the touch controller type, for the tests of the sticks.
class TouchField : public ::testing::Test {
protected:
    void SetUp() override {
        Data touch;
        touch.controllerType = "Android";
        f = std::make_unique<PlayField>(touch);
        f->Start();
    }
    std::unique_ptr<PlayField> f;
};

} // namespace playfield
