// A whole run, end to end without a screen: the bot plays three minutes of the play scene through
// its input, then the player falls to a hit and the game-over tally pays out once and saves, which
// `edgewave save show` reads back.

#include "AppRun.h"
#include "app/Autoplay.h"
#include "enemies/Waves.h"
#include "engine/core/Inspect.h"
#include "engine/ui/Input.h"
#include "flow/GameManager.h"

#include <nlohmann/json.hpp>

namespace {

using apptest::GameRun;

constexpr float kDelta = 1.0f / 60.0f;

game::GameManager& Manager(ew::World& w) {
    auto* gm = w.CurrentScene().FindObjectOfType<game::GameManager>();
    EXPECT_NE(gm, nullptr);
    return *gm;
}

std::vector<std::string> Errors(const ew::LogCapture& log) {
    std::vector<std::string> errors;
    for (const auto& l : log.Lines())
        if (l.level == ew::LogLevel::Error) errors.push_back(l.text);
    return errors;
}

TEST(Autoplay, ThreeMinutesClearWavesThenTheTallyPaysOnceAndSaves) {
    test::TempDir dir;
    const std::string data = (dir.Path() / "data").string();
    ew::LogCapture log;
    GameRun run(11, data);
    ASSERT_TRUE(run.Loaded());
    ew::World& w = run.W();
    // A player who has played before: the run starts from a save (none would log "File does not
    // exist"), the authored balances written by the save button.
    Manager(w).Save();

    app::Autoplay bot;
    for (int f = 0; f < 180 * 60; ++f) {
        bot.BeforeFrame(w);
        w.Frame(kDelta);
    }
    app::AutoplaySummary s = bot.Summary(w, {});
    EXPECT_GE(s.wavesCleared, 2) << app::FormatSummary(s);
    EXPECT_GE(s.kills, 6);
    EXPECT_GE(s.pickupsTaken, 1);
    EXPECT_GT(s.score, 0);
    EXPECT_FALSE(s.gameOver) << "the bot should survive three minutes of the opening waves";
    EXPECT_EQ(Errors(log), std::vector<std::string>{});
    // The stalls a long run can show: none here.
    EXPECT_GT(s.longestWave, 0);
    EXPECT_LT(s.longestWave, 120) << app::FormatSummary(s);
    EXPECT_LE(s.longestItemHoldOutOfReach, s.longestItemHold);
    EXPECT_LT(s.longestItemHoldOutOfReach, 1) << app::FormatSummary(s);
    EXPECT_NE(app::FormatSummary(s).find("longest open wave: "), std::string::npos);

    // The next hit ends the run: no health, no protection; the player stands still and waits for it.
    std::string error;
    ASSERT_TRUE(ew::SetField(w, "/Player#Character.curHealth", 0, error)) << error;
    ASSERT_TRUE(ew::SetField(w, "/Player#Character.protectionValue", 0, error)) << error;
    w.GetInput().ReleaseAll();

    game::GameManager& gm = Manager(w);
    const auto& gv = gm.playingSystem.GVRSC;
    int coinsBefore = -1, gemsBefore = -1;
    int frames = 0;
    for (; frames < 120 * 60 && !bot.RunOver(); ++frames) {
        w.Frame(kDelta);
        bot.Observe(w);
        if (gv.isCountingScoreLast && coinsBefore < 0) {
            coinsBefore = gm.dataManager->shopData.coin;
            gemsBefore = gm.dataManager->shopData.diamond;
        }
    }
    ASSERT_TRUE(bot.RunOver()) << "no game over within two minutes of standing still";
    ASSERT_GE(coinsBefore, 0);
    EXPECT_TRUE(log.Contains("Die"));

    // The tally turns each level reached into 50 coins and a gem, and pays them once.
    const int levels = gm.scriptedObject.levelManager->level + 1;
    EXPECT_EQ(gv.coinGet, 50 * levels);
    EXPECT_EQ(gv.diamondGet, levels);
    const int coins = coinsBefore + gv.coinGet, gems = gemsBefore + gv.diamondGet;
    for (int f = 0; f < 600; ++f) w.Frame(kDelta); // a closed tally stays closed
    EXPECT_EQ(gm.dataManager->shopData.coin, coins);
    EXPECT_EQ(gm.dataManager->shopData.diamond, gems);
    EXPECT_EQ(Errors(log), std::vector<std::string>{});

    apptest::CliRun show = apptest::Cli({"save", "show", "--data-dir", data});
    ASSERT_EQ(show.code, 0) << show.err;
    nlohmann::json save = nlohmann::json::parse(show.out);
    ASSERT_EQ(save["stats"].size(), 4u) << show.out;
    EXPECT_EQ(save["stats"][0], coins);                          // coin
    EXPECT_EQ(save["stats"][1], gm.dataManager->shopData.score); // best score
    EXPECT_EQ(save["stats"][2], gems);                           // diamond
    EXPECT_GE(gm.dataManager->shopData.score, gm.playingSystem.score);
}

TEST(Autoplay, PressesNothingDuringTheCountdown) {
    test::TempDir dir;
    GameRun run(3, (dir.Path() / "data").string());
    ASSERT_TRUE(run.Loaded());
    ew::World& w = run.W();
    int fed = 0;
    w.GetInput().onFeed = [&](const ew::InputCall&) { ++fed; };
    app::Autoplay bot;
    game::GameManager& gm = Manager(w);
    int countdownFrames = 0;
    for (int f = 0; f < 600; ++f) {
        bot.BeforeFrame(w);
        if (gm.playingSystem.isCount) {
            EXPECT_EQ(fed, 0) << "input during the countdown, frame " << f;
            ++countdownFrames;
        }
        w.Frame(kDelta);
    }
    EXPECT_GT(countdownFrames, 60);
    EXPECT_GT(fed, 0) << "the bot never played";
}

TEST(FrameCost, MedianAndNinetyNinthPercentileByNearestRank) {
    struct Case {
        std::vector<double> seconds;
        double median, p99;
    };
    std::vector<double> hundred;
    for (int i = 100; i >= 1; --i) hundred.push_back(i / 1000.0);
    const Case cases[] = {
        {{}, 0, 0},
        {{0.002}, 2, 2},
        {{0.003, 0.001, 0.002}, 2, 3},
        {hundred, 50, 99},
    };
    for (const Case& c : cases) {
        double median = -1, p99 = -1;
        app::FrameCostFigures(c.seconds, median, p99);
        EXPECT_NEAR(median, c.median, 1e-9) << c.seconds.size() << " costs";
        EXPECT_NEAR(p99, c.p99, 1e-9) << c.seconds.size() << " costs";
    }
}

} // namespace
