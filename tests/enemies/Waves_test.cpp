// Waves and difficulty: the steps of a cleared wave toward the floors and ceilings in 32-bit floats,
// the unlock table, the spawn points just outside the view, the phases of a wave and the level bar.

#include "EnemyWorld.h"
#include "enemies/Waves.h"
#include "engine/core/Format.h"
#include "engine/render/Render2D.h"
#include "engine/ui/UiComponents.h"
#include "flow/GameManager.h"
#include "support/InLanguage.h"
#include "support/LivePlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

using enemies_test::kStep;
using enemies_test::Read;
using test::TestWorld;

namespace {

// ---------------------------------------------------------------- the difficulty steps

// The level manager alone; its spawner is switched off so that only the test clears waves.
std::unique_ptr<TestWorld> Levels(const std::string& fields) {
    auto w = std::make_unique<TestWorld>(R"({"version": 1, "objects": [{"name": "Controller", "components": [
        {"type": "LevelManager", )" + fields +
                                         R"(},
        {"type": "SpawnEnemy", "enabled": false, "maxSpawnCount": 1}]}]})");
    EXPECT_TRUE(w->Loaded());
    return w;
}

struct Clear {
    float timeSpawn;     // right after IncreaseDifficulty
    float timeSpawnHeld; // after the next frame tick
    int curSpawnMax;
    int curSpawnMaxHeld;
};

// From 3.2 the interval falls by 0.8 in floats (2.4000001, 1.6000001, 0.80000013 are above the
// floor; the last is 0.8000001 in the game's seven-digit form), the fourth step lands near 0 and the
// frame tick holds it at 0.8; only then does each clear add 3 to the wave, up to 25 (24 + 3 is held
// back to 25).
TEST(Difficulty, SpawnIntervalFallsToItsFloorThenWavesGrowToTheirCeiling) {
    auto w = Levels(R"("en": {"timeSpawn": 3.2, "maxSpawn": 25, "curSpawnMax": 3})");
    auto* lm = w->Get<game::LevelManager>("/Controller");
    const std::vector<Clear> expected = {{2.4000001f, 2.4000001f, 3, 3},
                                         {1.6000001f, 1.6000001f, 3, 3},
                                         {0.80000013f, 0.80000013f, 3, 3},
                                         {1.1920929e-07f, 0.8f, 3, 3},
                                         {0.8f, 0.8f, 6, 6},
                                         {0.8f, 0.8f, 9, 9},
                                         {0.8f, 0.8f, 12, 12},
                                         {0.8f, 0.8f, 15, 15},
                                         {0.8f, 0.8f, 18, 18},
                                         {0.8f, 0.8f, 21, 21},
                                         {0.8f, 0.8f, 24, 24},
                                         {0.8f, 0.8f, 27, 25},
                                         {0.8f, 0.8f, 25, 25}};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("clear " + std::to_string(i + 1));
        lm->IncreaseDifficulty();
        EXPECT_EQ(lm->en.timeSpawn, expected[i].timeSpawn);
        EXPECT_EQ(lm->en.curSpawnMax, expected[i].curSpawnMax);
        w->Frame();
        EXPECT_EQ(lm->en.timeSpawn, expected[i].timeSpawnHeld);
        EXPECT_EQ(lm->en.curSpawnMax, expected[i].curSpawnMaxHeld);
        EXPECT_EQ(lm->level, static_cast<int>(i) + 1);
        if (i == 2) {
            EXPECT_EQ(ew::FormatFloat(lm->en.timeSpawn), "0.8000001");
        }
    }
}

// 10 falls by 0.2 per clear: 5.000005 after 25 clears is still above the floor, the 26th takes it
// to 4.800005 and the frame tick to 5, where it stays. The batch grows by one up to its ceiling.
TEST(Difficulty, ItemIntervalReachesItsFloorOnThe26thClear) {
    auto w = Levels(R"("iN": {"itemSpawnTime": 10, "maxItemSpawn": 4, "countItemSpawn": 1})");
    auto* lm = w->Get<game::LevelManager>("/Controller");
    for (int i = 1; i <= 25; ++i) {
        lm->IncreaseDifficulty();
        w->Frame();
        EXPECT_EQ(lm->iN.countItemSpawn, std::min(1 + i, 4));
    }
    EXPECT_EQ(lm->iN.itemSpawnTime, 5.000005f);
    lm->IncreaseDifficulty();
    EXPECT_EQ(lm->iN.itemSpawnTime, 4.800005f);
    w->Frame();
    EXPECT_EQ(lm->iN.itemSpawnTime, 5);
    lm->IncreaseDifficulty();
    w->Frame();
    EXPECT_EQ(lm->iN.itemSpawnTime, 5);
}

// Values authored past their floor or ceiling are held from the first frame tick on.
TEST(Difficulty, AuthoredValuesPastTheirLimitsAreHeldAtOnce) {
    auto w = Levels(R"("en": {"timeSpawn": 0.3, "maxSpawn": 10, "curSpawnMax": 12},
                       "iN": {"itemSpawnTime": 2, "maxItemSpawn": 3, "countItemSpawn": 7})");
    w->Frame();
    auto* lm = w->Get<game::LevelManager>("/Controller");
    EXPECT_EQ(lm->en.timeSpawn, 0.8f);
    EXPECT_EQ(lm->en.curSpawnMax, 10);
    EXPECT_EQ(lm->iN.itemSpawnTime, 5);
    EXPECT_EQ(lm->iN.countItemSpawn, 3);
}

// Thresholds (2, 5) with rows (1, 3): levels 0 and 1 keep the authored count, from level 2 rows
// 0..1 spawn, from level 5 rows 0..3.
TEST(Difficulty, TheUnlockTableRaisesTheEligibleRows) {
    auto w = Levels(R"("levelEnemySpawn": [2, 5], "maxCountSpawn": [1, 3])");
    auto* lm = w->Get<game::LevelManager>("/Controller");
    auto* spawner = w->Get<game::SpawnEnemy>("/Controller");
    const std::vector<int> countAtLevel = {1, 1, 2, 2, 2, 4, 4};
    EXPECT_EQ(spawner->maxSpawnCount, countAtLevel[0]);
    for (int level = 1; level < static_cast<int>(countAtLevel.size()); ++level) {
        lm->IncreaseDifficulty();
        EXPECT_EQ(lm->level, level);
        EXPECT_EQ(spawner->maxSpawnCount, countAtLevel[level]) << "at level " << level;
    }
}

// ---------------------------------------------------------------- the spawner

// A camera at the origin seeing 32 x 18 units, the spawner with its level manager, and a table of
// three enemy rows that spawn objects named FoeA, FoeB and FoeC.
std::unique_ptr<TestWorld> Waves(const std::string& en, int maxSpawnCount = 1) {
    std::map<std::string, std::string> files;
    for (const char* row : {"FoeA", "FoeB", "FoeC"})
        files["templates/" + std::string(row) + ".json"] =
            std::string(R"({"version": 1, "root": {"name": ")") + row + R"(", "tag": "Enemy"}})";
    auto w = std::make_unique<TestWorld>(
        R"({"version": 1, "objects": [
          {"name": "Main Camera", "components": [{"type": "Camera", "orthographicSize": 9}]},
          {"name": "Controller", "components": [
            {"type": "LevelManager", "en": )" +
            en + R"(},
            {"type": "SpawnEnemy", "maxSpawnCount": )" +
            std::to_string(maxSpawnCount) +
            R"(, "ESO": [{"ObjENM": "templates/FoeA"}, {"ObjENM": "templates/FoeB"}, {"ObjENM": "templates/FoeC"}]}]}]})",
        nullptr, files, enemies_test::ExactSteps());
    EXPECT_TRUE(w->Loaded());
    return w;
}

std::vector<ew::GameObject*> Foes(TestWorld& w) {
    std::vector<ew::GameObject*> out;
    for (ew::GameObject* o : w.S().FindAllWithTag("Enemy"))
        if (!o->PendingDestroy()) out.push_back(o);
    return out;
}

void KillAll(TestWorld& w) {
    for (ew::GameObject* o : Foes(w)) w.W().Destroy(o);
}

// With frames of 0.25 s the timer lands exactly on a timeSpawn of 1 on frame 4. A spawn needs the
// timer above timeSpawn and the timer used to grow only below it, so the wave stopped there for
// good; it now grows on and the enemy comes on frame 6, and every 6 frames after.
TEST(Spawner, ATimerLandingExactlyOnTheIntervalStillPlaces) {
    auto w = Waves(R"({"timeSpawn": 1, "curSpawnMax": 3})");
    std::vector<int> placedOn;
    for (int frame = 1; frame <= 30; ++frame) {
        size_t before = Foes(*w).size();
        w->Frame(kStep);
        if (frame == 4) {
            EXPECT_EQ(Read(*w, "/Controller#SpawnEnemy.rate"), 1);
        }
        if (Foes(*w).size() > before) placedOn.push_back(frame);
    }
    EXPECT_EQ(placedOn, (std::vector<int>{6, 12, 18}));
    EXPECT_EQ(Read(*w, "/Controller#SpawnEnemy.curSpawn"), 3);
}

// Enemies killed as soon as they enter: the wave still places all three, and is cleared only
// timeSpawn after the last placement (frame 18 + 1 s = frame 22, cleared on 23).
TEST(Spawner, AWaveEndsNoSoonerThanTimeSpawnAfterItsLastPlacement) {
    auto w = Waves(R"({"timeSpawn": 1, "curSpawnMax": 3})");
    auto* lm = w->Get<game::LevelManager>("/Controller");
    int placed = 0;
    for (int frame = 1; frame <= 22; ++frame) {
        w->Frame(kStep);
        placed += static_cast<int>(Foes(*w).size());
        KillAll(*w);
        EXPECT_EQ(lm->level, 0) << "frame " << frame;
    }
    EXPECT_EQ(placed, 3);
    w->Frame(kStep);
    EXPECT_EQ(lm->level, 1);
    EXPECT_EQ(Read(*w, "/Controller#SpawnEnemy.curSpawn"), 0);
    EXPECT_EQ(Read(*w, "/Controller#SpawnEnemy.rate"), 0);
}

// A wave with an enemy left is not cleared however long it lasts; it is once the enemy is gone.
TEST(Spawner, AnEnemyLeftKeepsTheWaveOpen) {
    auto w = Waves(R"({"timeSpawn": 1, "curSpawnMax": 1})");
    auto* lm = w->Get<game::LevelManager>("/Controller");
    w->Frames(40, kStep);
    ASSERT_EQ(Foes(*w).size(), 1u);
    EXPECT_EQ(lm->level, 0);
    KillAll(*w);
    w->Frame(kStep); // the enemy goes at the end of this frame, still counted as left in it
    EXPECT_EQ(lm->level, 0);
    w->Frame(kStep);
    EXPECT_EQ(lm->level, 1);
}

bool Near(float a, float b) { return std::fabs(a - b) < 1e-4f; }

// The first enemy of a run enters from the right; every spawn lies 4 % of the view outside one of
// its edges, away from the corners; only the eligible rows of the table spawn.
TEST(Spawner, EnemiesEnterJustOutsideTheEdgesOfTheView) {
    auto w = Waves(R"({"timeSpawn": 0.8, "curSpawnMax": 60, "maxSpawn": 60})", 2); // one per second
    auto* cam = ew::Camera::Main(w->S());
    ASSERT_NE(cam, nullptr);
    const ew::Vec3 lowLeft = cam->ViewportToWorldPoint({-0.04f, -0.04f, 0});
    const ew::Vec3 upRight = cam->ViewportToWorldPoint({1.04f, 1.04f, 0});
    const ew::Vec3 inLow = cam->ViewportToWorldPoint({0.1f, 0.1f, 0});
    const ew::Vec3 inHigh = cam->ViewportToWorldPoint({0.9f, 0.9f, 0});
    std::set<std::string> rows;
    std::set<int> edges;
    std::set<ew::GameObject*> seen;
    for (int frame = 0; frame < 320; ++frame) {
        w->Frame(kStep);
        for (ew::GameObject* o : Foes(*w)) {
            if (!seen.insert(o).second) continue;
            rows.insert(o->name);
            const ew::Vec3 p = o->Position();
            EXPECT_EQ(p.z, 0);
            int edge = Near(p.x, upRight.x)   ? 0
                       : Near(p.x, lowLeft.x) ? 1
                       : Near(p.y, lowLeft.y) ? 2
                       : Near(p.y, upRight.y) ? 3
                                              : -1;
            ASSERT_NE(edge, -1) << p.x << ", " << p.y;
            if (seen.size() == 1) {
                EXPECT_EQ(edge, 0) << "the first enemy comes from the right";
            }
            const float along = edge < 2 ? p.y : p.x;
            EXPECT_GE(along, (edge < 2 ? inLow.y : inLow.x) - 1e-4f);
            EXPECT_LE(along, (edge < 2 ? inHigh.y : inHigh.x) + 1e-4f);
            edges.insert(edge);
        }
    }
    EXPECT_EQ(seen.size(), 60u);
    EXPECT_EQ(rows, (std::set<std::string>{"FoeA", "FoeB"}));
    EXPECT_EQ(edges, (std::set<int>{0, 1, 2, 3}));
    EXPECT_NEAR(upRight.x, 17.28f, 1e-4f);
    EXPECT_NEAR(upRight.y, 9.72f, 1e-4f);
}

// The edge of the next spawn is a saved and scriptable field: one outside 0 to 3 places at the top
// edge, as the item spawner does, instead of reading beyond the four edge points.
TEST(Spawner, AnEdgeOutsideTheFourIsTheTop) {
    for (int edge : {4, 7, -1}) {
        auto w = Waves(R"({"timeSpawn": 0.2, "curSpawnMax": 1})");
        enemies_test::Write(*w, "/Controller#SpawnEnemy.randomPosition", edge);
        const ew::Vec3 top = ew::Camera::Main(w->S())->ViewportToWorldPoint({0.5f, 1.04f, 0});
        for (int frame = 0; frame < 8 && Foes(*w).empty(); ++frame) w->Frame(kStep);
        ASSERT_EQ(Foes(*w).size(), 1u) << edge;
        EXPECT_TRUE(Near(Foes(*w)[0]->Position().y, top.y)) << edge << ": " << Foes(*w)[0]->Position().y;
    }
}

// ---------------------------------------------------------------- the level bar and caption

// The bar shows the wave's kills out of its size: 3 of 6 is one half; a wave of no size shows an
// empty bar rather than a division by zero (which a filled image would show full); clearing the
// wave empties it and raises the caption from "Level 1" to "Level 2".
TEST(LevelBar, ShowsKillsOutOfTheWaveAndTheCaptionFollowsTheLevel) {
    TestWorld w(R"({"version": 1, "objects": [
      {"name": "Main Camera", "components": [{"type": "Camera"}]},
      {"name": "Bar", "components": [{"type": "Image", "fillMethod": "Horizontal"}]},
      {"name": "Caption", "components": [{"type": "Text"}]},
      {"name": "Controller", "components": [
        {"type": "GameManager", "playingSystem": {"levelUI": "/Caption#Text", "fillLevel": "/Bar#Image"}},
        {"type": "LevelManager", "en": {"timeSpawn": 1, "curSpawnMax": 6}},
        {"type": "SpawnEnemy"}]}]})",
                nullptr, {}, enemies_test::ExactSteps());
    ASSERT_TRUE(w.Loaded());
    w.Frames(2, kStep);
    auto* bar = w.Get<ew::Image>("/Bar");
    auto* caption = w.Get<ew::Text>("/Caption");
    auto* spawner = w.Get<game::SpawnEnemy>("/Controller");
    auto* lm = w.Get<game::LevelManager>("/Controller");
    EXPECT_EQ(caption->text, "Level 1");
    EXPECT_EQ(bar->FillAmount(), 0);

    spawner->levelCur = 3;
    w.Frame(kStep);
    EXPECT_EQ(bar->FillAmount(), 0.5f);

    lm->en.curSpawnMax = 0;
    w.Frame(kStep);
    EXPECT_EQ(bar->FillAmount(), 0);

    // With no enemies and a wave of no size the next clear comes as soon as the timer allows.
    for (int i = 0; i < 8 && lm->level == 0; ++i) w.Frame(kStep);
    ASSERT_EQ(lm->level, 1);
    EXPECT_EQ(spawner->levelCur, 0);
    EXPECT_EQ(bar->FillAmount(), 0);
    w.Frame(kStep);
    EXPECT_EQ(caption->text, "Level 2");
    test::InLanguage language("es");
    ASSERT_TRUE(language.ok);
    EXPECT_EQ(caption->Shown(), "Nivel 2") << "English in the field, the player's language drawn";
}

} // namespace

namespace {

// In a tall window the play camera sees as far across as in a 16:9 one, and the waves still enter
// just outside the edges of what it sees.
TEST(Spawner, ATallWindowSeesTheWholeWidthAndEnemiesStillEnterJustOutsideIt) {
    test::LivePlay p;
    p.Shield();
    p.w->W().screenSize = {600, 740};
    const ew::Camera* cam = ew::Camera::Main(p.w->S());
    ASSERT_NE(cam, nullptr);
    const float across =
        cam->ViewportToWorldPoint({1, 0.5f, 0}).x - cam->ViewportToWorldPoint({0, 0.5f, 0}).x;
    EXPECT_GE(across, 13.0f * 1280 / 720 - 1e-3f) << "as wide as the 16:9 view of 13 units' height";

    p.Spawners(true);
    std::set<ew::GameObject*> seen;
    for (int step = 0; step < 1500 && seen.size() < 6; ++step) {
        p.Steps(1);
        for (ew::GameObject* o : p.w->S().FindAllWithTag("Enemy")) {
            if (!seen.insert(o).second) continue;
            const ew::Vec3 v = cam->WorldToViewportPoint(o->Position());
            const bool outside = v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1;
            const bool near = v.x > -0.1f && v.x < 1.1f && v.y > -0.1f && v.y < 1.1f;
            EXPECT_TRUE(outside && near) << o->name << " entered at viewport (" << v.x << ", " << v.y << ")";
        }
    }
    EXPECT_GE(seen.size(), 3u) << "the waves came in";
}

} // namespace
