// A shot of the player's that strikes an enemy pushes it a little way along the shot, by the shot's
// damage and never more than the bullet's bound: never into the arena's wall, nor out of it.

#include "enemies/Enemy.h"
#include "enemies/OriginalEnemy.h"
#include "enemies/ShootEnemy.h"
#include "engine/physics/Physics.h"
#include "game/Arena.h"
#include "support/LivePlay.h"
#include "weapons/Projectiles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test::LivePlay;

struct KnockCase {
    const char* name;
    const char* shot; ///< the bullet template
    ew::Vec2 enemyAt; ///< relative to the shot's start
    float rotation;   ///< the shot's: -90 flies along +x, 90 along -x, 0 along +y
    float damage;
    bool open; ///< nothing in the way of the push
};

class Knockback : public ::testing::TestWithParam<KnockCase> {};

TEST_P(Knockback, PushesAlongTheShotBySoLittleItStaysInTheArena) {
    const KnockCase c = GetParam();
    LivePlay p;
    p.Shield();
    ew::GameObject* enemy = p.Spawn("templates/enemies/grunt", c.enemyAt);
    ASSERT_NE(enemy, nullptr);
    if (auto* chaser = enemy->GetComponent<game::OriginalEnemy>()) chaser->SetEnabled(false);
    enemy->GetComponent<game::Enemy>()->curHealth = 1000; // lives through it
    p.Steps(1);
    const ew::Vec2 before = enemy->Position().xy();
    const ew::Vec2 along = ew::UpAxis(c.rotation);
    ew::GameObject* shot =
        p.Spawn(std::string("templates/weapons/") + c.shot, before - along * 3, c.rotation);
    ASSERT_NE(shot, nullptr);
    auto* bullet = shot->GetComponent<game::Bullet>();
    bullet->speed = 18;
    bullet->damageAmount = c.damage;
    const float push = std::min(bullet->maxKnockback, bullet->knockbackPerDamage * c.damage);
    ASSERT_GT(push, 0.05f) << "the shot pushes";
    ASSERT_LT(bullet->maxKnockback, 1.0f) << "a fraction of a unit at most";
    const std::string hit = "Hit Enemy : ";
    for (int f = 0; f < 30 && p.Logged(hit) == 0; ++f) p.Steps(1);
    ASSERT_EQ(p.Logged(hit), 1);
    const ew::Vec2 moved = enemy->Position().xy() - before;
    EXPECT_TRUE(game::InsideArena(enemy->Position().xy())) << enemy->Position().x;
    const float radius = enemy->GetComponent<ew::CircleCollider2D>()->WorldRadius();
    const ew::Vec2 at = enemy->Position().xy();
    EXPECT_EQ(p.w->W().GetPhysics().ClearOfStatic(at, radius), at) << "clear of the wall and the scenery";
    if (c.open) {
        EXPECT_NEAR(moved.x * along.x + moved.y * along.y, push, 1e-3f) << "along the shot";
        EXPECT_NEAR(moved.x * along.y - moved.y * along.x, 0, 1e-3f) << "not sideways";
    } else {
        EXPECT_LE(at.x + radius, game::kArenaMax + 1e-3f) << "not into the wall";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shots, Knockback,
    ::testing::Values(KnockCase{"BulletAlongX", "bullet", {6, 0.5f}, -90, 25, true},
                      KnockCase{"BulletAlongMinusX", "bullet", {-6, 0.5f}, 90, 12, true},
                      KnockCase{"LaserAlongY", "laser_bolt", {0.5f, 6}, 0, 45, true},
                      KnockCase{"AgainstTheWall", "bullet", {game::kArenaMax - 0.6f, 3}, -90, 45, false}),
    [](const auto& i) { return std::string(i.param.name); });

} // namespace
