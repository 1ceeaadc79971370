// The melee chaser: walking at the player, the strike reach, the strike cool-down and the facing.
// Frames of 0.25 s with one physics step each keep every timer exact.

#include "EnemyWorld.h"
#include "engine/render/Animation.h"
#include "player/Character.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using enemies_test::kStep;
using test::TestWorld;

namespace {

struct Chase {
    float playerX, playerY;
    float speed, distance, delayAttack;
};

// The player (health 100) and a chaser at the origin whose strikes deal 5.
std::unique_ptr<TestWorld> Arena(const Chase& c) {
    const std::string scene = R"({"version": 1, "objects": [
      {"name": "Player", "tag": "Player", "position": [)" +
                              std::to_string(c.playerX) + ", " + std::to_string(c.playerY) + R"(, 0],
       "components": [{"type": "Character", "curHealth": 100, "maxHealth": 100}]},
      {"name": "Chaser", "tag": "Enemy", "components": [
        {"type": "Enemy", "curHealth": 10},
        {"type": "OriginalEnemy", "damageAmount": 5, "objChar": "./Look", "speed": )" +
                              std::to_string(c.speed) + R"(, "distance": )" + std::to_string(c.distance) +
                              R"(, "delayAttack": )" + std::to_string(c.delayAttack) + R"(}],
       "children": [{"name": "Look", "components": [{"type": "SpriteRenderer"},
                                                   {"type": "Animator", "controller": "anim/look.json"}]}]}]})";
    auto w =
        std::make_unique<TestWorld>(scene, nullptr, enemies_test::AnimFiles(), enemies_test::ExactSteps());
    EXPECT_TRUE(w->Loaded());
    return w;
}

// The player's health after each of `frames` frames.
std::vector<float> HealthPerFrame(TestWorld& w, int frames) {
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
        w.Frame(kStep);
        out.push_back(w.Get<game::Character>("/Player")->curHealth);
    }
    return out;
}

// Exactly `distance` away is within reach: no step, "walk" false, and a strike each time the
// cool-down has run (0.5 s: the steps at 0.75 s, 1.25 s, 1.75 s).
TEST(Chaser, AtExactlyItsReachStandsAndStrikesOnTheCoolDown) {
    auto w = Arena({2, 0, 4, 2, 0.5f});
    std::vector<float> health = HealthPerFrame(*w, 7);
    EXPECT_EQ(health, (std::vector<float>{100, 100, 95, 95, 90, 90, 85}));
    EXPECT_EQ(w->Obj("/Chaser")->Position(), ew::Vec3(0, 0, 0));
    auto* anim = w->Get<ew::Animator>("/Chaser/Look");
    EXPECT_FALSE(anim->GetBool("walk"));
    EXPECT_EQ(anim->CurrentState(), "Attack") << "played at the strike of the last frame";
}

// The cool-down gathers while walking (up to just past delayAttack), so after a walk of 9 steps
// the chaser strikes on the step it arrives, and again delayAttack later.
TEST(Chaser, ArrivingAfterALongWalkStrikesAtOnce) {
    auto w = Arena({10, 0, 4, 1, 0.5f}); // one unit per step
    auto* anim = w->Get<ew::Animator>("/Chaser/Look");
    for (int step = 1; step <= 9; ++step) {
        w->Frame(kStep);
        EXPECT_EQ(w->Obj("/Chaser")->Position(), ew::Vec3(float(step), 0, 0));
        EXPECT_TRUE(anim->GetBool("walk"));
    }
    EXPECT_EQ(w->Get<game::Character>("/Player")->curHealth, 100);
    std::vector<float> health = HealthPerFrame(*w, 3);
    EXPECT_EQ(health, (std::vector<float>{95, 95, 90}));
    EXPECT_FALSE(anim->GetBool("walk"));
    EXPECT_EQ(w->Obj("/Chaser")->Position(), ew::Vec3(9, 0, 0));
}

// A step longer than the gap ends exactly on the player's point, never beyond.
TEST(Chaser, NeverStepsPastThePlayer) {
    auto w = Arena({1.5f, 2, 100, 0, 10});
    w->Frame(kStep);
    EXPECT_EQ(w->Obj("/Chaser")->Position(), ew::Vec3(1.5f, 2, 0));
    w->Frame(kStep);
    EXPECT_EQ(w->Obj("/Chaser")->Position(), ew::Vec3(1.5f, 2, 0));
}

// The look faces the player's side; straight above or below it keeps the side it had.
TEST(Chaser, FacesThePlayerAndKeepsItsSideWhenLevel) {
    auto w = Arena({-5, 0, 0, 1, 10}); // a chaser that does not move
    ew::GameObject* look = w->Obj("/Chaser/Look");
    ew::GameObject* player = w->Obj("/Player");
    w->Frame(kStep);
    EXPECT_EQ(look->LocalScale(), ew::Vec3(-1, 1, 1));
    player->SetPosition({0, 6, 0});
    w->Frame(kStep);
    EXPECT_EQ(look->LocalScale(), ew::Vec3(-1, 1, 1));
    player->SetPosition({0.5f, 6, 0});
    w->Frame(kStep);
    EXPECT_EQ(look->LocalScale(), ew::Vec3(1, 1, 1));
    player->SetPosition({0, -6, 0});
    w->Frame(kStep);
    EXPECT_EQ(look->LocalScale(), ew::Vec3(1, 1, 1));
}

} // namespace
