// The feedback of a hit on the game's own enemies: the enemy's look flashes red for 0.05 s as the
// player's does, and the shot's spark shows on the enemy's outline where the shot met it, drawn above
// the enemy.

#include "enemies/Enemy.h"
#include "enemies/OriginalEnemy.h"
#include "enemies/ShootEnemy.h"
#include "engine/core/Math.h"
#include "support/LivePlay.h"
#include "weapons/Projectiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test::LivePlay;

constexpr ew::Color kRed{1, 0, 0, 1};
constexpr ew::Color kWhite{1, 1, 1, 1};

class HitFeedback : public ::testing::TestWithParam<const char*> {};

TEST_P(HitFeedback, TheLookFlashesAndTheSparkShowsWhereTheShotMetIt) {
    LivePlay p;
    p.Shield();
    p.PlacePlayer({0, 0});
    const ew::Vec2 at{5, 0.2f};
    ew::GameObject* enemy = p.Spawn(std::string("templates/enemies/") + GetParam(), at);
    ASSERT_NE(enemy, nullptr);
    // It stands where it is put.
    if (auto* chaser = enemy->GetComponent<game::OriginalEnemy>()) chaser->SetEnabled(false);
    if (auto* shooter = enemy->GetComponent<game::ShootEnemy>()) shooter->SetEnabled(false);
    const ew::SpriteRenderer* look = enemy->GetComponent<game::Enemy>()->look.Get();
    ASSERT_NE(look, nullptr) << "every enemy names the look that flashes";
    p.Steps(1);

    // A pistol shot along +x from the player, a little below the enemy's middle.
    ew::GameObject* shot = p.Spawn("templates/weapons/bullet", {0, 0}, -90);
    ASSERT_NE(shot, nullptr);
    shot->GetComponent<game::Bullet>()->speed = 18;
    shot->GetComponent<game::Bullet>()->damageAmount = 25;
    int steps = 0;
    for (; steps < 30 && !p.w->Log().Contains("Hit Enemy : 25"); ++steps) p.Steps(1);
    ASSERT_TRUE(p.w->Log().Contains("Hit Enemy : 25"));
    EXPECT_EQ(look->color, kRed) << "flashing";

    std::vector<ew::GameObject*> sparks;
    for (ew::GameObject* o : p.w->S().Roots())
        if (o->name == "Blood") sparks.push_back(o);
    ASSERT_EQ(sparks.size(), 1u);
    const ew::Vec2 spark = sparks[0]->Position().xy();
    const float radius = enemy->GetComponent<ew::CircleCollider2D>()->WorldRadius();
    EXPECT_NEAR((spark - at).Length(), radius, 1e-4f) << "on the outline";
    EXPECT_LT(spark.x, at.x) << "on the side the shot came from";
    std::vector<ew::SpriteRenderer*> body;
    enemy->CollectInChildren(body);
    const int order = sparks[0]->GetComponent<ew::SpriteRenderer>()->sortingOrder;
    for (const ew::SpriteRenderer* r : body) EXPECT_GT(order, r->sortingOrder) << r->gameObject().name;

    // The 0.05 s wait runs from the hit frame's start and ends two frames of 0.02 s later.
    p.Steps(1);
    EXPECT_EQ(look->color, kRed) << "the next frame";
    p.Steps(1);
    EXPECT_EQ(look->color, kWhite) << "the one after";
}

INSTANTIATE_TEST_SUITE_P(Kinds, HitFeedback, ::testing::Values("grunt", "brute", "gunner", "sniper"));

// Every hit that lowers the health flashes anew; the killing hit on a spent enemy needs none.
TEST(HitFeedback, EachHitFlashesAgain) {
    LivePlay p;
    ew::GameObject* grunt = p.Spawn("templates/enemies/grunt", {6, 0});
    ASSERT_NE(grunt, nullptr);
    auto* health = grunt->GetComponent<game::Enemy>();
    const ew::SpriteRenderer* look = health->look.Get();
    ASSERT_NE(look, nullptr);
    for (int hit = 0; hit < 2; ++hit) {
        health->GetDamage(5);
        EXPECT_EQ(look->color, kRed) << "hit " << hit;
        p.Steps(3);
        EXPECT_EQ(look->color, kWhite) << "hit " << hit;
    }
}

} // namespace
