// Bombs and explosions: the fuse, the blast with its shake, the explosion's smoke and radius and
// its end after destTime.

#include "player/PlayField.h"
#include "weapons/Projectiles.h"

#include <gtest/gtest.h>

using playfield::PlayField;

namespace {

const std::map<std::string, std::string> kTemplates = {
    {"templates/bomb.json", R"({"version": 1, "root": {"name": "Bomb", "components": [
        {"type": "Bomb", "timeExplode": 0, "damageAmount": 8, "radius": 3, "destTime": 0.5,
         "Explode": "templates/blast", "shakeForce": 0.4, "shakeTimer": 0.25}]}})"},
    {"templates/blast.json", R"({"version": 1, "root": {"name": "Blast", "components": [
        {"type": "CircleCollider2D", "isTrigger": true, "radius": 1},
        {"type": "Explosion", "smokeExplosionEffect": "templates/smoke"}]}})"},
    {"templates/smoke.json", R"({"version": 1, "root": {"name": "Smoke"}})"}};

class BombTest : public ::testing::Test {
protected:
    void SetUp() override { f.Start(); }
    game::Bomb* Drop(float fuse) {
        ew::GameObject* bomb = f.Spawn("templates/bomb", {2, 3, 0});
        EXPECT_NE(bomb, nullptr);
        auto* b = bomb ? bomb->GetComponent<game::Bomb>() : nullptr;
        b->timeExplode = fuse;
        return b;
    }
    PlayField f{{}, {}, kTemplates};
};

TEST_F(BombTest, ASpentFuseBlastsAtTheFirstFrameTick) {
    Drop(0);
    f.Steps(1);
    EXPECT_EQ(f.Count("Bomb"), 0) << "gone at the end of the blast's frame";
    ASSERT_EQ(f.Count("Blast"), 1);
    ew::GameObject* blast = f.All("Blast")[0];
    EXPECT_EQ(blast->Position(), (ew::Vec3{2, 3, 0}));
    EXPECT_EQ(blast->Rotation(), 0);
    auto* e = blast->GetComponent<game::Explosion>();
    EXPECT_EQ(e->damageAmount, 8);
    EXPECT_EQ(e->radius, 3);
    EXPECT_EQ(f.Camera()->shakeAmount, 0.4f);
    EXPECT_EQ(f.Camera()->shakeTimer, 0.25f);

    // The explosion's first tick: one smoke where it stands, and its radius on the collider.
    f.Steps(1);
    ASSERT_EQ(f.Count("Smoke"), 1);
    EXPECT_EQ(f.All("Smoke")[0]->Position(), (ew::Vec3{2, 3, 0}));
    EXPECT_EQ(blast->GetComponent<ew::CircleCollider2D>()->Radius(), 3);
    f.Steps(10);
    EXPECT_EQ(f.Count("Smoke"), 1) << "the smoke is not the explosion's to remove";

    // destTime 0.5: gone half a second after the blast.
    f.Steps(12);
    EXPECT_EQ(f.Count("Blast"), 1);
    f.Steps(2);
    EXPECT_EQ(f.Count("Blast"), 0);
}

TEST_F(BombTest, TheFuseCountsDownInFrameTicksOfGameTime) {
    Drop(0.1f);
    f.Steps(3); // 0.04 s left
    f.w.W().time.timeScale = 0;
    f.Steps(20);
    EXPECT_EQ(f.Count("Blast"), 0) << "frozen while game time stands";
    f.w.W().time.timeScale = 1;
    f.Steps(1);
    EXPECT_EQ(f.Count("Blast"), 0);
    f.Steps(3); // the fuse is spent after two more frames; the blast is at the next frame tick
    EXPECT_EQ(f.Count("Blast"), 1);
    EXPECT_EQ(f.Count("Bomb"), 0);
}

TEST_F(BombTest, ABlastDuringAShakeLeavesTheShakeAlone) {
    f.Camera()->ShakeCamera(0.1f, 2);
    Drop(0);
    f.Steps(1);
    EXPECT_EQ(f.Count("Blast"), 1);
    EXPECT_EQ(f.Camera()->shakeAmount, 0.1f);
    EXPECT_GT(f.Camera()->shakeTimer, 1.9f);
}

} // namespace
