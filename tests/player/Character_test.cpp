// The player's health: the selected row, the health bar, protection, the hit with its red flash and
// shake, and the end of the run on a hit taken at zero health.

#include "player/PlayField.h"

#include <gtest/gtest.h>

using playfield::PlayField;

namespace {

// Puts the Character component in a small loaded scene and separates what a hit does at once from
// what waits for a later frame. Each test builds its own PlayField, so no health, shake or flash
// carries over, and calls Start first because the selected row's health replaces the authored 50
// during those frames. GetDamage then changes health, colour and camera immediately, while the
// limits on health, the bar, the shield and the protection countdown move on in frames run by
// Steps or Frame.
const ew::Color kRed{1, 0, 0, 1};
const ew::Color kWhite{1, 1, 1, 1};

// Looks are reached by path, which also works for hidden ones: with Scout selected, Ranger and
// Tank are inactive.
ew::SpriteRenderer* Look(PlayField& f, const char* name) {
    return f.w.Get<ew::SpriteRenderer>(std::string("/Player/Look/") + name);
}

TEST(Character, HealthComesFromTheSelectedRow) {
    PlayField f; // Scout: 80
    f.Start();
    EXPECT_EQ(f.Char()->curHealth, 80);
    EXPECT_EQ(f.Char()->maxHealth, 80);
    // Read through the state dump because the field is private. Rows count from 0, so Ranger is 0
    // and Scout 1.
    EXPECT_EQ(playfield::Dumped(*f.Char(), "indexSr"), 1);
}

TEST(Character, AHitBelowZeroHoldsAtZeroAndTheNextHitEndsTheRun) {
    PlayField f;
    f.Start();
    game::Character* c = f.Char();
    c->curHealth = 10;
    // 10 - 25 leaves -15. What ends a run is the health a hit finds on arrival, so this one,
    // finding 10, does not.
    c->GetDamage(25);
    EXPECT_EQ(Look(f, "Scout")->color, kRed) << "the selected look flashes";
    EXPECT_EQ(Look(f, "Ranger")->color, kWhite);
    EXPECT_EQ(f.Camera()->shakeAmount, 0.08f);
    EXPECT_EQ(f.Camera()->shakeTimer, 0.08f);
    EXPECT_EQ(f.w.Log().Count("health decrease : 25"), 1);
    EXPECT_EQ(c->curHealth, -15) << "until the next frame tick";

    f.Steps(1);
    EXPECT_EQ(c->curHealth, 0);
    EXPECT_EQ(f.Image("Health")->FillAmount(), 0) << "the bar was drawn from -15 / 80";
    EXPECT_FALSE(f.Gm()->playingSystem.GVRSC.isCountingScoreLast) << "the player survives at zero";

    c->GetDamage(5);
    EXPECT_EQ(f.w.Log().Count("Die"), 1);
    EXPECT_TRUE(f.Gm()->playingSystem.GVRSC.isCountingScoreLast) << "GameOver started the tally";
    EXPECT_FALSE(c->Enabled()) << "GameOver stops the gameplay group";
    EXPECT_EQ(c->curHealth, 0) << "no damage is applied";
    EXPECT_EQ(f.w.Log().Count("health decrease : 5"), 0);
}

TEST(Character, ProtectionIgnoresEveryHitForExactlyItsTime) {
    PlayField f;
    f.Start();
    game::Character* c = f.Char();
    ew::GameObject* shield = f.w.Obj("/Player/Shield");
    c->protectionValue = 10;
    // Frames of 1/16 s: 160 of them are exactly 10 s of game time.
    const float dt = 1.0f / 16;
    for (int frame = 1; frame <= 160; ++frame) {
        f.w.Frame(dt);
        ASSERT_TRUE(shield->ActiveSelf()) << "frame " << frame;
        // After frame 159 there is 10 - 159 / 16 = 0.0625 s left, and frame 160 uses it up. No hit
        // is tried there, as it would count.
        if (frame < 160) {
            c->GetDamage(1);
            ASSERT_EQ(c->curHealth, 80) << "frame " << frame;
        }
    }
    EXPECT_EQ(c->protectionValue, 0);
    EXPECT_EQ(f.w.Log().Count("health decrease : 1"), 0);
    c->GetDamage(1);
    EXPECT_EQ(c->curHealth, 79) << "protection ran out after 10 s";
    f.w.Frame(dt);
    EXPECT_FALSE(shield->ActiveSelf());
    // The countdown rests at 0 and does not run on to -0.0625.
    EXPECT_EQ(c->protectionValue, 0);
}

TEST(Character, HealthAboveTheCeilingFallsBackAtTheNextFrameTick) {
    PlayField f;
    f.Start();
    f.Char()->curHealth = 500;
    f.Steps(1);
    EXPECT_EQ(f.Char()->curHealth, 80);
}

TEST(Character, TwoHitsApartRunTwoFlashesThatEachTurnWhiteAtTheirOwnEnd) {
    PlayField f;
    f.Start();
    game::Character* c = f.Char();
    ew::World& w = f.w.W();
    ew::SpriteRenderer* look = Look(f, "Scout");
    // Measuring from this baseline keeps other running routines out, so + 2 and + 1 stand for
    // flashes alone.
    const size_t before = w.RoutineCount();
    const float dt = 0.01f;

    double first = w.time.time;
    c->GetDamage(1);
    // The hits are 0.02 s apart, so the flashes end about 0.05 s and 0.07 s after the first hit.
    f.w.Frames(2, dt);
    double second = w.time.time;
    c->GetDamage(1);
    EXPECT_EQ(look->color, kRed);
    EXPECT_EQ(w.RoutineCount(), before + 2);

    while (w.RoutineCount() == before + 2) f.w.Frame(dt);
    // A routine goes on only when a frame runs, so its end may be off by up to one dt.
    EXPECT_NEAR(w.time.time - first, 0.05, dt + 1e-6) << "the first flash ends 0.05 s after its hit";
    EXPECT_EQ(look->color, kWhite) << "while the second flash still waits";
    EXPECT_EQ(w.RoutineCount(), before + 1);

    look->color = kRed; // a tint set meanwhile is replaced by the second flash's end
    while (w.RoutineCount() == before + 1) f.w.Frame(dt);
    EXPECT_NEAR(w.time.time - second, 0.05, dt + 1e-6);
    EXPECT_EQ(look->color, kWhite);
}

TEST(Character, AHitDuringAShakeLeavesTheShakeAlone) {
    PlayField f;
    f.Start();
    f.Camera()->ShakeCamera(0.5f, 0.3f);
    // The hit asks for its own shake of 0.08, which the camera turns down while 0.3 s are still to
    // run.
    f.Char()->GetDamage(10);
    EXPECT_EQ(f.Camera()->shakeAmount, 0.5f);
    EXPECT_EQ(f.Camera()->shakeTimer, 0.3f);
    EXPECT_EQ(f.Char()->curHealth, 70);
}

// The look list does not cover the selected row: the hit still counts, nothing flashes.
TEST(Character, ASelectedRowWithoutALookSkipsTheFlash) {
    playfield::Data d;
    d.characterShop = R"([{"name": "Ranger", "isBuy": true}, {"name": "Scout", "isBuy": true},
                          {"name": "Tank", "isBuy": true}, {"name": "Ghost", "maxHealth": 30, "isBuy": true}])";
    // Ghost is row 3, but the looks end at index 2, so there is no renderer to colour. Its health
    // goes from 30 to 20.
    d.selectedCharacter = "Ghost";
    PlayField f(d);
    f.Start();
    game::Character* c = f.Char();
    c->GetDamage(10);
    f.Steps(5);
    EXPECT_EQ(c->curHealth, 20);
    for (const char* look : {"Ranger", "Scout", "Tank"}) EXPECT_EQ(Look(f, look)->color, kWhite) << look;
}

} // namespace
