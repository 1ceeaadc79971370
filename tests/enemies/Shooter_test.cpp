// The ranged shooter: the keep-distance band, the aiming and firing phases, bursts, the muzzle kick
// and its return through the weapon's animation event; and its bullets, which hurt only the player.

#include "EnemyWorld.h"
#include "enemies/Enemy.h"
#include "enemies/ShootEnemy.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Animation.h"
#include "player/Character.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using enemies_test::kStep;
using enemies_test::Read;
using test::TestWorld;

namespace {

// A shooter at the origin: preferred distance 5, a quarter unit per step, 1 s of aiming, shots
// 0.5 s apart dealing 5, kicks of 10..20 degrees, and two muzzles (the second at rest at 15 degrees).
std::unique_ptr<TestWorld> Range(float playerX, int countShoot, float waitingForShoot = 1) {
    const std::string scene = R"({"version": 1, "objects": [
      {"name": "Player", "tag": "Player", "position": [)" +
                              std::to_string(playerX) + R"(, 0, 0],
       "components": [{"type": "Character", "curHealth": 100, "maxHealth": 100}]},
      {"name": "Shooter", "tag": "Enemy", "components": [
        {"type": "Enemy", "curHealth": 10},
        {"type": "ShootEnemy", "EBullet": "templates/shot",
         "nv": {"speed": 1, "damageAmount": 5, "distance": 5, "delayShoot": 0.5, "speedBullet": 4,
                "ShootRange": 2, "minRecoilClamp": [10], "maxRecoilClamp": [20], "CountShoot": )" +
                              std::to_string(countShoot) + R"(, "waitingForShoot": )" +
                              std::to_string(waitingForShoot) + R"(},
         "vt": {"ShootPosition": ["./Gun/Muzzle0", "./Gun/Muzzle1"], "ShootParent": "./Gun",
                "spriteRendererWeapon": "./Gun#SpriteRenderer", "spriteCharacter": "./Body#SpriteRenderer",
                "defaultRotationRecoil": [[0, 0, 0], [0, 0, 0]]}}],
       "children": [
         {"name": "Body", "components": [{"type": "SpriteRenderer"}, {"type": "Animator", "controller": "anim/look.json"}]},
         {"name": "Gun", "components": [{"type": "SpriteRenderer"}, {"type": "Animator", "controller": "anim/gun.json"}],
          "children": [{"name": "Muzzle0", "position": [0, 0.5, 0]},
                       {"name": "Muzzle1", "position": [0.25, 0.5, 0], "rotation": 15}]}]}]})";
    auto files = enemies_test::AnimFiles();
    files["templates/shot.json"] =
        R"({"version": 1, "root": {"name": "Shot", "components": [{"type": "BulletEnemy"}]}})";
    auto w = std::make_unique<TestWorld>(scene, nullptr, files, enemies_test::ExactSteps());
    EXPECT_TRUE(w->Loaded());
    return w;
}

int Shots(TestWorld& w) { return w.Log().Count("Attack : 5"); }

struct BandCase {
    float playerX;
    float shooterXAfter; // after one step of a quarter unit
    bool walk;
};

class KeepDistance : public ::testing::TestWithParam<BandCase> {};

// Farther than 5 it approaches, nearer than 4.8 it backs away, in between it stands.
TEST_P(KeepDistance, StandsOnlyInsideTheBand) {
    const BandCase c = GetParam();
    auto w = Range(c.playerX, 0, 100);
    w->Frame(kStep);
    EXPECT_EQ(w->Obj("/Shooter")->Position(), ew::Vec3(c.shooterXAfter, 0, 0));
    EXPECT_EQ(w->Get<ew::Animator>("/Shooter/Body")->GetBool("walk"), c.walk);
}

INSTANTIATE_TEST_SUITE_P(Distances, KeepDistance,
                         ::testing::Values(BandCase{5, 0, false}, BandCase{4.9f, 0, false},
                                           BandCase{5.0f - 0.2f, 0, false}, BandCase{4.7f, -0.25f, true},
                                           BandCase{5.1f, 0.25f, true}, BandCase{-5.5f, -0.25f, true},
                                           BandCase{0, 0, true} /* on the player: nowhere to back off to */));

// Placed outside the arena, or backing off against its edge, a shooter stays inside [-31, 31], where
// the player's bullets reach it.
TEST(Shooter, StaysInsideTheArena) {
    struct Case {
        float playerX, shooterX, expectedX;
    } cases[] = {{30, 40, 31}, {-28, -45, -31}, {29.5f, 31, 31}};
    for (const Case& c : cases) {
        auto w = Range(c.playerX, 0, 100);
        w->Obj("/Shooter")->SetPosition({c.shooterX, 0, 0});
        w->Frames(3, kStep);
        EXPECT_EQ(w->Obj("/Shooter")->Position(), ew::Vec3(c.expectedX, 0, 0)) << c.shooterX;
    }
}

// Within half the distance the aiming timer stops; backing away brings the player past 2.5 again
// after two steps and the aiming resumes.
TEST(Shooter, HoldsItsAimWhileThePlayerIsWithinHalfTheDistance) {
    auto w = Range(2, 0);
    w->Frame(kStep);
    EXPECT_EQ(w->Obj("/Shooter")->Position(), ew::Vec3(-0.25f, 0, 0));
    EXPECT_EQ(Read(*w, "/Shooter#ShootEnemy.rateWFS"), 0);
    w->Frame(kStep); // 2.5 away: still held
    EXPECT_EQ(Read(*w, "/Shooter#ShootEnemy.rateWFS"), 0);
    w->Frame(kStep);
    EXPECT_EQ(Read(*w, "/Shooter#ShootEnemy.rateWFS"), 0.25);
}

struct BurstCase {
    int countShoot;
    int shots;
};

class Burst : public ::testing::TestWithParam<BurstCase> {};

// Aiming 1 s, then shots 0.5 s apart (the first 0.5 s after the aiming): frame 7, 10, 13. A burst of
// CountShoot + 1 shots closes on the frame after its last shot, and the next burst's first shot
// comes after another 1 s of aiming (frame 15 after one shot, frame 21 after three).
TEST_P(Burst, FiresCountShootPlusOneShots) {
    const BurstCase c = GetParam();
    auto w = Range(5, c.countShoot);
    w->Frames(6, kStep);
    EXPECT_EQ(Shots(*w), 0);
    w->Frames(8, kStep);
    EXPECT_EQ(Shots(*w), c.shots);
    EXPECT_EQ(enemies_test::CountRoots(*w, "Shot"), c.shots);
    EXPECT_EQ(w->Obj("/Shooter")->Position(), ew::Vec3(0, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Counts, Burst, ::testing::Values(BurstCase{0, 1}, BurstCase{2, 3}));

// The bullets leave from muzzle 0 with its rotation, carrying the shooter's damage, range and speed;
// the kick tilts muzzle 0 by 10..20 degrees until the return, one frame after the timer started by
// the last shot's animation event has run below 0; both muzzles go back to rest.
TEST(Shooter, BulletsLeaveFromTheFirstMuzzleAndTheMuzzlesReturnToRest) {
    auto w = Range(5, 2);
    ew::GameObject* muzzle0 = w->Obj("/Shooter/Gun/Muzzle0");
    ew::GameObject* muzzle1 = w->Obj("/Shooter/Gun/Muzzle1");
    std::vector<ew::GameObject*> seen;
    for (int frame = 1; frame <= 13; ++frame) {
        float restAngle = muzzle0->Rotation();
        w->Frame(kStep);
        for (ew::GameObject* o : w->S().Roots()) {
            if (o->name != "Shot" || std::find(seen.begin(), seen.end(), o) != seen.end()) continue;
            seen.push_back(o);
            SCOPED_TRACE(frame);
            EXPECT_NEAR(o->Position().x, muzzle0->Position().x, 1e-5f);
            EXPECT_NEAR(o->Position().y, muzzle0->Position().y, 1e-5f);
            EXPECT_NEAR(o->Rotation(), restAngle, 1e-4f) << "the bullet left before the kick";
            auto* b = o->GetComponent<game::BulletEnemy>();
            EXPECT_EQ(b->damageAmount, 5);
            EXPECT_EQ(b->range, 2);
            EXPECT_EQ(b->speed, 4);
            if (seen.size() == 1) {
                // Aimed at the player on +x: muzzle 0 sits half a unit along it, at rest.
                EXPECT_NEAR(o->Position().x, 0.5f, 1e-5f);
                EXPECT_NEAR(o->Rotation(), -90, 1e-4f);
            }
        }
    }
    ASSERT_EQ(seen.size(), 3u);

    float kick = muzzle0->LocalEulerAngles().z;
    EXPECT_GE(kick, 10);
    EXPECT_LE(kick, 20);
    muzzle1->SetLocalEulerAngles({0, 0, 40});
    w->Frames(3, kStep); // the timer of 0.52 s runs below 0 on frame 16
    EXPECT_EQ(muzzle0->LocalEulerAngles().z, kick);
    w->Frame(kStep);
    EXPECT_EQ(muzzle0->LocalEulerAngles().z, 0);
    EXPECT_EQ(muzzle1->LocalEulerAngles().z, 15);
}

// A burst interrupted by the player coming within half the distance neither moves nor fires, and
// goes on where it stopped once the player is farther again.
TEST(Shooter, ABurstHeldByANearPlayerGoesOnWhereItStopped) {
    auto w = Range(5, 2);
    w->Frames(7, kStep);
    ASSERT_EQ(Shots(*w), 1);
    ew::GameObject* player = w->Obj("/Player");
    player->SetPosition({2, 0, 0});
    w->Frames(6, kStep);
    EXPECT_EQ(Shots(*w), 1);
    EXPECT_EQ(w->Obj("/Shooter")->Position(), ew::Vec3(0, 0, 0)) << "firing: no backing away";
    EXPECT_EQ(Read(*w, "/Shooter#ShootEnemy.isShooting"), true);
    player->SetPosition({5, 0, 0});
    w->Frames(3, kStep);
    EXPECT_EQ(Shots(*w), 2);
    w->Frames(3, kStep);
    EXPECT_EQ(Shots(*w), 3);
}

// ---------------------------------------------------------------- bullets in the physics world

// A bullet flying along +x through a crate and another enemy to the player: it passes the first
// two, hurts the player once and is gone; one flying the other way expires after its range.
TEST(EnemyBullet, HurtsOnlyThePlayerAndExpires) {
    TestWorld w(R"({"version": 1, "objects": [
      {"name": "Player", "tag": "Player", "position": [6, 0, 0], "components": [
        {"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.4},
        {"type": "Character", "curHealth": 100, "maxHealth": 100}]},
      {"name": "Crate", "tag": "Object", "position": [2, 0, 0], "components": [{"type": "BoxCollider2D"}]},
      {"name": "Other", "tag": "Enemy", "position": [4, 0, 0], "components": [
        {"type": "Rigidbody2D", "bodyType": "Kinematic"}, {"type": "CircleCollider2D", "radius": 0.4},
        {"type": "Enemy", "curHealth": 10}]}]})",
                nullptr, {{"templates/shot.json", R"({"version": 1, "root": {"name": "Shot", "components": [
                    {"type": "Rigidbody2D", "bodyType": "Kinematic"},
                    {"type": "CircleCollider2D", "isTrigger": true, "radius": 0.1}, {"type": "BulletEnemy"}]}})"}});
    ASSERT_TRUE(w.Loaded());
    ew::LoadContext ctx(&w.W(), "test");
    ew::Template shot = w.W().Assets().Load<ew::TemplateAsset>("templates/shot", ctx);
    ASSERT_TRUE(shot);
    auto fire = [&](float rotation, float range) {
        auto* b = w.W().Spawn(shot, {0, 0, 0}, rotation)->GetComponent<game::BulletEnemy>();
        b->speed = 10;
        b->damageAmount = 7;
        b->range = range;
        return b->gameObject().Ref();
    };
    ew::ObjRef toPlayer = fire(-90, 5);
    ew::ObjRef away = fire(90, 0.5f);
    for (int i = 0; i < 60 && toPlayer; ++i) w.Frame(1.0f / 60);
    EXPECT_FALSE(toPlayer) << "removed by the hit";
    EXPECT_EQ(w.Get<game::Character>("/Player")->curHealth, 93);
    EXPECT_EQ(w.Get<game::Enemy>("/Other")->curHealth, 10);
    EXPECT_NE(w.Obj("/Crate"), nullptr);
    w.Frames(30, 1.0f / 60);
    EXPECT_FALSE(away) << "expired after its range";
    EXPECT_EQ(w.Get<game::Character>("/Player")->curHealth, 93);
}

} // namespace
