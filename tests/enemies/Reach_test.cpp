// Where enemies stand, on the game's own play scene: each enters outside the view and inside the
// arena, wherever the player stands; none stays in the scenery, where the player's shots stop; a
// shooter fires only from where the player sees it and has a clear shot back.

#include "enemies/ShootEnemy.h"
#include "engine/core/Inspect.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "game/Arena.h"
#include "support/LivePlay.h"
#include "weapons/Projectiles.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using test::LivePlay;

void Set(LivePlay& p, const std::string& path, const ew::json& value) {
    std::string error;
    EXPECT_TRUE(ew::SetField(p.w->W(), path, value, error)) << error;
}

float RadiusOf(const ew::GameObject& enemy) {
    const auto* circle = enemy.GetComponent<ew::CircleCollider2D>();
    return circle ? circle->WorldRadius() : 0;
}

// A pistol shot from the player at `target` (as the pistol fires it: 18 units a second, 25 damage).
void ShootAt(LivePlay& p, ew::Vec2 target) {
    const ew::Vec2 from = p.Player()->Position().xy();
    ew::GameObject* shot = p.Spawn("templates/weapons/bullet", from, ew::UpAxisAngle(target - from));
    ASSERT_NE(shot, nullptr);
    auto* bullet = shot->GetComponent<game::Bullet>();
    bullet->speed = 18;
    bullet->damageAmount = 25;
}

// ---------------------------------------------------------------- entering

struct Stand {
    const char* where;
    ew::Vec2 at;
};

class EnemiesEnter : public ::testing::TestWithParam<Stand> {};

TEST_P(EnemiesEnter, OutsideTheViewAndInsideTheArena) {
    LivePlay p;
    p.Shield();
    p.PlacePlayer(GetParam().at);
    // A wave of 20 of every kind, one every 0.8 s.
    Set(p, "/Controller#LevelManager.en.curSpawnMax", 20);
    Set(p, "/Controller#LevelManager.en.timeSpawn", 0.8);
    Set(p, "/Controller#SpawnEnemy.maxSpawnCount", 4);
    p.w->Get<game::SpawnEnemy>("/Controller")->SetEnabled(true);

    std::set<uint64_t> seen;
    int inView = 0, outside = 0;
    p.w->W().onPhysicsStepEnd = [&](ew::World& w) {
        for (ew::GameObject* e : w.CurrentScene().FindAllWithTag("Enemy")) {
            if (!seen.insert(e->Id().Packed()).second) continue;
            // Its first step is over: where it stands now is where the player first sees it.
            const ew::Vec2 at = e->Position().xy();
            if (p.InView(at)) ++inView;
            if (!game::InsideArena(at)) ++outside;
        }
    };
    p.Seconds(18);
    p.w->W().onPhysicsStepEnd = nullptr;
    EXPECT_EQ(seen.size(), 20u);
    EXPECT_EQ(inView, 0) << "enemies that entered in view";
    EXPECT_EQ(outside, 0) << "enemies that entered outside the arena";
}

INSTANTIATE_TEST_SUITE_P(PlayerAt, EnemiesEnter,
                         ::testing::Values(Stand{"NorthEast", {30, 30}}, Stand{"NorthWest", {-30, 30}},
                                           Stand{"SouthWest", {-30, -30}}, Stand{"SouthEast", {30, -30}},
                                           Stand{"East", {30, 0}}, Stand{"South", {0, -30}},
                                           Stand{"Middle", {0, 0}}),
                         [](const auto& c) { return std::string(c.param.where); });

// ---------------------------------------------------------------- scenery

struct InRock {
    const char* enemy;  ///< template under templates/enemies
    const char* rock;   ///< path of the scenery object
    const char* attack; ///< the shooter's log line, or null for a chaser
};

class EnemiesInScenery : public ::testing::TestWithParam<InRock> {};

// Placed in a rock or pillar (a little off its middle, toward the player), an enemy is out of it on
// its first step, and a shot from the player reaches it instead of stopping on the rock.
TEST_P(EnemiesInScenery, AreMovedClearWhereTheShotsReachThem) {
    const InRock c = GetParam();
    LivePlay p;
    p.Shield();
    ew::GameObject* rock = p.w->Obj(c.rock);
    ASSERT_NE(rock, nullptr);
    const ew::Vec2 centre = rock->Position().xy();
    p.PlacePlayer(centre + ew::Vec2{7, 0});
    ew::GameObject* enemy = p.Spawn(std::string("templates/enemies/") + c.enemy, centre + ew::Vec2{0.1f, 0});
    ASSERT_NE(enemy, nullptr);
    p.Steps(1);
    EXPECT_FALSE(test::Overlaps(*rock, enemy->Position().xy(), RadiusOf(*enemy)));

    // While it stands there, a shooter fires only from outside the rock.
    const int attacksBefore = c.attack ? p.w->Log().Count(c.attack) : 0;
    int attacks = attacksBefore, fromInside = 0;
    for (int step = 0; c.attack && step < 200; ++step) {
        p.Steps(1);
        if (p.w->Log().Count(c.attack) == attacks) continue;
        attacks = p.w->Log().Count(c.attack);
        if (test::Overlaps(*rock, enemy->Position().xy(), RadiusOf(*enemy))) ++fromInside;
    }
    if (c.attack) {
        EXPECT_GT(attacks, attacksBefore) << "it fires";
        EXPECT_EQ(fromInside, 0) << "shots fired from inside the rock";
    }

    const int obj = p.w->Log().Count("Obj");
    ShootAt(p, enemy->Position().xy());
    p.Seconds(0.5f);
    EXPECT_EQ(p.w->Log().Count("Hit Enemy : 25"), 1);
    EXPECT_EQ(p.w->Log().Count("Obj"), obj) << "the shot stopped on the rock";
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnemiesInScenery,
                         ::testing::Values(InRock{"grunt", "/Arena/Rocks/Rock", nullptr},
                                           InRock{"brute", "/Arena/Rocks/Pillar", nullptr},
                                           InRock{"gunner", "/Arena/Rocks/Rock", "Attack : 6"},
                                           InRock{"sniper", "/Arena/Rocks/Pillar", "Attack : 15"}),
                         [](const auto& c) { return std::string(c.param.enemy); });

// A sniper with a pillar between it and the player (its bullets would fly through, the player's
// stop) steps out from behind it before it fires, and can then be shot.
TEST(EnemiesInScenery, ASniperBehindAPillarStepsOutBeforeItFires) {
    LivePlay p;
    p.Shield();
    ew::GameObject* pillar = p.w->Obj("/Arena/Rocks/Pillar"); // at (-21, -17)
    ASSERT_NE(pillar, nullptr);
    const ew::Vec2 centre = pillar->Position().xy();
    p.PlacePlayer(centre + ew::Vec2{-6, 0});
    ew::GameObject* sniper = p.Spawn("templates/enemies/sniper", centre + ew::Vec2{4.5f, 0});
    ASSERT_NE(sniper, nullptr);
    int shots = 0, throughCover = 0;
    for (int step = 0; step < 500; ++step) {
        p.Steps(1);
        if (p.w->Log().Count("Attack : 15") == shots) continue;
        shots = p.w->Log().Count("Attack : 15");
        // The way of a pistol shot (0.12 each side of its middle) from the player to the sniper.
        const ew::Vec2 from = p.Player()->Position().xy(), to = sniper->Position().xy();
        const ew::Vec2 along = (to - from).Normalized();
        const ew::Vec2 side = ew::Vec2{-along.y, along.x} * 0.12f;
        ew::Physics& physics = p.w->W().GetPhysics();
        if (physics.FirstStaticOnSegment(from, to) || physics.FirstStaticOnSegment(from + side, to + side) ||
            physics.FirstStaticOnSegment(from - side, to - side))
            ++throughCover;
    }
    EXPECT_GE(shots, 1);
    EXPECT_EQ(throughCover, 0) << "shots fired through the pillar";
    ShootAt(p, sniper->Position().xy());
    p.Seconds(0.8f);
    EXPECT_EQ(p.w->Log().Count("Hit Enemy : 25"), 1);
}

// ---------------------------------------------------------------- in view

struct Post {
    const char* enemy;
    const char* attack;
    ew::Vec2 direction; ///< from the player, at 11 units
};

class ShootersInView : public ::testing::TestWithParam<Post> {};

// Placed 11 units from the player (outside the view above and below it, which reaches 6.5), a
// shooter walks in and fires only from inside the view, its body in full.
TEST_P(ShootersInView, FireOnlyWhereThePlayerSeesThem) {
    const Post c = GetParam();
    LivePlay p;
    p.Shield();
    p.PlacePlayer({0, 0});
    ew::GameObject* shooter =
        p.Spawn(std::string("templates/enemies/") + c.enemy, c.direction.Normalized() * 11.0f);
    ASSERT_NE(shooter, nullptr);
    int shots = 0, unseen = 0;
    for (int step = 0; step < 600; ++step) {
        p.Steps(1);
        if (p.w->Log().Count(c.attack) == shots) continue;
        shots = p.w->Log().Count(c.attack);
        ew::Vec2 lo, hi;
        p.View(lo, hi);
        const ew::Vec2 at = shooter->Position().xy();
        const float r = RadiusOf(*shooter);
        if (at.x - r < lo.x || at.x + r > hi.x || at.y - r < lo.y || at.y + r > hi.y) ++unseen;
    }
    EXPECT_GE(shots, 1);
    EXPECT_EQ(unseen, 0) << "shots fired from outside the view";
}

INSTANTIATE_TEST_SUITE_P(Directions, ShootersInView,
                         ::testing::Values(Post{"sniper", "Attack : 15", {0, 1}},
                                           Post{"sniper", "Attack : 15", {1, 1}},
                                           Post{"sniper", "Attack : 15", {0, -1}},
                                           Post{"gunner", "Attack : 6", {0, 1}},
                                           Post{"gunner", "Attack : 6", {-1, -1}}),
                         [](const auto& c) {
                             return std::string(c.param.enemy) +
                                    (c.param.direction.x == 0 ? "" : "Diagonal") +
                                    (c.param.direction.y > 0 ? "Above" : "Below");
                         });

// Beside the player, where the view is wide, the sniper keeps its long range.
TEST(ShootersInView, TheSniperKeepsItsLongRangeWhereTheViewIsWide) {
    LivePlay p;
    p.Shield();
    p.PlacePlayer({0, 0});
    ew::GameObject* sniper = p.Spawn("templates/enemies/sniper", {11, 0});
    ASSERT_NE(sniper, nullptr);
    p.Seconds(6);
    EXPECT_GE(p.w->Log().Count("Attack : 15"), 1);
    const float d = (sniper->Position().xy() - p.Player()->Position().xy()).Length();
    EXPECT_GT(d, 9.8f) << "the view reaches 11.6 units to its side: it stands 1.5 inside";
    EXPECT_LE(d, 11.0f);
}

} // namespace
