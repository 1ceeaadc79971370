// The game-over recap on the game's own play scene: the screen names the kind of enemy whose hit
// ended the run, shown at once with the tally, which runs as before.

#include "support/LivePlay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test::LivePlay;

std::string RecapText(LivePlay& p) {
    const ew::Text* recap = p.gm->playingSystem.GVRSC.recapText.Get();
    EXPECT_NE(recap, nullptr) << "the game-over screen has its recap label";
    return recap ? recap->text : "";
}

struct Ending {
    const char* enemy; ///< template under templates/enemies
    ew::Vec2 at;       ///< from the player
    const char* recap;
};

class Recap : public ::testing::TestWithParam<Ending> {};

TEST_P(Recap, NamesTheEnemyWhoseHitEndedTheRun) {
    const Ending c = GetParam();
    LivePlay p;
    p.PlacePlayer({0, 0});
    EXPECT_EQ(RecapText(p), "") << "nothing to tell during the run";
    p.Health().curHealth = 0; // the next hit ends the run
    ASSERT_NE(p.Spawn(std::string("templates/enemies/") + c.enemy, c.at), nullptr);
    const auto& gv = p.gm->playingSystem.GVRSC;
    for (int step = 0; step < 500 && !gv.isCountingScoreLast; ++step) p.Steps(1);
    ASSERT_TRUE(gv.isCountingScoreLast) << "the run did not end";
    // On the very frame the tally starts, beside it on the game-over screen.
    EXPECT_EQ(RecapText(p), c.recap);
    const ew::Text* recap = gv.recapText.Get();
    EXPECT_TRUE(recap && recap->gameObject().ActiveInHierarchy());
    EXPECT_EQ(gv.scoreCount, 0) << "the tally has only begun";

    // Further hits while the tally runs change nothing of it.
    for (int step = 0; step < 300 && gv.isCountingScoreLast; ++step) p.Steps(1);
    EXPECT_FALSE(gv.isCountingScoreLast) << "the tally closes as before";
    EXPECT_EQ(RecapText(p), c.recap);
}

INSTANTIATE_TEST_SUITE_P(Enemies, Recap,
                         ::testing::Values(Ending{"grunt", {1.2f, 0}, "Last hit: Grunt"},
                                           Ending{"gunner", {0, 6}, "Last hit: Gunner"}),
                         [](const auto& c) { return std::string(c.param.enemy); });

TEST(Recap, ARunEndedByNoEnemyTellsNothing) {
    LivePlay p;
    p.gm->ChangeUI("GameOver");
    p.Steps(1);
    EXPECT_TRUE(p.gm->playingSystem.GVRSC.isCountingScoreLast);
    EXPECT_EQ(RecapText(p), "");
}

} // namespace
