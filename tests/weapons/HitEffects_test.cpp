// The short effects of a fight on the game's own play scene: a flash at the muzzle when a weapon
// fires, sparks where a shot meets a crate or the scenery, a burst where an enemy dies. They follow
// the damage-flash setting: none when it is off, at half their opacity when half.

#include "data/PlayerSettings.h"
#include "enemies/Enemy.h"
#include "enemies/OriginalEnemy.h"
#include "engine/ui/Input.h"
#include "support/LivePlay.h"
#include "weapons/Projectiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using test::LivePlay;

std::vector<ew::GameObject*> Named(LivePlay& p, const std::string& name) {
    std::vector<ew::GameObject*> found;
    for (ew::GameObject* o : p.w->S().Roots())
        if (o->name == name && !o->PendingDestroy()) found.push_back(o);
    return found;
}

struct EffectCase {
    const char* name;
    game::Strength flash;
};

class HitEffects : public ::testing::TestWithParam<EffectCase> {
protected:
    /// The one effect named `name` now there (none when the setting is off), with the opacity the
    /// setting gives it; then gone after its short life.
    void ExpectOne(LivePlay& p, const std::string& name, ew::Vec2 near, float within) {
        const float scale = game::Scale(GetParam().flash);
        const std::vector<ew::GameObject*> found = Named(p, name);
        if (scale == 0) {
            EXPECT_TRUE(found.empty()) << name << " with the setting off";
            return;
        }
        ASSERT_EQ(found.size(), 1u) << name;
        EXPECT_LT((found[0]->Position().xy() - near).Length(), within) << name << " where it happened";
        const auto* look = found[0]->GetComponent<ew::SpriteRenderer>();
        ASSERT_NE(look, nullptr) << name;
        EXPECT_FLOAT_EQ(look->color.a, scale) << name;
        p.Seconds(0.5f);
        EXPECT_TRUE(Named(p, name).empty()) << name << " is short-lived";
    }
};

TEST_P(HitEffects, AMuzzleFlashSparksAndABurst) {
    LivePlay p;
    game::PrefsOf(p.w->W()).values.damageFlash = GetParam().flash;
    p.Shield();
    p.PlacePlayer({0, 0});

    // A shot fired: the flash sits at the weapon, a little way off the player.
    auto& input = p.w->W().GetInput();
    input.PointerMove({700, 400}); // over the arena, clear of the HUD
    for (int f = 0; f < 20 && Named(p, "Bullet").empty(); ++f) {
        input.PointerDown(0);
        p.Steps(1);
        input.PointerUp(0);
        p.Steps(1);
    }
    ASSERT_FALSE(Named(p, "Bullet").empty()) << "the weapon fired";
    ExpectOne(p, "MuzzleFlash", p.Player()->Position().xy(), 2.5f);

    // A shot into a crate.
    ASSERT_NE(p.Spawn("templates/items/crate", {0, 5}), nullptr);
    p.Steps(1);
    ew::GameObject* shot = p.Spawn("templates/weapons/bullet", {0, 2}, 0);
    ASSERT_NE(shot, nullptr);
    shot->GetComponent<game::Bullet>()->speed = 18;
    for (int f = 0; f < 30 && p.Logged("Obj") == 0; ++f) p.Steps(1);
    ASSERT_EQ(p.Logged("Obj"), 1) << "the shot met the crate";
    ExpectOne(p, "Sparks", {0, 5}, 1.5f);

    // An enemy's death.
    ew::GameObject* grunt = p.Spawn("templates/enemies/grunt", {-6, -6});
    ASSERT_NE(grunt, nullptr);
    grunt->GetComponent<game::OriginalEnemy>()->SetEnabled(false);
    p.Steps(1);
    auto* enemy = grunt->GetComponent<game::Enemy>();
    enemy->curHealth = 0;
    enemy->GetDamage(1);
    ExpectOne(p, "Burst", {-6, -6}, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Settings, HitEffects,
                         ::testing::Values(EffectCase{"Full", game::Strength::Full},
                                           EffectCase{"Half", game::Strength::Half},
                                           EffectCase{"Off", game::Strength::Off}),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace
