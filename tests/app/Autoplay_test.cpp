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

#include <optional>
#include <set>

namespace {

using apptest::GameRun;

// Simulated time per frame. Loops below write their bounds as seconds times 60, so 180 * 60 frames
// are three minutes of game time however fast the test itself runs.
constexpr float kDelta = 1.0f / 60.0f;

// Looks the manager up in the scene that is current now, so the reference belongs to that scene
// and must be fetched again after a scene change.
game::GameManager& Manager(ew::World& w) {
    auto* gm = w.CurrentScene().FindObjectOfType<game::GameManager>();
    EXPECT_NE(gm, nullptr);
    return *gm;
}

// Collects the texts of error lines only, so warnings do not fail a run. Callers compare the
// result with an empty vector instead of checking a count, which makes a failure print the
// messages themselves.
std::vector<std::string> Errors(const ew::LogCapture& log) {
    std::vector<std::string> errors;
    for (const auto& l : log.Lines())
        if (l.level == ew::LogLevel::Error) errors.push_back(l.text);
    return errors;
}

TEST(Autoplay, ThreeMinutesClearWavesThenTheTallyPaysOnceAndSaves) {
    test::TempDir dir;
    const std::string data = (dir.Path() / "data").string();
    // Declared before the run so that messages logged while the settings and the scene load are
    // within its lifetime too.
    ew::LogCapture log;
    GameRun run(11, data);
    ASSERT_TRUE(run.Loaded());
    ew::World& w = run.W();
    // A player who has played before: the run starts from a save (none would log "File does not
    // exist"), the authored balances written by the save button.
    Manager(w).Save();

    app::Autoplay bot;
    for (int f = 0; f < 180 * 60; ++f) {
        // The bot feeds its input before the frame that consumes it; the other way round each
        // decision would act one frame late.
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
    // Time spent holding an item out of reach is part of the time spent holding one, so it can
    // never be the larger figure.
    EXPECT_LE(s.longestItemHoldOutOfReach, s.longestItemHold);
    EXPECT_LT(s.longestItemHoldOutOfReach, 1) << app::FormatSummary(s);
    EXPECT_NE(app::FormatSummary(s).find("longest open wave: "), std::string::npos);

    // The next hit ends the run: no health, no protection; the player stands still and waits for it.
    std::string error;
    ASSERT_TRUE(ew::SetField(w, "/Player#Character.curHealth", 0, error)) << error;
    ASSERT_TRUE(ew::SetField(w, "/Player#Character.protectionValue", 0, error)) << error;
    // Lets go of whatever the bot still held. From here on only Observe is called, not
    // BeforeFrame, so nothing presses the keys again and the player stays put.
    w.GetInput().ReleaseAll();

    game::GameManager& gm = Manager(w);
    const auto& gv = gm.playingSystem.GVRSC;
    // -1 means not sampled yet; 0 would not do, since it is a balance a player can really have.
    int coinsBefore = -1, gemsBefore = -1;
    int frames = 0;
    for (; frames < 120 * 60 && !bot.RunOver(); ++frames) {
        w.Frame(kDelta);
        bot.Observe(w);
        // The balances are taken on the first frame the tally is seen counting, not before the
        // loop, so coins or gems gained while the player waits for the hit are not mistaken for
        // the tally's payment.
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
    // The level is counted from zero, hence the + 1 above: a run that ends at level 2 has reached
    // three levels and earns 150 coins and 3 gems.
    EXPECT_EQ(gv.coinGet, 50 * levels);
    EXPECT_EQ(gv.diamondGet, levels);
    const int coins = coinsBefore + gv.coinGet, gems = gemsBefore + gv.diamondGet;
    // Ten more seconds of frames give a tally that pays again the time to show it in the balances
    // checked next.
    for (int f = 0; f < 600; ++f) w.Frame(kDelta); // a closed tally stays closed
    EXPECT_EQ(gm.dataManager->shopData.coin, coins);
    EXPECT_EQ(gm.dataManager->shopData.diamond, gems);
    EXPECT_EQ(Errors(log), std::vector<std::string>{});

    // Reads the file back through the command line, so these checks cover what was written to the
    // data folder and not just what the running world holds in memory.
    apptest::CliRun show = apptest::Cli({"save", "show", "--data-dir", data});
    ASSERT_EQ(show.code, 0) << show.err;
    nlohmann::json save = nlohmann::json::parse(show.out);
    ASSERT_EQ(save["stats"].size(), 4u) << show.out;
    EXPECT_EQ(save["stats"][0], coins);                          // coin
    EXPECT_EQ(save["stats"][1], gm.dataManager->shopData.score); // best score
    EXPECT_EQ(save["stats"][2], gems);                           // diamond
    // The stored score is a best score, so it may exceed this run's score but never fall below it.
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
    // Ten seconds, long enough to sit through the countdown and still leave the bot time to play.
    for (int f = 0; f < 600; ++f) {
        bot.BeforeFrame(w);
        // Checked between the bot's turn and the frame: the bot's input for this frame has been
        // counted by now, while isCount is still the value the bot decided on. After Frame the
        // countdown could have ended and hidden a press made too early.
        if (gm.playingSystem.isCount) {
            EXPECT_EQ(fed, 0) << "input during the countdown, frame " << f;
            ++countdownFrames;
        }
        w.Frame(kDelta);
    }
    // Without these two checks the test would also pass if the countdown never ran or the bot
    // never pressed anything.
    EXPECT_GT(countdownFrames, 60);
    EXPECT_GT(fed, 0) << "the bot never played";
}

// The bot's decisions on small scenes of their own, the player at the middle of the arena.
using app::bot::Sight;
using ew::Vec2;

TEST(AutoplayDecisions, KeysWalkAlongTheSteeringAndNotForATrifle) {
    struct Case {
        Vec2 v;
        std::set<std::string> keys;
    };
    // The threshold applies to the raw components, not to a normalised direction: (0.1, 0.1)
    // normalised would be about 0.71 each way and press two keys. Positive y is up, so it maps to
    // w.
    const Case cases[] = {
        {{1, 0}, {"d"}},     {{-0.5f, 0.5f}, {"a", "w"}},
        {{0.3f, -1}, {"s"}}, // under 0.38 sideways: no a or d
        {{0.1f, 0.1f}, {}},  {{0, 0}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(app::bot::KeysToward(c.v), c.keys) << c.v.x << ", " << c.v.y;
}

TEST(AutoplayDecisions, PickupsDrawTheBotUnlessAnEnemyOutOfReachHoldsTheWaveUp) {
    struct Case {
        const char* what;
        Vec2 player;
        std::vector<Vec2> enemies, pickups;
        std::optional<Vec2> fetch; // the pickup chosen
        Vec2 pull;
        bool fetching;
    };
    // The chosen pickup and the pull are separate answers. In the third case (0, 5) is still the
    // pickup to fetch, but the pull goes to the enemy at (20, 0) and fetching is false. Walking to
    // a target pulls with 1.5, walking home with 1.
    const Case cases[] = {
        {"the nearest pickup", {0, 0}, {}, {{0, 7}, {5, 0}}, Vec2{5, 0}, {1.5f, 0}, true},
        {"an enemy beside the nearer one", {0, 0}, {{5, 1}}, {{5, 0}, {0, 7}}, Vec2{0, 7}, {0, 1.5f}, true},
        {"an enemy out of reach before the pickup",
         {0, 0},
         {{20, 0}},
         {{0, 5}},
         Vec2{0, 5},
         {1.5f, 0},
         false},
        {"a pickup within three units before the enemy",
         {0, 0},
         {{20, 0}},
         {{0, 2}},
         Vec2{0, 2},
         {0, 1.5f},
         true},
        {"an enemy in reach: the pickup", {0, 0}, {{8, 0}}, {{0, 5}}, Vec2{0, 5}, {0, 1.5f}, true},
        {"a pickup beyond the arena", {0, 0}, {}, {{32, 0}}, std::nullopt, {0, 0}, false},
        {"an enemy beyond the arena is not chased", {0, 0}, {{40, 0}}, {}, std::nullopt, {0, 0}, false},
        {"nothing, far from the middle: home", {20, 0}, {}, {}, std::nullopt, {-1, 0}, false},
        {"nothing, near the middle: stay", {5, 0}, {}, {}, std::nullopt, {0, 0}, false},
    };
    for (const Case& c : cases) {
        Sight s;
        s.player = c.player;
        s.enemies = c.enemies;
        s.pickups = c.pickups;
        // With a reach of 12 the enemies at 20 are out of reach and the one at 8 is within it,
        // which is what separates the cases above.
        s.reach = 12;
        const std::optional<Vec2> fetch = app::bot::PickupToFetch(s);
        EXPECT_EQ(fetch.has_value(), c.fetch.has_value()) << c.what;
        // A mismatch in presence is already reported above; this keeps an empty optional from
        // being dereferenced.
        if (fetch && c.fetch) {
            EXPECT_EQ(*fetch, *c.fetch) << c.what;
        }
        const app::bot::Pull pull = app::bot::ChoosePull(s, app::bot::NearestEnemy(s), fetch);
        EXPECT_NEAR(pull.force.x, c.pull.x, 1e-5f) << c.what;
        EXPECT_NEAR(pull.force.y, c.pull.y, 1e-5f) << c.what;
        EXPECT_EQ(pull.fetching, c.fetching) << c.what;
    }
}

TEST(AutoplayDecisions, OnlyBulletsAboutToPassCloseAreDodged) {
    struct Case {
        const char* what;
        Sight::Bullet bullet;
        bool dodged;
    };
    // Each bullet is a position, a direction and a speed. From (0, -5) at speed 10 it arrives in
    // half a second and is dodged; from (0, -20) it needs two seconds and is left alone.
    const Case cases[] = {
        {"straight at the player", {{0, -5}, {0, 1}, 10}, true},
        {"a unit wide", {{1, -5}, {0, 1}, 10}, true},
        {"two units wide", {{2, -5}, {0, 1}, 10}, false},
        {"already past", {{0, 5}, {0, 1}, 10}, false},
        {"more than a second away", {{0, -20}, {0, 1}, 10}, false},
    };
    for (const Case& c : cases) {
        Sight s;
        s.bullets = {c.bullet};
        Vec2 push;
        EXPECT_EQ(app::bot::DodgeBullets(s, push), c.dodged) << c.what;
        // A bullet heading straight for the player has no nearer side, yet the push must still be
        // a real one: left, just as for the bullet passing at x = 1.
        if (c.dodged) {
            // Sideways out of the lane, away from the bullet's line.
            EXPECT_LT(push.x, -1) << c.what;
            EXPECT_EQ(push.y, 0) << c.what;
        } else {
            EXPECT_EQ(push, Vec2{}) << c.what;
        }
    }
}

TEST(AutoplayDecisions, StoredItemsOnlyWhenTheyHelp) {
    struct Case {
        const char* what;
        float health, protection;
        int healthPacks, bombs, shields;
        int inBlast;
        bool bulletClose;
        const char* use;
    };
    // The rows fix the order of preference: healing, then the bomb, then the shield. The first row
    // offers all three with five enemies in the blast and still heals. The bomb needs four in the
    // blast. The shield needs low enough health (0.5 but not 0.7), none already on, and either two
    // enemies or a close bullet.
    const Case cases[] = {
        {"low health heals", 0.3f, 0, 1, 1, 1, 5, true, "m_Health"},
        {"low health, no pack: a crowd is bombed", 0.3f, 0, 0, 1, 1, 4, false, "Bomb"},
        {"a crowd is bombed at full health", 1.0f, 0, 1, 1, 1, 4, false, "Bomb"},
        {"three in the blast keep the bomb", 0.9f, 0, 0, 1, 1, 3, false, ""},
        {"hurt and pressed: the shield", 0.5f, 0, 0, 0, 1, 2, false, "Protection"},
        {"hurt and a bullet close: the shield", 0.5f, 0, 0, 0, 1, 0, true, "Protection"},
        {"a shield already on", 0.5f, 2, 0, 0, 1, 2, true, ""},
        {"healthy enough for no shield", 0.7f, 0, 0, 0, 1, 3, true, ""},
        {"hurt but alone", 0.5f, 0, 0, 0, 1, 1, false, ""},
        {"nothing stored", 0.1f, 0, 0, 0, 0, 6, true, ""},
    };
    for (const Case& c : cases) {
        Sight s;
        s.health = c.health;
        s.protection = c.protection;
        s.healthPacks = c.healthPacks;
        s.bombs = c.bombs;
        s.shields = c.shields;
        EXPECT_EQ(app::bot::StoredItemToUse(s, c.inBlast, c.bulletClose), c.use) << c.what;
    }
}

TEST(AutoplayDecisions, AimsClearOfThePlayerAndTapsASingleShotWeapon) {
    // The aim point lies 150 pixels from the player towards the enemy, whatever the enemy's
    // distance: straight up from (100, 100) gives y = 100 - 150 = -50. An enemy on the player
    // gives no direction, so the aim falls back to the right.
    EXPECT_EQ(app::bot::AimPoint({100, 100}, {100, 0}), (Vec2{100, -50}));
    EXPECT_EQ(app::bot::AimPoint({100, 100}, {100, 100}), (Vec2{250, 100})) << "an enemy on the player";
    struct Case {
        bool inReach, single, downBefore, down;
    };
    // Fed its own last answer, a single-shot weapon alternates between down and up, since it needs
    // a fresh press for every shot.
    const Case cases[] = {
        {true, false, true, true},   // a repeating weapon is held
        {true, true, true, false},   // a single-shot one is let go...
        {true, true, false, true},   // ...and pressed again
        {false, false, true, false}, // nothing in reach
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::bot::FireButtonDown(c.inReach, c.single, c.downBefore), c.down)
            << c.inReach << c.single << c.downBefore;
}

TEST(FrameCost, MedianAndNinetyNinthPercentileByNearestRank) {
    struct Case {
        std::vector<double> seconds;
        double median, p99;
    };
    std::vector<double> hundred;
    // Filled from the largest down, so the figures come out right only if the costs are put in
    // order first.
    for (int i = 100; i >= 1; --i) hundred.push_back(i / 1000.0);
    // Costs go in as seconds and come out as milliseconds. Nearest rank picks an existing cost and
    // does not interpolate: of three, the median is number ceil(1.5) = 2 and the 99th percentile
    // number ceil(2.97) = 3.
    const Case cases[] = {
        {{}, 0, 0},
        {{0.002}, 2, 2},
        {{0.003, 0.001, 0.002}, 2, 3},
        {hundred, 50, 99},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that an empty list really writes zeros.
        double median = -1, p99 = -1;
        app::FrameCostFigures(c.seconds, median, p99);
        EXPECT_NEAR(median, c.median, 1e-9) << c.seconds.size() << " costs";
        EXPECT_NEAR(p99, c.p99, 1e-9) << c.seconds.size() << " costs";
    }
}

} // namespace
