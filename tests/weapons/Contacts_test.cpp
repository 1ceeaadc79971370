// Bullets and explosions meeting other colliders: enemies are hit (a spark on their outline,
// GetDamage, a log line), scenery stops bullets, everything else is flown through; explosions hurt
// every enemy inside on every physics step while they live.

#include "enemies/Enemy.h"
#include "player/PlayField.h"
#include "weapons/Projectiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using playfield::PlayField;

namespace {

// Bullets that stand still where they are spawned, so each test places its contacts.
const std::map<std::string, std::string> kFiles = {
    {"templates/still.json", R"({"version": 1, "root": {"name": "Still", "components": [
        {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.2},
        {"type": "Bullet", "damageAmount": 25}]}})"},
    {"templates/rocket.json", R"({"version": 1, "root": {"name": "Rocket", "components": [
        {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.2},
        {"type": "Bullet", "damageAmount": 2, "isExplosion": true, "destTime": 0.5, "radius": 1.5,
         "Explode": "templates/blast"}]}})"},
    {"templates/blast.json", R"({"version": 1, "root": {"name": "Blast", "components": [
        {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.1},
        {"type": "Explosion", "smokeExplosionEffect": "templates/smoke"}]}})"},
    {"templates/smoke.json", R"({"version": 1, "root": {"name": "Smoke"}})"},
    {"templates/enemy.json", R"({"version": 1, "root": {"name": "Foe", "tag": "Enemy", "components": [
        {"type": "Rigidbody2D", "linearDrag": 100}, {"type": "CircleCollider2D", "radius": 0.3},
        {"type": "Enemy", "curHealth": 1000}]}})"},
    {"templates/crate.json", R"({"version": 1, "root": {"name": "Crate", "tag": "Object", "components": [
        {"type": "BoxCollider2D", "size": [1, 1]}]}})"},
    {"templates/item.json", R"({"version": 1, "root": {"name": "Pickup", "tag": "Item", "components": [
        {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.3}]}})"}};

// Each test gets a fresh fixture, so spawned objects and log counts carry nothing over from the
// test before. The field is started in SetUp, and the tests then spawn what they need and advance
// it step by step.
class Contacts : public ::testing::Test {
protected:
    void SetUp() override { f.Start(); }
    // Null when the spawn fails or the object has no Enemy component. With 1000 health a foe
    // outlives the hits dealt here, so health lost can be read as damage taken.
    game::Enemy* Foe(ew::Vec3 at) {
        ew::GameObject* o = f.Spawn("templates/enemy", at);
        return o ? o->GetComponent<game::Enemy>() : nullptr;
    }
    PlayField f{{}, {}, kFiles};
};

// The foes' outlines face each other at 5 + 0.3 = 5.3 and 5.7 - 0.3 = 5.4. The shot at 5.35 with
// radius 0.2 spans 5.15 to 5.55, so it overlaps both at once without moving.
TEST_F(Contacts, ABulletTouchingTwoEnemiesInOneStepHitsBoth) {
    game::Enemy* a = Foe({5, 0, 0});
    game::Enemy* b = Foe({5.7f, 0, 0});
    ASSERT_TRUE(a && b);
    f.Steps(1);
    ew::GameObject* shot = f.Spawn("templates/still", {5.35f, 0, 0}, 30);
    ASSERT_NE(shot, nullptr);
    f.Steps(1);
    EXPECT_EQ(a->curHealth, 975);
    EXPECT_EQ(b->curHealth, 975);
    EXPECT_EQ(f.w.Log().Count("Hit Enemy : 25"), 2);
    EXPECT_EQ(f.Count("Blood"), 2);
    // Each spark where the shot met its enemy: on that enemy's outline (radius 0.3), facing the shot.
    std::vector<float> sparks;
    for (ew::GameObject* blood : f.All("Blood")) {
        sparks.push_back(blood->Position().x);
        EXPECT_EQ(blood->Position().y, 0);
        EXPECT_FLOAT_EQ(blood->Rotation(), 30);
    }
    // Sorted so that the checks don't depend on which foe was hit first.
    std::sort(sparks.begin(), sparks.end());
    ASSERT_EQ(sparks.size(), 2u);
    EXPECT_NEAR(sparks[0], 5.3f, 1e-5f);
    EXPECT_NEAR(sparks[1], 5.4f, 1e-5f);
    EXPECT_EQ(f.Count("Still"), 0) << "gone at the end of the frame";
    // Further steps would show a second loss of 25 if the spent shot could still hit.
    f.Steps(5);
    EXPECT_EQ(a->curHealth, 975) << "hit once";
}

// The contacts lie 6 units or more apart, except for the last two shots, which overlap each other
// as well as the pickup.
TEST_F(Contacts, SceneryStopsABulletAndEverythingElseIsFlownThrough) {
    f.Spawn("templates/crate", {0, 6, 0});
    f.Spawn("templates/item", {-6, 0, 0});
    f.Steps(1);
    f.Spawn("templates/still", {0, 6, 0});     // scenery
    f.Spawn("templates/still", {0, 0, 0});     // the player
    f.Spawn("templates/still", {-6, 0, 0});    // a pickup
    f.Spawn("templates/still", {-6.1f, 0, 0}); // and another bullet
    f.Steps(2);
    EXPECT_EQ(f.w.Log().Count("Obj"), 1);
    // Four shots were spawned and only the one on the crate is gone.
    EXPECT_EQ(f.Count("Still"), 3);
    EXPECT_EQ(f.Count("Blood"), 0);
    EXPECT_EQ(f.w.Log().Count("Hit Enemy : 25"), 0);
}

TEST_F(Contacts, AnExplosiveBulletLeavesAnExplosionThatHurtsOnEveryStep) {
    game::Enemy* foe = Foe({-5, -5, 0});
    f.Steps(1);
    f.Spawn("templates/rocket", {-5, -5, 0}, 45);
    f.Steps(1);
    EXPECT_EQ(f.Count("Rocket"), 0);
    EXPECT_EQ(f.Count("Blood"), 0) << "no blood and no direct hit";
    ASSERT_EQ(f.Count("Blast"), 1);
    ew::GameObject* blast = f.All("Blast")[0];
    // The rocket was spawned at 45 degrees, but its blast doesn't take over that rotation.
    EXPECT_EQ(blast->Rotation(), 0);
    auto* e = blast->GetComponent<game::Explosion>();
    // The blast template sets neither damage nor radius; both match the rocket's values.
    EXPECT_EQ(e->damageAmount, 2);
    EXPECT_EQ(e->radius, 1.5f);
    EXPECT_EQ(foe->curHealth, 1000);

    // destTime 0.5: one hit of 2 per physics step for 0.5 s.
    int steps = 0;
    // The limit of 100 steps ends the loop even if the blast never disappears.
    while (f.Count("Blast") == 1 && steps < 100) {
        float before = foe->curHealth;
        f.Steps(1);
        ++steps;
        // The first step and the one in which the blast vanishes are left out, since a full hit
        // isn't certain in either.
        if (f.Count("Blast") == 1 && steps > 1) {
            EXPECT_EQ(before - foe->curHealth, 2) << "step " << steps;
        }
    }
    // At 0.02 s a step, 0.5 s gives 25 hits, or 50 health; one hit either way is allowed for the
    // edges.
    float hits = (1000 - foe->curHealth) / 2;
    EXPECT_GE(hits, 24);
    EXPECT_LE(hits, 26);
    EXPECT_EQ(f.w.Log().Count("Hit Enemy : 2"), static_cast<int>(hits));
    // Smoke is spawned once, not per step, and outlasts the blast.
    EXPECT_EQ(f.Count("Smoke"), 1);
}

TEST_F(Contacts, AnExplosiveBulletStoppedBySceneryExplodesThere) {
    f.Spawn("templates/crate", {6, 6, 0});
    f.Steps(1);
    f.Spawn("templates/rocket", {6, 6, 0});
    f.Steps(1);
    EXPECT_EQ(f.Count("Rocket"), 0);
    ASSERT_EQ(f.Count("Blast"), 1);
    EXPECT_EQ(f.All("Blast")[0]->Position(), (ew::Vec3{6, 6, 0}));
    // A plain bullet logs this line when scenery stops it; an explosive one leaves its blast
    // instead.
    EXPECT_EQ(f.w.Log().Count("Obj"), 0);
}

} // namespace
