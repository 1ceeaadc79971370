#pragma once
// A small play field for the item tests: the run controller with LevelManager, SpawnItem and
// ItemEvent, the camera, three HUD item labels, and the player with two weapons. The countdown is
// empty, so the gameplay components run from the second frame on. Every frame is one physics step.
//
// The camera sits at the origin with half-height 9 on a 1280 x 720 screen: the view spans
// [-16, 16] x [-9, 9]. The player starts at the origin with 100 of 100 health and speed 4.9 of 5.

#include "enemies/Waves.h"
#include "engine/core/Assets.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Render2D.h"
#include "engine/ui/UiComponents.h"
#include "flow/GameManager.h"
#include "items/Item.h"
#include "items/Spawning.h"
#include "media/MediaFiles.h"
#include "player/Character.h"
#include "player/Movement.h"
#include "support/Harness.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponSelect.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace itemfield {

using nlohmann::json;

/// A pickup template: a dynamic body with drag, a trigger circle, a sprite, and Item.
inline std::string Pickup(const std::string& name, const std::string& type, const std::string& mName,
                          int count, float timeDelay = 0) {
    json root = {{"name", name},
                 {"tag", "Item"},
                 {"components",
                  {{{"type", "Rigidbody2D"}, {"mass", 0.5}, {"linearDrag", 5}},
                   {{"type", "CircleCollider2D"}, {"isTrigger", true}, {"radius", 0.3}},
                   {{"type", "SpriteRenderer"}, {"sprite", "art/" + name + ".png"}},
                   {{"type", "Item"},
                    {"itemType", type},
                    {"m_name", mName},
                    {"Count", count},
                    {"audioClip", "sounds/pickup.wav"},
                    {"audioSourceGO", "templates/sound"},
                    {"Eff", {{"itemIns", "templates/feedback"}, {"timeDelay", timeDelay}}}}}}};
    return json{{"version", 1}, {"root", root}}.dump();
}

/// A crate: a static body with a solid box and StorageItem. `extraBox` adds a second box on a child,
/// so one touch of the player makes two collision contacts in the same step.
inline std::string Crate(const std::string& name, bool isCoin, int count,
                         const std::vector<std::string>& items, bool extraBox = false) {
    json root = {
        {"name", name},
        {"components",
         {{{"type", "Rigidbody2D"}, {"bodyType", "Static"}},
          {{"type", "BoxCollider2D"}, {"size", {0.9, 0.9}}},
          {{"type", "StorageItem"}, {"items", items}, {"cm", {{"isCoin", isCoin}, {"count", count}}}}}}};
    if (extraBox)
        root["children"] = {
            {{"name", "Lid"}, {"components", {{{"type", "BoxCollider2D"}, {"size", {0.9, 0.9}}}}}}};
    return json{{"version", 1}, {"root", root}}.dump();
}

/// What a test varies before the world is built.
struct Setup {
    /// Rows of the stored-item table.
    json items = json::array({{{"name", "m_Health"}, {"count", 1}},
                              {{"name", "Protection"}, {"count", 1}},
                              {{"name", "Bomb"}, {"count", 0}}});
    float itemSpawnTime = 5;
    int countItemSpawn = 0; ///< 0: the item spawner places nothing
    json iso = json::array({"templates/coin"});
    int labels = 3; ///< HUD item labels
};

inline std::string DataAsset(const Setup& s) {
    json shop = {
        {"nameWeaponSelect", "Pistol"},
        {"selectedCharacter", "Ranger"},
        {"maxSpeed", 5},
        {"items", s.items},
        {"characterShop", {{{"name", "Ranger"}, {"maxHealth", 100}, {"defaultSpeed", 4.9}, {"isBuy", true}}}},
        {"weaponsShop", {{{"name", "Pistol"}, {"isEquip", true}, {"isBuy", true}}, {{"name", "Rifle"}}}}};
    return json{{"version", 1}, {"shopData", shop}}.dump();
}

inline std::string Scene(const Setup& s) {
    json labels = json::array(), labelRefs = json::array();
    for (int i = 0; i < s.labels; ++i) {
        std::string name = "Count" + std::to_string(i);
        labels.push_back({{"name", name}, {"components", {{{"type", "Text"}, {"text", "authored"}}}}});
        labelRefs.push_back("/Canvas/" + name + "#Text");
    }
    json weapon = [](const std::string& name, bool active, const std::string& kind) {
        return json{
            {"name", name},
            {"active", active},
            {"components", {{{"type", "Weapon"}, {"weaponType", kind}, {"delay", 0.5}, {"maxAmmo", 100}}}}};
    }("Pistol", true, "Single");
    json rifle = weapon;
    rifle["name"] = "Rifle";
    rifle["active"] = false;
    json objects = {{{"name", "Game"},
                     {"components",
                      {{{"type", "GameManager"},
                        {"dataManager", "data/DataManager.json"},
                        {"scriptedObject",
                         {{"movement", "/Player#Movement"},
                          {"character", "/Player#Character"},
                          {"weaponSelect", "/Player/Weapons#WeaponSelect"},
                          {"weapons", {"/Player/Weapons/Pistol#Weapon", "/Player/Weapons/Rifle#Weapon"}}}},
                        {"uI", {{"itemsUI", {{"Count", labelRefs}}}}}},
                       {{"type", "LevelManager"},
                        {"en", {{"timeSpawn", 100}}},
                        {"iN",
                         {{"itemSpawnTime", s.itemSpawnTime},
                          {"maxItemSpawn", 10},
                          {"countItemSpawn", s.countItemSpawn}}}},
                       {{"type", "SpawnItem"}, {"ISO", s.iso}},
                       {{"type", "ItemEvent"}, {"BombPrefab", "templates/bomb"}}}}},
                    {{"name", "Camera"},
                     {"position", {0, 0, -10}},
                     {"components", {{{"type", "Camera"}, {"orthographicSize", 9}}}}},
                    {{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", labels}},
                    {{"name", "Player"},
                     {"tag", "Player"},
                     {"components",
                      {{{"type", "Rigidbody2D"}, {"linearDrag", 8}},
                       {{"type", "CircleCollider2D"}, {"radius", 0.4}},
                       {{"type", "Movement"}},
                       {{"type", "Character"}}}},
                     {"children",
                      {{{"name", "Weapons"},
                        {"components", {{{"type", "WeaponSelect"}}}},
                        {"children", {weapon, rifle}}}}}}};
    return json{{"version", 1}, {"objects", objects}}.dump();
}

inline std::map<std::string, std::string> Files(const Setup& s) {
    std::map<std::string, std::string> files = {
        {"data/DataManager.json", DataAsset(s)},
        {"sounds/pickup.wav", test::SilentWav(0.3f)},
        {"templates/sound.json",
         R"({"version": 1, "root": {"name": "ItemSound", "components": [{"type": "AudioSource"}]}})"},
        {"templates/feedback.json", R"({"version": 1, "root": {"name": "Feedback", "components": [
            {"type": "SpriteRenderer"}, {"type": "ItemEff", "spriteRenderer": ".#SpriteRenderer"}]}})"},
        {"templates/bomb.json", R"({"version": 1, "root": {"name": "Bomb"}})"},
        {"templates/coin.json", Pickup("Coin", "Count", "Coin", 5)},
        {"templates/dropped_coin.json", Pickup("Coin", "Count", "Coin", 5, 0.4f)},
        {"templates/heart.json", Pickup("Heart", "RealtimeCount", "m_Health", 20)},
        {"templates/crate.json", Crate("Crate", false, 0, {"templates/coin", "templates/heart"})},
        {"templates/coin_crate10.json", Crate("CoinCrate", true, 10, {"templates/coin"})},
        {"templates/coin_crate3.json", Crate("CoinCrate", true, 3, {"templates/coin"})},
        {"templates/coin_crate1.json", Crate("CoinCrate", true, 1, {"templates/coin"})},
        {"templates/coin_crate0.json", Crate("CoinCrate", true, 0, {"templates/coin"})},
        {"templates/lidded_crate.json", Crate("LiddedCrate", false, 0, {"templates/coin"}, true)},
        {"templates/lidded_coin_crate.json", Crate("LiddedCrate", true, 10, {"templates/coin"}, true)},
        // A pickup whose look is on a child, after an inactive child with another look.
        {"templates/child_look.json",
         R"({"version": 1, "root": {"name": "Nested", "tag": "Item", "components": [
            {"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.3},
            {"type": "Item", "m_name": "Coin", "Count": 1, "audioSourceGO": "templates/sound",
             "Eff": {"itemIns": "templates/feedback"}}],
          "children": [
            {"name": "Hidden", "active": false, "components": [{"type": "SpriteRenderer", "sprite": "art/Coin.png"}]},
            {"name": "Holder", "children": [
              {"name": "Look", "components": [{"type": "SpriteRenderer", "sprite": "art/Heart.png"}]}]}]}})"},
        // A solid dynamic body that is not the player.
        {"templates/rock.json", R"({"version": 1, "root": {"name": "Rock", "tag": "Enemy", "components": [
            {"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.4}]}})"},
    };
    // Each pickup its own grey, so a test can tell the sprites apart.
    unsigned char grey = 0x20;
    for (const char* name : {"Coin", "Heart"})
        files[std::string("art/") + name + ".png"] = test::TinyPng(grey += 0x20);
    return files;
}

class ItemField {
public:
    explicit ItemField(const Setup& s = {}, uint64_t seed = 1) : w(Scene(s), {}, Files(s)), setup_(s) {
        w.W().random.Seed(seed);
    }

    test::TestWorld w;
    static constexpr float kStep = 0.02f;

    /// Frames of exactly one physics step each.
    void Steps(int n = 1) { w.Frames(n, kStep); }
    /// The countdown ends in the first frame; the gameplay components tick from the second. The run
    /// controller reads the save file at its first tick (there is none: the counts read as 0), so
    /// the set-up's counts are put back afterwards.
    void Start() {
        Steps(2);
        auto& rows = Shop().items;
        for (size_t i = 0; i < rows.size() && i < setup_.items.size(); ++i)
            rows[i].count = setup_.items[i].value("count", 0);
    }

    ew::GameObject* Spawn(const std::string& templatePath, ew::Vec3 at) {
        ew::LoadContext ctx(&w.W(), "test");
        ew::Template t = w.W().Assets().Load<ew::TemplateAsset>(templatePath, ctx);
        return t ? w.W().Spawn(t, at) : nullptr;
    }
    /// Root objects named `name` that are not being destroyed.
    std::vector<ew::GameObject*> All(const std::string& name) {
        std::vector<ew::GameObject*> out;
        for (ew::GameObject* o : w.S().Roots())
            if (o->name == name && !o->PendingDestroy()) out.push_back(o);
        return out;
    }
    int Count(const std::string& name) { return static_cast<int>(All(name).size()); }
    /// Removes every object tagged "Item" (as if all were taken) at the end of the next frame.
    void ClearItems() {
        for (ew::GameObject* o : w.S().FindAllWithTag("Item")) w.W().Destroy(o);
    }
    void MovePlayer(ew::Vec3 to) { Player()->SetPosition(to); }

    game::GameManager* Gm() { return w.Get<game::GameManager>("/Game"); }
    game::DataManager::ShopData& Shop() { return Gm()->dataManager->shopData; }
    game::ItemEvent* Events() { return w.Get<game::ItemEvent>("/Game"); }
    game::SpawnItem* Spawner() { return w.Get<game::SpawnItem>("/Game"); }
    game::LevelManager* Levels() { return w.Get<game::LevelManager>("/Game"); }
    ew::GameObject* Player() { return w.Obj("/Player"); }
    game::Movement* Move() { return w.Get<game::Movement>("/Player"); }
    game::Character* Char() { return w.Get<game::Character>("/Player"); }
    game::WeaponSelect* Holder() { return w.Get<game::WeaponSelect>("/Player/Weapons"); }
    game::Weapon* Gun(const std::string& name) { return w.Get<game::Weapon>("/Player/Weapons/" + name); }
    ew::Text* Label(int i) { return w.Get<ew::Text>("/Canvas/Count" + std::to_string(i)); }
    int Score() { return Gm()->playingSystem.score; }

private:
    Setup setup_;
};

/// A field of a component as the state dump shows it (for run-time state kept private).
inline json Dumped(const ew::Component& c, const std::string& field) {
    const ew::FieldInfo* f = c.Type() ? c.Type()->FindField(field) : nullptr;
    return f ? f->dump(&c) : json();
}

/// Writes run-time state through the reflection table, as a scenario script's `set` does.
inline void SetState(ew::Component& c, const std::string& field, const json& value) {
    const ew::FieldInfo* f = c.Type() ? c.Type()->FindField(field) : nullptr;
    ASSERT_NE(f, nullptr) << field;
    ew::LoadContext ctx(nullptr, "test");
    f->Load(&c, value, ctx);
    ASSERT_TRUE(ctx.Ok());
}

} // namespace itemfield
