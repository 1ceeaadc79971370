// Pickups and the arena's scenery, on the game's own play scene: a pickup placed on a rock or a
// pillar, or thrown into one, comes to rest on the free floor beside it, where the player takes it,
// and so it never holds back the item spawner.

#include "engine/core/Inspect.h"
#include "game/Arena.h"
#include "items/Item.h"
#include "support/LivePlay.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using test::LivePlay;

std::vector<ew::GameObject*> Scenery(LivePlay& p) {
    ew::GameObject* rocks = p.w->Obj("/Arena/Rocks");
    EXPECT_NE(rocks, nullptr);
    return rocks ? rocks->Children() : std::vector<ew::GameObject*>{};
}

// The player stands just off the pickup on its free side, clear of the rock, and so touches it.
void StepOnto(LivePlay& p, const ew::GameObject& rock, ew::Vec2 pickup) {
    const ew::Vec2 out = (pickup - rock.Position().xy()).Normalized();
    p.PlacePlayer(pickup + out * 0.6f);
}

TEST(PickupsAndScenery, APickupPlacedOnARockOrPillarRestsBesideItWhereThePlayerTakesIt) {
    LivePlay p;
    p.PlacePlayer({0, 0});
    const std::vector<ew::GameObject*> scenery = Scenery(p);
    ASSERT_EQ(scenery.size(), 8u) << "five rocks and three pillars";
    for (ew::GameObject* rock : scenery) {
        SCOPED_TRACE(rock->name + " at " + std::to_string(rock->Position().x) + ", " +
                     std::to_string(rock->Position().y));
        // A little off the middle, as a thrown or spawned pickup lands.
        const ew::Vec2 at = rock->Position().xy() + ew::Vec2{0.1f, 0.05f};
        ew::GameObject* heart = p.Spawn("templates/items/heart", at);
        ASSERT_NE(heart, nullptr);
        p.Steps(1);
        const ew::Vec2 rest = heart->Position().xy();
        EXPECT_FALSE(test::Overlaps(*rock, rest, 0))
            << "still in the scenery at " << rest.x << ", " << rest.y;
        EXPECT_LT((rest - at).Length(), 1.5f) << "beside it, not thrown across the arena";
        p.Steps(25);
        EXPECT_EQ(heart->Position().xy(), rest) << "at rest";

        const int taken = p.Logged("Get m_Health");
        StepOnto(p, *rock, rest);
        EXPECT_EQ(p.Logged("Get m_Health"), taken + 1) << "the player takes it where it lies";
        p.PlacePlayer({0, 0});
    }
}

TEST(PickupsAndScenery, APickupThrownIntoARockStopsAtItAndTheNextBatchComes) {
    LivePlay p;
    ew::GameObject* rock = Scenery(p).front(); // at (-12, 8), radius 0.84
    const ew::Vec2 centre = rock->Position().xy();
    p.PlacePlayer(centre + ew::Vec2{6, 0});
    // The item spawner has placed its whole batch; this coin is the last pickup in the arena.
    p.Spawners(true);
    for (ew::GameObject* o : p.w->S().FindAllWithTag("Item")) p.w->W().Destroy(o);
    std::string error;
    ASSERT_TRUE(ew::SetField(p.w->W(), "/Controller#LevelManager.iN.countItemSpawn", 1, error)) << error;
    ASSERT_TRUE(ew::SetField(p.w->W(), "/Controller#SpawnItem.currentItemSpawn", 1, error)) << error;
    ASSERT_TRUE(ew::SetField(p.w->W(), "/Controller#SpawnItem.rate", 0, error)) << error;

    // A crate's hardest throw: on free floor the coin would slide about 1.5 units, past the middle.
    ew::GameObject* coin = p.Spawn("templates/items/coin", centre + ew::Vec2{-1.6f, 0.3f});
    ASSERT_NE(coin, nullptr);
    coin->GetComponent<ew::Rigidbody2D>()->AddImpulse({3.35f, 0});
    p.Seconds(3);
    const ew::Vec2 rest = coin->Position().xy();
    EXPECT_FALSE(test::Overlaps(*rock, rest, 0)) << "in the rock at " << rest.x << ", " << rest.y;
    EXPECT_NEAR((rest - centre).Length(), 0.84f, 0.05f) << "stopped at the rock's outline";
    EXPECT_NEAR(coin->GetComponent<ew::Rigidbody2D>()->Velocity().Length(), 0, 0.01f);
    ew::json full;
    ASSERT_TRUE(ew::GetField(p.w->W(), "/Controller#SpawnItem.currentItemSpawn", full, error)) << error;
    EXPECT_EQ(full, 1) << "the batch waits for the coin";

    StepOnto(p, *rock, rest);
    EXPECT_EQ(p.Logged("Get Coin"), 1);
    p.Steps(1);
    ew::json next;
    ASSERT_TRUE(ew::GetField(p.w->W(), "/Controller#SpawnItem.currentItemSpawn", next, error)) << error;
    EXPECT_EQ(next, 0) << "the arena is clear: a new batch begins";
}

} // namespace
