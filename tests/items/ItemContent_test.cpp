// The game's own pickup and crate templates: what the item code expects of them, and a dropped
// coin that slides and stops.

#include "data/DataManager.h"
#include "engine/core/Assets.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Render2D.h"
#include "items/Item.h"
#include "items/Spawning.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Checks the shipped pickup, feedback and crate templates for the components, references and names
// they must carry, so that a content edit that breaks one fails here. The fixture builds a world
// on the real content, and the tests read template prototypes in place without spawning them.
// Names in the pickup table are matched against the data asset's stored items and the weapons
// under the player template. Only the coin at the end of the first test is spawned and simulated.
struct PickupCase {
    const char* path;
    game::ItemType type;
    const char* name;
};

// Only templates listed here are checked, so a new pickup needs a row. The name is a key and may
// repeat: health and heart both carry m_Health and differ in type.
const PickupCase kPickups[] = {
    {"templates/items/coin", game::ItemType::Count, "Coin"},
    {"templates/items/health", game::ItemType::Count, "m_Health"},
    {"templates/items/protection", game::ItemType::Count, "Protection"},
    {"templates/items/bomb", game::ItemType::Count, "Bomb"},
    {"templates/items/speed", game::ItemType::RealtimeCount, "Speed"},
    {"templates/items/heart", game::ItemType::RealtimeCount, "m_Health"},
    {"templates/items/shield", game::ItemType::RealtimeCount, "Protection"},
    {"templates/items/weapon_shotgun", game::ItemType::Select, "Shotgun"},
    {"templates/items/weapon_rifle", game::ItemType::Select, "Rifle"},
    {"templates/items/weapon_uzi", game::ItemType::Select, "Uzi"},
    {"templates/items/weapon_launcher", game::ItemType::Select, "Launcher"},
    {"templates/items/weapon_twin", game::ItemType::Select, "Twin"},
    {"templates/items/weapon_laser", game::ItemType::Select, "Laser"},
};

class ItemContent : public ::testing::Test {
protected:
    // Each test gets its own world. A failed ASSERT in SetUp keeps the test body from running on a
    // world that did not load.
    void SetUp() override {
        w = test::TestWorld::OnGameContent("Menu");
        ASSERT_TRUE(w->Loaded());
    }
    // Reports load errors with EXPECT, since ASSERT needs a function returning void, and gives
    // null when nothing was loaded; callers must check. The object belongs to the template and is
    // not a spawned copy.
    ew::GameObject* Prototype(const std::string& path) {
        ew::LoadContext ctx(&w->W(), "test");
        ew::Template t = w->W().Assets().Load<ew::TemplateAsset>(path, ctx);
        EXPECT_TRUE(ctx.Ok()) << path << ": " << (ctx.Errors().empty() ? "" : ctx.Errors().front());
        return t ? t->prototype : nullptr;
    }
    std::unique_ptr<test::TestWorld> w;
};

TEST_F(ItemContent, EveryPickupIsATakeableItemThatSlidesAndStops) {
    ew::LoadContext ctx(&w->W(), "test");
    auto data = w->W().Assets().Load<game::DataManager>("data/DataManager.json", ctx);
    ASSERT_TRUE(data);
    std::set<std::string> stored;
    for (const auto& row : data->shopData.items) stored.insert(row.name);
    std::set<std::string> weapons;
    ew::GameObject* player = Prototype("templates/player");
    ASSERT_NE(player, nullptr);
    // Without a "Weapons" child the set stays empty, and each Select pickup then fails its check
    // below.
    if (ew::GameObject* holder = player->FindChild("Weapons"))
        for (ew::GameObject* weapon : holder->Children()) weapons.insert(weapon->name);

    for (const PickupCase& c : kPickups) {
        SCOPED_TRACE(c.path);
        ew::GameObject* p = Prototype(c.path);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->Tag(), "Item") << "counted by the item spawner";
        auto* item = p->GetComponent<game::Item>();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->itemType, c.type);
        EXPECT_EQ(item->m_name, c.name);
        EXPECT_GT(item->Count, 0);
        EXPECT_TRUE(item->audioClip && item->audioSourceGO && item->Eff.itemIns);
        EXPECT_LE(item->Eff.timeDelay, 0) << "placed pickups can be taken at once";
        // The sprite and the collider may sit on a child, while Item and the body must be on the
        // root.
        auto* look = p->GetComponentInChildren<ew::SpriteRenderer>();
        ASSERT_NE(look, nullptr);
        EXPECT_TRUE(look->sprite);
        auto* collider = p->GetComponentInChildren<ew::Collider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_TRUE(collider->IsTrigger());
        auto* body = p->GetComponent<ew::Rigidbody2D>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->Kind(), ew::BodyType::Dynamic);
        EXPECT_GT(body->LinearDrag(), 0);
        if (c.type == game::ItemType::Select) {
            EXPECT_TRUE(weapons.count(c.name)) << "a weapon of the player";
        }
        // Coins are left out because the shop data counts them in a field of their own, not in a
        // row.
        if (c.type == game::ItemType::Count && item->m_name != "Coin") {
            EXPECT_TRUE(stored.count(c.name)) << "a row of the stored items";
        }
    }

    // A drop's impulse throws a coin that slides to a stop.
    ew::LoadContext spawnCtx(&w->W(), "test");
    ew::GameObject* coin =
        w->W().Spawn(w->W().Assets().Load<ew::TemplateAsset>("templates/items/coin", spawnCtx), {0, 0, 0});
    ASSERT_NE(coin, nullptr);
    // 3.35 is the most a crate gives per axis. The position is read after 10 frames of 0.02 s, 0.2
    // s in all, and again after 140 more, at 3 s, by when drag must have stopped the coin.
    coin->GetComponent<ew::Rigidbody2D>()->AddImpulse({3.35f, 0});
    w->Frames(10, 0.02f);
    const float early = coin->Position().x;
    w->Frames(140, 0.02f);
    const float late = coin->Position().x;
    EXPECT_GT(early, 0.2f) << "it slides";
    EXPECT_LT(late, 4.0f);
    EXPECT_NEAR(coin->GetComponent<ew::Rigidbody2D>()->Velocity().Length(), 0, 0.01f) << "and stops";
}

TEST_F(ItemContent, TheFeedbackFadesItsOwnSprite) {
    ew::GameObject* feedback = Prototype("templates/items/feedback");
    ASSERT_NE(feedback, nullptr);
    auto* eff = feedback->GetComponent<game::ItemEff>();
    ASSERT_NE(eff, nullptr);
    // Compares the pointers: the reference has to resolve to the renderer on this very object, not
    // to another one.
    EXPECT_EQ(eff->spriteRenderer.Get(), feedback->GetComponent<ew::SpriteRenderer>());
}

TEST_F(ItemContent, CratesAreSolidAndReleasePickups) {
    struct Case {
        const char* path;
        bool isCoin;
    };
    for (const Case& c : {Case{"templates/items/crate", false}, Case{"templates/items/coin_crate", true}}) {
        SCOPED_TRACE(c.path);
        ew::GameObject* crate = Prototype(c.path);
        ASSERT_NE(crate, nullptr);
        auto* storage = crate->GetComponent<game::StorageItem>();
        ASSERT_NE(storage, nullptr);
        EXPECT_EQ(storage->cm.isCoin, c.isCoin);
        // A coin crate releases from count / 2 to count - 1 pickups. A count of 2 gives exactly 1,
        // while 1 or 0 gives none.
        if (c.isCoin) {
            EXPECT_GE(storage->cm.count, 2) << "a coin crate that releases something";
        }
        // An empty list would let the loop below pass without checking anything.
        ASSERT_FALSE(storage->items.empty());
        for (const ew::Template& t : storage->items) {
            ASSERT_TRUE(t && t->prototype);
            EXPECT_NE(t->prototype->GetComponent<game::Item>(), nullptr) << t->assetPath;
        }
        auto* collider = crate->GetComponentInChildren<ew::Collider>();
        ASSERT_NE(collider, nullptr);
        EXPECT_FALSE(collider->IsTrigger()) << "walked into, not over";
        EXPECT_TRUE(crate->GetComponent<ew::SpriteRenderer>()->sprite);
    }
}

} // namespace
