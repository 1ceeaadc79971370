// Enemy health, death and drops: the alive, spent and dead states, the death steps, the drop gate
// and draw, and content that leaves the drop list absent or empty.

#include "EnemyWorld.h"
#include "enemies/Enemy.h"
#include "enemies/Waves.h"
#include "engine/audio/AudioComponents.h"
#include "engine/core/Assets.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsComponents.h"
#include "flow/GameManager.h"
#include "player/Cam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using enemies_test::CountRoots;
using test::TestWorld;

namespace {

// The run controller with the wave spawner, the shaking camera, and one enemy with a sound object,
// a death effect and one pickup it may drop.
std::string Scene(const std::string& enemyFields) {
    return R"({"version": 1, "objects": [
      {"name": "Main Camera", "components": [{"type": "Camera"}, {"type": "Cam"}]},
      {"name": "Controller", "components": [{"type": "GameManager"}, {"type": "SpawnEnemy"}]},
      {"name": "Grunt", "tag": "Enemy", "position": [3, 4, 0], "components": [
        {"type": "Enemy", "score": 7, "shakeForce": 0.3, "shakeTimer": 0.5,
         "audioSourceGO": "templates/sound", "dieEffect": "templates/poof", )" +
           enemyFields + R"(}]}]})";
}

const std::map<std::string, std::string> kFiles = {
    {"templates/sound.json",
     R"({"version": 1, "root": {"name": "EnemySound", "components": [{"type": "AudioSource"}]}})"},
    {"templates/poof.json", R"({"version": 1, "root": {"name": "Poof"}})"},
    {"templates/pickup.json", R"({"version": 1, "root": {"name": "Pickup", "tag": "Item", "components": [
        {"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "isTrigger": true}]}})"}};

class EnemyDeath : public ::testing::Test {
protected:
    void Build(const std::string& enemyFields) {
        w = std::make_unique<TestWorld>(Scene(enemyFields), nullptr, kFiles, enemies_test::ExactSteps());
        ASSERT_TRUE(w->Loaded());
        // The run controller starts the run on its first frame; the enemy has had its first tick
        // by the end of the second.
        w->Frames(2, enemies_test::kStep);
        enemy = w->Get<game::Enemy>("/Grunt");
        gm = w->Get<game::GameManager>("/Controller");
        ASSERT_NE(enemy, nullptr);
        ASSERT_NE(gm, nullptr);
        poof = std::make_shared<ew::AudioClip>();
        w->W().Assets().Put("sounds/poof.wav", poof);
        gm->audioClips.poof = poof;
    }
    int Kills() { return gm->playingSystem.GVRSC.enemiesKillCount; }
    float LevelCur() { return w->Get<game::SpawnEnemy>("/Controller")->levelCur; }

    std::unique_ptr<TestWorld> w;
    game::Enemy* enemy = nullptr;
    game::GameManager* gm = nullptr;
    std::shared_ptr<ew::AudioClip> poof;
};

struct HitCase {
    float health;
    float firstHit;
    float healthAfter;
    float killingHit;
};

class HitsUntilDeath : public EnemyDeath, public ::testing::WithParamInterface<HitCase> {};

// A hit never kills on its own: it takes the health to or below 0, and the next hit of any amount
// (0 included) kills.
TEST_P(HitsUntilDeath, TheHitAfterTheHealthRanOutKills) {
    const HitCase c = GetParam();
    Build(R"("count": 0, "curHealth": )" + std::to_string(c.health));
    w->Log().Clear();
    enemy->GetDamage(c.firstHit);
    EXPECT_EQ(enemy->curHealth, c.healthAfter);
    EXPECT_EQ(w->Log().Count("health decrease : " + ew::FormatFloat(c.firstHit)), 1);
    EXPECT_FALSE(w->Log().Contains("Die"));
    w->Frame(enemies_test::kStep);
    ASSERT_EQ(w->Obj("/Grunt"), enemy->gameObject().Ref().Get()) << "a spent enemy stays";
    EXPECT_EQ(Kills(), 0);

    enemy->GetDamage(c.killingHit);
    EXPECT_EQ(w->Log().Count("Die"), 1);
    EXPECT_EQ(Kills(), 1);
    EXPECT_EQ(enemy->curHealth, c.healthAfter) << "the killing hit does not lower the health";
    w->Frame(enemies_test::kStep);
    EXPECT_EQ(w->Obj("/Grunt"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, HitsUntilDeath,
                         ::testing::Values(HitCase{10, 10, 0, 1}, HitCase{5, 30, -25, 0}));

TEST_F(EnemyDeath, StillAliveAboveZeroTakesAnotherDecrease) {
    Build(R"("count": 0, "curHealth": 0.5)");
    enemy->GetDamage(0.25f);
    enemy->GetDamage(0.25f);
    EXPECT_EQ(enemy->curHealth, 0);
    EXPECT_EQ(Kills(), 0);
    enemy->GetDamage(0);
    EXPECT_EQ(Kills(), 1);
}

TEST_F(EnemyDeath, AHealthThatIsNotANumberCountsAsSpent) {
    Build(R"("count": 0, "curHealth": 10)");
    enemy->curHealth = std::numeric_limits<float>::quiet_NaN();
    enemy->GetDamage(1);
    EXPECT_EQ(Kills(), 1);
}

// The death steps: kill count, the poof on the sound object that outlives the enemy by 2 s, the
// death effect where it died, the score, "Die", the camera shake, the wave's progress, removal.
TEST_F(EnemyDeath, DeathScoresShakesAdvancesTheWaveAndLeavesTheSoundBehind) {
    Build(R"("count": 0, "curHealth": 0)");
    ew::AudioSource* source = enemy->audioSource.Get();
    ASSERT_NE(source, nullptr);
    ew::GameObject* sound = &source->gameObject();
    EXPECT_EQ(sound->Position(), ew::Vec3(3, 4, 0));
    EXPECT_EQ(sound->Parent(), nullptr) << "a scene object of its own, not moved with the enemy";
    gm->playingSystem.score = 100;

    enemy->GetDamage(5);
    EXPECT_EQ(Kills(), 1);
    EXPECT_EQ(gm->playingSystem.score, 107);
    EXPECT_EQ(LevelCur(), 1);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->PlayingClip(), poof);
    ASSERT_EQ(CountRoots(*w, "Poof"), 1);
    EXPECT_EQ(w->Obj("/Poof")->Position(), ew::Vec3(3, 4, 0));
    auto* cam = w->Get<game::Cam>("/Main Camera");
    EXPECT_EQ(cam->shakeAmount, 0.3f);
    EXPECT_EQ(cam->shakeTimer, 0.5f);

    ew::ObjRef soundRef = sound->Ref();
    w->Frame(enemies_test::kStep);
    EXPECT_EQ(w->Obj("/Grunt"), nullptr);
    EXPECT_TRUE(soundRef) << "the death sound outlives the enemy";
    w->Frames(6, enemies_test::kStep); // 1.75 s after the death
    EXPECT_TRUE(soundRef);
    w->Frame(enemies_test::kStep); // 2 s
    EXPECT_FALSE(soundRef);
}

TEST_F(EnemyDeath, ARunningShakeIsLeftAlone) {
    Build(R"("count": 0, "curHealth": 0)");
    auto* cam = w->Get<game::Cam>("/Main Camera");
    cam->ShakeCamera(0.05f, 3);
    enemy->GetDamage(1);
    EXPECT_EQ(cam->shakeAmount, 0.05f);
    EXPECT_GT(cam->shakeTimer, 2.0f);
}

// Hits of one frame all land before the destruction: only the first finds the enemy spent.
TEST_F(EnemyDeath, TwoHitsOnASpentEnemyInOneFrameCountOneDeath) {
    Build(R"("count": 2, "IC": ["templates/pickup"], "curHealth": 0)");
    gm->playingSystem.score = 0;
    enemy->GetDamage(5);
    enemy->GetDamage(5);
    EXPECT_EQ(Kills(), 1);
    EXPECT_EQ(gm->playingSystem.score, 7);
    EXPECT_EQ(LevelCur(), 1);
    EXPECT_EQ(w->Log().Count("Die"), 1);
    EXPECT_EQ(CountRoots(*w, "Poof"), 1);
    EXPECT_LE(CountRoots(*w, "Pickup"), 1);
    EXPECT_EQ(enemy->Type()->FindField("isdie")->dump(enemy), true);
}

// Absent, empty and null drop lists are content the enemy survives: it still dies in full.
TEST_F(EnemyDeath, DropListsWithNothingToDropStillLetTheEnemyDie) {
    for (const char* ic : {R"("IC": null)", R"("IC": [])", R"("IC": [null])"}) {
        SCOPED_TRACE(ic);
        Build(std::string(R"("count": 1000, "curHealth": 0, )") + ic);
        enemies_test::Write(*w, "/Grunt#Enemy.isSpawning", 0);
        enemy->GetDamage(1);
        EXPECT_EQ(Kills(), 1);
        EXPECT_EQ(CountRoots(*w, "Pickup"), 0);
        EXPECT_EQ(LevelCur(), 1);
    }
}

// A dropped pickup appears at the corpse and jumps away with an impulse of at most 2.25 a side.
TEST_F(EnemyDeath, ADroppedPickupJumpsAwayFromTheCorpse) {
    Build(R"("count": 1000, "IC": ["templates/pickup"], "curHealth": 0)");
    enemies_test::Write(*w, "/Grunt#Enemy.isSpawning", 0);
    enemy->GetDamage(1);
    ew::GameObject* pickup = w->Obj("/Pickup");
    ASSERT_NE(pickup, nullptr);
    EXPECT_EQ(pickup->Position(), ew::Vec3(3, 4, 0));
    ew::Vec2 v = pickup->GetComponent<ew::Rigidbody2D>()->Velocity(); // mass 1: velocity = impulse
    EXPECT_LE(std::fabs(v.x), 2.25f);
    EXPECT_LE(std::fabs(v.y), 2.25f);
    EXPECT_GT(v.Length(), 0.0f);
}

// ---------------------------------------------------------------- drop chances

struct DropCase {
    int count;
    double chanceWhenOpen; // drop chance of an enemy whose gate drew 0
};

class DropChance : public ::testing::TestWithParam<DropCase> {};

// Many seeded deaths: the gate opens for about half of the enemies; a closed gate never drops; an
// open one drops with chance (count - 1) / count.
TEST_P(DropChance, FollowsTheGateAndTheDraw) {
    const DropCase c = GetParam();
    const std::string victim = R"({"version": 1, "root": {"name": "Victim", "tag": "Enemy", "components": [
        {"type": "Enemy", "curHealth": 0, "IC": ["templates/pickup"], "count": )" +
                               std::to_string(c.count) + "}]}}";
    std::map<std::string, std::string> files = kFiles;
    files["templates/victim.json"] = victim;
    TestWorld w(R"({"version": 1, "objects": []})", nullptr, files);
    w.W().random.Seed(static_cast<uint64_t>(1000 + c.count));
    ew::LoadContext ctx(&w.W(), "test");
    ew::Template t = w.W().Assets().Load<ew::TemplateAsset>("templates/victim", ctx);
    ASSERT_TRUE(t);

    constexpr int kEnemies = 4000;
    std::vector<game::Enemy*> enemies;
    for (int i = 0; i < kEnemies; ++i)
        enemies.push_back(w.W().Spawn(t, {0, 0, 0})->GetComponent<game::Enemy>());
    w.Frame(); // first ticks draw the gates

    int open = 0, openDrops = 0, closedDrops = 0;
    for (game::Enemy* e : enemies) {
        const bool gateOpen = e->Type()->FindField("isSpawning")->dump(e) == 0;
        size_t before = w.S().Roots().size();
        e->GetDamage(1);
        const bool dropped = w.S().Roots().size() > before;
        open += gateOpen;
        (gateOpen ? openDrops : closedDrops) += dropped;
    }
    EXPECT_NEAR(open / double(kEnemies), 0.5, 0.04);
    EXPECT_EQ(closedDrops, 0);
    EXPECT_NEAR(openDrops / double(open), c.chanceWhenOpen, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Counts, DropChance,
                         ::testing::Values(DropCase{0, 0.0}, DropCase{1, 0.0}, DropCase{2, 0.5},
                                           DropCase{4, 0.75}));

} // namespace
