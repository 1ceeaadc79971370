// A run of the play scene through GameManager: the start, the countdown, pause and resume, the shop,
// game over with its tally, replay and quit, the rewarded ad, and the gameplay group.

#include "FlowWorld.h"

#include "enemies/Enemy.h"
#include "enemies/OriginalEnemy.h"
#include "enemies/ShootEnemy.h"
#include "enemies/Waves.h"
#include "engine/ui/Input.h"
#include "items/Spawning.h"
#include "player/Cam.h"
#include "player/Character.h"
#include "player/CharacterSelect.h"
#include "player/Movement.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponSelect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using namespace flowtest;
using game::GameManager;

namespace {

// A sixteenth of a second: exact in binary, so the countdown and the level bar land on whole frames.
constexpr float kDt = 0.0625f;

// The two values go into the scene's JSON before the world is built from it, so they are in place
// from the first frame. With 0 and 0 the run starts on that first frame, which is how the tests
// that don't care about the countdown skip it.
json SceneWithCountdown(int maxCount, float maxRate) {
    json scene = BaseScene();
    GmJson(scene)["playingSystem"]["maxCount"] = maxCount;
    GmJson(scene)["playingSystem"]["maxRate"] = maxRate;
    return scene;
}

// Not the opposite of GroupDisabled: each of the two asks for both components to agree, so a group
// switched only halfway fails both checks.
bool GroupEnabled(FlowWorld& f) {
    return f.w.Get<game::Movement>("/Player")->Enabled() && f.w.Get<game::Character>("/Player")->Enabled();
}
bool GroupDisabled(FlowWorld& f) {
    return !f.w.Get<game::Movement>("/Player")->Enabled() && !f.w.Get<game::Character>("/Player")->Enabled();
}

// ---------------------------------------------------------------- start and countdown

TEST(RunStart, FirstFrameShowsStartWithTheGroupOffAndTheSaveAlreadyRead) {
    // The save is written after the world is built but before its first frame, so the test also
    // fixes when it is read: during that frame, early enough for the labels drawn from it. The
    // first list is coin, score, diamond and real money, the second the item counts.
    FlowWorld f(SceneWithCountdown(2, 1));
    ASSERT_TRUE(f.w.Loaded());
    f.WriteSave({777, 40, 9, 3}, {4, 0, 1});
    f.w.Frame(kDt);

    EXPECT_EQ(f.Shown(), "Start");
    EXPECT_TRUE(GroupDisabled(f));
    const auto& shop = f.Data().shopData;
    EXPECT_EQ(shop.coin, 777);
    EXPECT_EQ(shop.score, 40);
    EXPECT_EQ(shop.diamond, 9);
    EXPECT_EQ(shop.realMoney, 3);
    EXPECT_EQ(shop.items[0].count, 4);
    // The labels of the first frame already show the save's values.
    EXPECT_EQ(f.Text(path::kShop + "Coin"), "000777");
    EXPECT_EQ(f.Text("/Canvas/Screens/Start/Count"), "1");
    EXPECT_FALSE(f.w.Log().Contains("File does not exist"));
}

// The 500 coins in the data must not survive the first frame: with no file to read, the balance
// becomes 0 instead of keeping what the data came with. The failed reads are logged as errors, and
// reading creates no file.
TEST(RunStart, WithoutASaveTheBalancesStartAtZero) {
    json data = BaseData();
    data["shopData"]["coin"] = 500;
    FlowWorld f(SceneWithCountdown(2, 1), data);
    f.w.Frame(kDt);
    EXPECT_EQ(f.Data().shopData.coin, 0);
    EXPECT_EQ(f.w.Log().Count("File does not exist", ew::LogLevel::Error), 3);
    EXPECT_FALSE(f.SaveExists());
}

// One row of the countdown table. A playFrame of 0 is also the value the test's loop starts from,
// so a row that never reaches play needs no separate flag.
struct CountdownCase {
    const char* name;
    int maxCount;
    float maxRate;
    float timeScale;
    std::vector<std::string> numbers; ///< the numbers shown while "Start" is up, in order
    int playFrame;                    ///< first frame that shows "Play"; 0: none within 60 frames
};

void PrintTo(const CountdownCase& c, std::ostream* os) { *os << c.name; }

class Countdown : public ::testing::TestWithParam<CountdownCase> {};

// Runs frame by frame until "Play" shows or 60 frames have passed, then compares what was seen
// with the row.
TEST_P(Countdown, ShowsEachNumberThenStartsTheRun) {
    const CountdownCase& c = GetParam();
    FlowWorld f(SceneWithCountdown(c.maxCount, c.maxRate));
    ASSERT_TRUE(f.w.Loaded());
    // Set before the first frame, so the frozen row gets no game time at all and its first number
    // stays up.
    f.w.W().time.timeScale = c.timeScale;

    std::vector<std::string> numbers;
    int playFrame = 0;
    for (int frame = 1; frame <= 60 && playFrame == 0; ++frame) {
        f.w.Frame(kDt);
        std::string n = f.Text("/Canvas/Screens/Start/Count");
        // On the frame that brings up "Play" the label is not recorded, so the list holds just
        // what a player could read on the start screen.
        if (f.Shown() == "Play") {
            playFrame = frame;
        } else {
            EXPECT_EQ(f.Shown(), "Start") << "frame " << frame;
            EXPECT_TRUE(GroupDisabled(f)) << "frame " << frame;
            // A number stays up for several frames, so only a change from the last recorded one is
            // added. A number that came back later would be listed again and fail the comparison.
            if (numbers.empty() || numbers.back() != n) numbers.push_back(n);
        }
    }
    EXPECT_EQ(numbers, c.numbers);
    EXPECT_EQ(playFrame, c.playFrame);
    // The frozen row ends here, since the checks below are about a run that has started.
    if (playFrame == 0) return;

    EXPECT_TRUE(GroupEnabled(f));
    EXPECT_TRUE(f.Music().IsPlaying());
    EXPECT_EQ(f.ClipOf(f.Music()), "sounds/music.ogg");
    // Starting the run must leave the time scale as it was found, not force it to a value of its
    // own.
    EXPECT_EQ(f.w.W().time.timeScale, c.timeScale);
    EXPECT_FALSE(f.Gm().playingSystem.isCount);
    // The label keeps its last number, and the countdown is not armed again.
    std::string last = f.Text("/Canvas/Screens/Start/Count");
    f.w.Frames(30, kDt);
    EXPECT_EQ(f.Text("/Canvas/Screens/Start/Count"), last);
    EXPECT_EQ(f.Shown(), "Play");
}

// With a maxRate of 0.25, one number brings play on frame 5 and three numbers bring it on frame
// 15, so a number costs five frames on average. With a maxRate of zero or less the first number is
// already passed within the first frame, so the list begins at "2". When maxCount is 0 as well,
// play is up before any number is recorded and the list is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, Countdown,
    ::testing::Values(
        // 0.25 s steps of four frames each: 1, 2 and 3, then the run starts after the last step.
        CountdownCase{"OneTwoThree", 2, 0.25f, 1, {"1", "2", "3"}, 15},
        CountdownCase{"MaxCountZeroShowsOneOnly", 0, 0.25f, 1, {"1"}, 5},
        CountdownCase{"BothZeroStartsOnTheFirstFrame", 0, 0, 1, {}, 1},
        // One step a frame: the run starts on frame maxCount + 1.
        CountdownCase{"MaxRateZeroStepsEveryFrame", 3, 0, 1, {"2", "3", "4"}, 4},
        CountdownCase{"NegativeMaxRateStepsEveryFrame", 1, -1, 1, {"2"}, 2},
        CountdownCase{"FrozenTimeHoldsTheCountdown", 1, 0.25f, 0, {"1"}, 0}),
    [](const auto& c) { return std::string(c.param.name); });

// What the run tells of its phase to those who only see its interface (the autoplay bot): the
// countdown, paused or not, then play, then the tally until it closes.
TEST(RunPhase, CountdownThenPlayThenTheTallyUntilItCloses) {
    FlowWorld f(SceneWithCountdown(2, 0.25f), BaseData());
    ASSERT_TRUE(f.w.Loaded());
    // Held as a const game::Run, so the phase is read through the interface alone, while the test
    // drives the controller through f.Gm().
    const game::Run& run = f.Gm();
    f.w.Frame(kDt);
    EXPECT_TRUE(run.CountingDown());
    f.Gm().ChangeUI("Pause");
    f.w.Frames(3, kDt);
    EXPECT_TRUE(run.CountingDown()) << "a paused countdown is still to run";
    f.Gm().ChangeUI("Resume");
    // The limit of 60 keeps a stuck countdown from hanging the test; the assertion after the loop
    // then reports it.
    for (int i = 0; i < 60 && f.Shown() != "Play"; ++i) {
        EXPECT_FALSE(run.Tallying());
        f.w.Frame(kDt);
    }
    ASSERT_EQ(f.Shown(), "Play");
    EXPECT_FALSE(run.CountingDown());
    EXPECT_FALSE(run.Tallying());

    f.Gm().ChangeUI("GameOver");
    // True straight after the call, with no frame in between, so an observer never sees a gap
    // between play and tally.
    EXPECT_TRUE(run.Tallying());
    int frames = 0;
    for (; frames < 2000 && run.Tallying(); ++frames) f.w.Frame(kDt);
    EXPECT_FALSE(run.Tallying()) << "the tally never closed";
    // Guards against a tally that closes almost at once and would still pass the check above.
    EXPECT_GT(frames, 10);
    EXPECT_FALSE(run.CountingDown());
    f.w.Frames(30, kDt);
    EXPECT_FALSE(run.Tallying()) << "a closed tally stays closed";
}

// ---------------------------------------------------------------- pause, resume, shop

class RunInPlay : public ::testing::Test {
protected:
    // The world is built here but no frame runs until SetUp. A derived fixture can therefore
    // replace SetUp and still write a save or set the level before the first frame reads them.
    explicit RunInPlay(bool withAds = false) : f(SceneWithCountdown(0, 0), BaseData(), withAds) {}
    void SetUp() override {
        ASSERT_TRUE(f.w.Loaded());
        f.w.Frames(3, kDt);
        ASSERT_EQ(f.Shown(), "Play");
    }
    FlowWorld f;
};

TEST_F(RunInPlay, PauseStopsTimeAndResumeContinuesTheSameMusic) {
    // Taken before the pause. Stopping and restarting the music would also leave it playing after
    // the resume, and only the unchanged play count tells the two apart.
    uint32_t plays = f.Music().PlayCount();
    f.Gm().ChangeUI("Pause");
    EXPECT_EQ(f.w.W().time.timeScale, 0);
    EXPECT_TRUE(f.Music().IsPaused());
    EXPECT_TRUE(GroupDisabled(f));
    EXPECT_EQ(f.Shown(), "Pause");
    // These frames pass with time stopped, so the resume is tested from a pause that has lasted
    // and not from one undone in the same frame.
    f.w.Frames(5, kDt);

    f.Gm().ChangeUI("Resume");
    EXPECT_EQ(f.w.W().time.timeScale, 1);
    EXPECT_TRUE(f.Music().IsPlaying());
    EXPECT_EQ(f.Music().PlayCount(), plays) << "resumed, not started again";
    EXPECT_EQ(f.ClipOf(f.Music()), "sounds/music.ogg");
    EXPECT_TRUE(GroupEnabled(f));
    EXPECT_EQ(f.Shown(), "Play");
}

// The shop is only a screen change: unlike the pause it leaves time, the music and the gameplay
// group as they are.
TEST_F(RunInPlay, ShopLeavesPlayRunningBehindIt) {
    f.Gm().ChangeUI("Shop");
    f.w.Frames(3, kDt);
    EXPECT_EQ(f.Shown(), "Shop");
    EXPECT_TRUE(GroupEnabled(f));
    EXPECT_TRUE(f.Music().IsPlaying());
    EXPECT_EQ(f.w.W().time.timeScale, 1);

    f.Gm().ChangeUIShop("Weapons");
    EXPECT_EQ(f.Shown(path::kShop + "Pages"), "Weapons");
    // Page names are matched by exact case. A name that matches no page leaves all of them hidden,
    // and the previous page does not stay up.
    f.Gm().ChangeUIShop("weapons");
    EXPECT_EQ(f.Shown(path::kShop + "Pages"), "");
}

TEST_F(RunInPlay, OtherWordsSelectTheScreenOfThatName) {
    f.Gm().ChangeUI("Start");
    EXPECT_EQ(f.Shown(), "Start");
    // An unknown name is not ignored: the screens are switched by comparing names, so none matches
    // and all end up hidden.
    f.Gm().ChangeUI("Nowhere");
    EXPECT_EQ(f.Shown(), "");
    EXPECT_TRUE(GroupEnabled(f)) << "a plain screen change leaves the group alone";
}

TEST(SelectUI, ShowsEveryScreenOfTheName) {
    json scene = SceneWithCountdown(0, 0);
    // Adds a second screen called "Pause" to the list that Shown() reads. The indexes follow the
    // object order in BaseScene(), so a change of that order must be carried over here.
    scene["objects"][4]["children"][0]["children"].push_back(Screen("Pause"));
    FlowWorld f(scene);
    f.w.Frame(kDt);
    f.Gm().ChangeUI("Pause");
    EXPECT_EQ(f.Shown(), "Pause Pause");
}

// ---------------------------------------------------------------- game over and the tally

class Tally : public RunInPlay {
protected:
    // Level 1, a run score of 40 and 3 kills, against a save of 100 coins, 2 gems, best 1000.
    Tally() {}
    // Does not call the base SetUp, because the save and the level have to be in place before the
    // first frame. The score and the kills are set only after play has begun, as a run would have
    // earned them.
    void SetUp() override {
        ASSERT_TRUE(f.w.Loaded());
        f.WriteSave({100, 1000, 2, 0});
        f.w.Get<game::LevelManager>(path::kGm)->level = 1;
        f.w.Frames(3, kDt);
        ASSERT_EQ(f.Shown(), "Play");
        f.Gm().playingSystem.score = 40;
        f.Gm().playingSystem.GVRSC.enemiesKillCount = 3;
    }
    GameManager::PlayingSystem::GVRScoreCounting& Gv() { return f.Gm().playingSystem.GVRSC; }
    bool ButtonsShown() { return f.w.Obj(path::kOver + "Buttons")->ActiveSelf(); }
    // True only when the medal and its name are both up.
    bool MedalShown() {
        return f.w.Obj(path::kOver + "Medal")->ActiveSelf() &&
               f.w.Obj(path::kOver + "MedalName")->ActiveSelf();
    }
};

// The whole tally takes 73 frames here: 3 for the score, 3 for the kills, 33 for each of the two
// bars and 1 for the close. The steps run strictly one after another, so a change to any of them
// shifts all the later checks.
TEST_F(Tally, CountsScoreThenKillsThenTwoSecondsPerLevelAndAwardsOnce) {
    f.Gm().ChangeUI("GameOver");
    EXPECT_FALSE(f.Music().IsPlaying());
    EXPECT_TRUE(f.Effects().IsPlaying());
    EXPECT_EQ(f.ClipOf(f.Effects()), "sounds/gameover.ogg");
    EXPECT_EQ(f.Shown(), "GameOver");
    EXPECT_TRUE(GroupDisabled(f));
    EXPECT_EQ(f.w.W().time.timeScale, 1);

    // Score by 15 a frame, then kills by 1 a frame.
    std::vector<std::string> score, kills;
    // The score goes 15, 30 and then 40, as the third step would reach 45 and is cut to the
    // target. Kills wait until the score has arrived, so the first one shows on frame 4.
    for (int i = 0; i < 6; ++i) {
        f.w.Frame(kDt);
        score.push_back(f.Text(path::kOver + "Score"));
        kills.push_back(f.Text(path::kOver + "Kills"));
        EXPECT_FALSE(ButtonsShown());
        EXPECT_FALSE(MedalShown());
    }
    EXPECT_EQ(score, (std::vector<std::string>{"000015", "000030", "000040", "000040", "000040", "000040"}));
    EXPECT_EQ(kills, (std::vector<std::string>{"0000", "0000", "0000", "0001", "0002", "0003"}));
    EXPECT_EQ(Gv().levelFloatCount, 0);

    // Each level bar fills in two seconds of game time (32 frames), then awards 50 coins and a gem.
    for (int bar = 1; bar <= 2; ++bar) {
        // 32 frames of 0.0625 s make 2 s, in which the bar gains 50, or 1.5625 a frame. That step
        // is exact in binary, so the bar can be compared with 50 without a tolerance. The full bar
        // stands for this frame, and the next one grants the award and empties it.
        f.w.Frames(32, kDt);
        EXPECT_EQ(Gv().levelFloatCount, 50) << "bar " << bar;
        EXPECT_EQ(Gv().levelCount, bar - 1);
        f.w.Frame(kDt);
        EXPECT_EQ(Gv().levelCount, bar);
        EXPECT_EQ(Gv().coinGet, 50 * bar);
        EXPECT_EQ(Gv().diamondGet, bar);
        EXPECT_EQ(Gv().levelFloatCount, 0);
        EXPECT_EQ(f.Data().shopData.coin, 100) << "the balances change only at the close";
        {
            int32_t saved = 0;
            ASSERT_NO_FATAL_FAILURE(f.ReadSavedCoins(saved));
            EXPECT_EQ(saved, 100);
        }
    }

    // The close: 50 x (level + 1) coins and level + 1 gems, saved at once.
    f.w.Frame(kDt);
    // Both bars, level + 1 of them, are done, so this frame closes the tally. The balances go from
    // 100 to 100 + 2 x 50 = 200 coins and from 2 to 4 gems, and the file holds the same values in
    // the order of WriteSave: index 0 is coins, index 2 gems.
    EXPECT_FALSE(Gv().isCountingScoreLast);
    EXPECT_EQ(f.Data().shopData.coin, 200);
    EXPECT_EQ(f.Data().shopData.diamond, 4);
    game::ManagerData saved;
    ASSERT_NO_FATAL_FAILURE(f.ReadSave(saved));
    EXPECT_EQ(saved.stats[0], 200);
    EXPECT_EQ(saved.stats[2], 4);
    EXPECT_TRUE(ButtonsShown());
    EXPECT_TRUE(MedalShown());
    // The label is one ahead of the bars counted: two bars filled give "Level 3".
    EXPECT_EQ(f.Text(path::kOver + "Level"), "Level 3");
    EXPECT_EQ(f.w.Get<ew::Image>(path::kOver + "LevelBar")->FillAmount(), 1);
    EXPECT_EQ(f.ClipOf(f.Effects()), "sounds/gameover.ogg") << "below the best score: no congratulation";

    // A closed tally must not pay again, however long the screen stays open.
    f.w.Frames(100, kDt);
    EXPECT_EQ(f.Data().shopData.coin, 200);
    EXPECT_EQ(f.Data().shopData.diamond, 4);
}

TEST_F(Tally, ALateGameOverRepeatsItsStepsButNeitherTheSoundNorTheAward) {
    f.Gm().ChangeUI("GameOver");
    uint32_t sounds = f.Effects().PlayCount();
    // More than the 73 frames this tally needs, so it has closed and paid before the second game
    // over arrives.
    f.w.Frames(200, kDt);
    ASSERT_FALSE(Gv().isCountingScoreLast);
    ASSERT_EQ(f.Data().shopData.coin, 200);

    // An enemy bullet still in flight ends the run once more, after the shop was opened.
    f.Gm().ChangeUI("Shop");
    // Switches the group and the music back on by hand, so that the second game over has something
    // to undo. Without this the checks on both would pass even if it did nothing.
    f.Gm().enablingMainScript(true);
    f.Music().Play();
    f.Gm().ChangeUI("GameOver");
    EXPECT_EQ(f.Effects().PlayCount(), sounds);
    EXPECT_FALSE(Gv().isCountingScoreLast);
    EXPECT_EQ(f.Shown(), "GameOver");
    EXPECT_TRUE(GroupDisabled(f));
    EXPECT_FALSE(f.Music().IsPlaying());

    f.w.Frames(200, kDt);
    EXPECT_EQ(f.Data().shopData.coin, 200);
    EXPECT_EQ(f.Data().shopData.diamond, 4);
    {
        int32_t saved = 0;
        ASSERT_NO_FATAL_FAILURE(f.ReadSavedCoins(saved));
        EXPECT_EQ(saved, 200);
    }
    EXPECT_TRUE(ButtonsShown());
}

TEST_F(Tally, ASecondGameOverWhileCountingKeepsCountingWithoutASecondSound) {
    f.Gm().ChangeUI("GameOver");
    f.w.Frames(2, kDt);
    uint32_t sounds = f.Effects().PlayCount();
    f.Gm().ChangeUI("GameOver");
    EXPECT_EQ(f.Effects().PlayCount(), sounds);
    EXPECT_TRUE(Gv().isCountingScoreLast);
    f.w.Frame(kDt);
    // Two frames had brought the score to 30. The third brings it to 40, while a count begun anew
    // would show 15 here.
    EXPECT_EQ(f.Text(path::kOver + "Score"), "000040");
}

TEST_F(Tally, AKillDuringTheTallyIsCountedBeforeTheLevelsGoOn) {
    f.Gm().ChangeUI("GameOver");
    f.w.Frames(10, kDt);
    // Six of the ten frames went to the score and the kills, so the first bar has been filling for
    // four.
    ASSERT_GT(Gv().levelFloatCount, 0);
    float bar = Gv().levelFloatCount;
    // Raises both targets mid-bar, from 40 to 60 and from 3 to 4. The score takes two frames (55,
    // then 60) and the kill a third, and the bar stands still for all three. It then goes on from
    // where it was instead of starting over.
    f.Gm().playingSystem.score += 20;
    Gv().enemiesKillCount += 1;
    f.w.Frame(kDt);
    EXPECT_EQ(Gv().scoreCount, 55);
    f.w.Frame(kDt);
    EXPECT_EQ(Gv().scoreCount, 60);
    EXPECT_EQ(Gv().m_enemiesKill, 3);
    f.w.Frame(kDt);
    EXPECT_EQ(Gv().m_enemiesKill, 4);
    EXPECT_EQ(Gv().levelFloatCount, bar);
    f.w.Frame(kDt);
    EXPECT_GT(Gv().levelFloatCount, bar);
}

// Score and kills step once a frame whatever the clock does, while the bar grows with scaled time.
// With time stopped the tally therefore reaches the first bar and waits there, still open.
TEST_F(Tally, FrozenTimeHoldsTheBarWhileTheCountersStillCount) {
    f.Gm().ChangeUI("GameOver");
    f.w.W().time.timeScale = 0;
    f.w.Frames(20, kDt);
    EXPECT_EQ(Gv().scoreCount, 40);
    EXPECT_EQ(Gv().m_enemiesKill, 3);
    EXPECT_EQ(Gv().levelFloatCount, 0);
    EXPECT_TRUE(Gv().isCountingScoreLast);
}

// One row of the counter table. Both lists need the same length, because the test runs as many
// frames as scoreByFrame has entries and then compares the kills over the same frames.
struct ScoreCountCase {
    const char* name;
    int score;
    int scoreCountBefore;
    std::vector<int> scoreByFrame;
    std::vector<int> killsByFrame; // of 2 kills
};

void PrintTo(const ScoreCountCase& c, std::ostream* os) { *os << c.name; }

class TallyCounters : public ::testing::TestWithParam<ScoreCountCase> {};

TEST_P(TallyCounters, StepByFramesWithTruncation) {
    const ScoreCountCase& c = GetParam();
    FlowWorld f(SceneWithCountdown(0, 0));
    f.w.Frame(kDt);
    auto& gv = f.Gm().playingSystem.GVRSC;
    f.Gm().playingSystem.score = c.score;
    // Set before the game over, which must not reset it: from 0 the row that starts at 100 would
    // show 15 after one frame, not 40.
    gv.scoreCount = c.scoreCountBefore;
    gv.enemiesKillCount = 2;
    f.Gm().ChangeUI("GameOver");
    std::vector<int> score, kills;
    for (size_t i = 0; i < c.scoreByFrame.size(); ++i) {
        f.w.Frame(kDt);
        score.push_back(gv.scoreCount);
        kills.push_back(gv.m_enemiesKill);
    }
    EXPECT_EQ(score, c.scoreByFrame);
    EXPECT_EQ(kills, c.killsByFrame);
}

// A kill is counted in the same frame when the score has no way up left, as with a zero score or a
// counter already above it. Otherwise the kills start one frame later. In the large row a step of
// 15 from 20000000 would overshoot, so the counter lands on 20000001 at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, TallyCounters,
    ::testing::Values(ScoreCountCase{"Score40", 40, 0, {15, 30, 40, 40}, {0, 0, 0, 1}},
                      ScoreCountCase{"AboveTheScoreIsSetAtOnce", 40, 100, {40, 40}, {1, 2}},
                      ScoreCountCase{"ZeroScore", 0, 0, {0, 0, 0}, {1, 2, 2}},
                      // Past 2^24 a float step of 15 can round back to where it was;
                      // the counter still arrives.
                      ScoreCountCase{"LargeScore", 20000001, 20000000, {20000001, 20000001}, {0, 1}}),
    [](const auto& c) { return std::string(c.param.name); });

// One row of the award table: what the run and the save start with, and what the close must add to
// them.
struct AwardCase {
    const char* name;
    int level;
    int score;
    int best;
    int coins; ///< added at the close
    int gems;
    bool congratulation;
};

void PrintTo(const AwardCase& c, std::ostream* os) { *os << c.name; }

class TallyAward : public ::testing::TestWithParam<AwardCase> {};

// Counted to its end, or hurried by a key a moment in, the tally pays the same, saves once and
// shows the buttons; a key at once (a fire button hammered as the player went down) hurries nothing.
TEST_P(TallyAward, AddsFiftyCoinsAndAGemPerLevelOnceAndSaves) {
    // Each way gets a world and a save of its own, so the second pass does not start from the
    // coins paid in the first.
    for (const char* how : {"counted", "hurried"}) {
        SCOPED_TRACE(how);
        const bool hurried = std::string(how) == "hurried";
        const AwardCase& c = GetParam();
        FlowWorld f(SceneWithCountdown(0, 0));
        ASSERT_TRUE(f.w.Loaded());
        f.w.Get<game::LevelManager>(path::kGm)->level = c.level;
        f.WriteSave({1000, c.best, 10, 0});
        f.w.Frames(2, kDt);
        f.Gm().playingSystem.score = c.score;
        int saves = 0;
        // Counting starts after the first frames, so only writes from the tally onwards are seen,
        // and the path check leaves out other files. The callback holds a reference to the local
        // counter, so it is cleared before that counter goes out of scope.
        ew::storage::OnFileReplaced([&](const std::string& file) {
            if (file == game::SaveLoadManager::SavePath()) ++saves;
        });
        f.Gm().ChangeUI("GameOver");
        int frames = 0;
        // Holds the key for exactly one frame and then releases it, so that the next call is a new
        // press and not the same key still held.
        auto press = [&](const char* key) {
            f.w.W().GetInput().KeyDown(key);
            f.w.Frame(kDt);
            f.w.W().GetInput().KeyUp(key);
            ++frames;
        };
        if (hurried) {
            press("space");
            EXPECT_TRUE(f.Gm().playingSystem.GVRSC.isCountingScoreLast)
                << "a press as the tally opens hurries nothing";
            while (frames * kDt < f.Gm().tallySkipAfter) f.w.Frame(kDt), ++frames;
            // By now tallySkipAfter seconds of frames have passed since the game over, so this
            // press does finish the tally, within the frame that press() runs.
            press("space");
            EXPECT_FALSE(f.Gm().playingSystem.GVRSC.isCountingScoreLast) << "the press finished the tally";
            EXPECT_TRUE(f.w.Obj(path::kOver + "Buttons")->ActiveSelf());
        }
        // Does nothing after a hurried tally. The longest row, level 20 with a score of 5000,
        // needs about 334 frames for the score and 21 x 33 = 693 for the bars, well under the
        // limit of 2000.
        while (f.Gm().playingSystem.GVRSC.isCountingScoreLast && frames < 2000) {
            f.w.Frame(kDt);
            ++frames;
        }
        ASSERT_LT(frames, 2000);
        ew::storage::OnFileReplaced({});
        EXPECT_EQ(saves, 1);
        EXPECT_EQ(f.Gm().playingSystem.GVRSC.coinGet, c.coins);
        EXPECT_EQ(f.Gm().playingSystem.GVRSC.diamondGet, c.gems);
        EXPECT_EQ(f.Gm().playingSystem.GVRSC.levelCount, c.level + 1);
        EXPECT_EQ(f.Text(path::kOver + "Level"), "Level " + std::to_string(c.level + 2));
        EXPECT_EQ(f.Data().shopData.coin, 1000 + c.coins);
        EXPECT_EQ(f.Data().shopData.diamond, 10 + c.gems);
        game::ManagerData saved;
        ASSERT_NO_FATAL_FAILURE(f.ReadSave(saved));
        // The saved best is the higher of the old one and this run's score, so a poorer run does
        // not lower it.
        EXPECT_EQ(saved.stats,
                  (std::vector<int32_t>{1000 + c.coins, std::max(c.best, c.score), 10 + c.gems, 0}));
        EXPECT_EQ(f.ClipOf(f.Effects()),
                  c.congratulation ? "sounds/congratulation.ogg" : "sounds/gameover.ogg");

        // A repeated game over after the close must add no coins, whichever way the tally ended.
        f.Gm().ChangeUI("GameOver");
        f.w.Frames(100, kDt);
        EXPECT_EQ(f.Data().shopData.coin, 1000 + c.coins);
    }
}

// Coins are 50 x (level + 1) and gems level + 1, so level 20 pays 1050 and 21. The first row has a
// score of 0 against a best of 0: a tie already counts as a best and plays the congratulation.
INSTANTIATE_TEST_SUITE_P(Cases, TallyAward,
                         ::testing::Values(AwardCase{"LevelZeroTiesAZeroBest", 0, 0, 0, 50, 1, true},
                                           AwardCase{"NewBestAtLevelTwo", 2, 300, 100, 150, 3, true},
                                           AwardCase{"LevelTwenty", 20, 5000, 100, 1050, 21, true},
                                           AwardCase{"BelowTheBest", 1, 40, 1000, 100, 2, false}),
                         [](const auto& c) { return std::string(c.param.name); });

// ---------------------------------------------------------------- leaving the run

class RunWithAds : public RunInPlay {
protected:
    RunWithAds() : RunInPlay(true) {}
};

TEST_F(RunWithAds, ReplayHidesTheBannerSavesAndLetsTimeRunBeforeTheSceneReloads) {
    f.Gm().ChangeUI("Pause");
    f.Data().shopData.coin = 321;
    // Starts as true so that the check below also fails if the banner is never hidden, since only
    // the callback can set it to false.
    bool savedBeforeHide = true;
    f.ads->onHideBanner = [&] { savedBeforeHide = f.SaveExists(); };

    f.Gm().ChangeUI("Replay");
    EXPECT_NE(std::find(f.ads->calls.begin(), f.ads->calls.end(), "HideBanner"), f.ads->calls.end());
    EXPECT_FALSE(savedBeforeHide);
    ASSERT_TRUE(f.SaveExists());
    {
        int32_t saved = 0;
        ASSERT_NO_FATAL_FAILURE(f.ReadSavedCoins(saved));
        EXPECT_EQ(saved, 321);
    }
    // The reload is only queued by the call, so the old scene and its pause screen are still
    // there. Time has to be set running at this point, because the pause left it at 0 and a
    // countdown does not advance in frozen time.
    EXPECT_EQ(f.w.W().PendingScene(), "PlayScene");
    EXPECT_EQ(f.Shown(), "Pause");
    EXPECT_EQ(f.w.W().time.timeScale, 1) << "the new run must count down";
}

// "Back" leaves the shop for the screen it was opened from, as it stands: paused or playing.
TEST_F(RunInPlay, BackLeavesTheShopForTheScreenItWasOpenedFrom) {
    f.Gm().ChangeUI("Shop");
    f.Gm().ChangeUI("Back");
    EXPECT_EQ(f.Shown(), "Play");
    EXPECT_TRUE(GroupEnabled(f));
    // The same trip from a paused run: going back must not act as a resume, so time stays at 0 and
    // the group stays off.
    f.Gm().ChangeUI("Pause");
    f.Gm().ChangeUI("Shop");
    f.Gm().ChangeUI("Back");
    EXPECT_EQ(f.Shown(), "Pause");
    EXPECT_EQ(f.w.W().time.timeScale, 0);
    EXPECT_TRUE(GroupDisabled(f));
}

// An ad over the screen holds the run: a game in play goes to the pause screen and plays on when the
// ad closes; a run that was not playing keeps its screen and gets its time back as it was.
TEST_F(RunWithAds, AnAdOverTheScreenHoldsTheRunUntilItCloses) {
    // Keeps the ad open until Finish() is called, so the test can look at the run while the ad is
    // still over it.
    f.ads->finishOnUpdate = false;
    f.ads->Show("Interstitial_Android");
    f.w.Frame(kDt);
    EXPECT_EQ(f.Shown(), "Pause");
    EXPECT_EQ(f.w.W().time.timeScale, 0);
    EXPECT_TRUE(GroupDisabled(f));
    f.ads->Finish();
    f.w.Frame(kDt);
    EXPECT_EQ(f.Shown(), "Play");
    EXPECT_EQ(f.w.W().time.timeScale, 1);
    EXPECT_TRUE(GroupEnabled(f));

    // After a game over there is no play to pause, so the ad stops time but leaves the screen
    // alone, and closing it only brings the time scale back to 1.
    f.Gm().ChangeUI("GameOver");
    f.ads->Show("Rewarded_Android");
    f.w.Frame(kDt);
    EXPECT_EQ(f.Shown(), "GameOver");
    EXPECT_EQ(f.w.W().time.timeScale, 0);
    f.ads->Finish();
    f.w.Frame(kDt);
    EXPECT_EQ(f.Shown(), "GameOver");
    EXPECT_EQ(f.w.W().time.timeScale, 1);
}

TEST_F(RunInPlay, QuitEndsTheApplicationAndWritesNothing) {
    f.Gm().ChangeUI("Quit");
    EXPECT_TRUE(f.w.W().QuitRequested());
    EXPECT_FALSE(f.SaveExists());
    EXPECT_EQ(f.Shown(), "Play");
    EXPECT_TRUE(f.w.W().PendingScene().empty());
}

TEST_F(RunWithAds, ARewardedAdPaysTwoHundredCoinsWhenItFinishesAndSavesThem) {
    // Changed in memory only. The file reads 50 right after OnRewardPlay(), before any reward, so
    // the call itself saves the balance ahead of the ad.
    f.Data().shopData.coin = 50;
    f.Gm().OnRewardPlay();
    EXPECT_NE(std::find(f.ads->calls.begin(), f.ads->calls.end(), "Show Rewarded_Android"),
              f.ads->calls.end());
    {
        int32_t saved = 0;
        ASSERT_NO_FATAL_FAILURE(f.ReadSavedCoins(saved));
        EXPECT_EQ(saved, 50);
    }
    EXPECT_EQ(f.Data().shopData.coin, 50);

    // The ad finishes during this frame, and only then are the 200 coins credited: 50 becomes 250
    // in memory and in the file alike.
    f.w.Frame(kDt);
    EXPECT_EQ(f.Data().shopData.coin, 250);
    EXPECT_EQ(f.ClipOf(f.Effects()), "sounds/coin.ogg");
    {
        int32_t saved = 0;
        ASSERT_NO_FATAL_FAILURE(f.ReadSavedCoins(saved));
        EXPECT_EQ(saved, 250) << "the coins are saved as they are credited";
    }
}

TEST(RewardedAd, AFinishAfterTheControllerIsGoneGrantsNothing) {
    json scene = SceneWithCountdown(0, 0);
    // The adapter on an object of its own, so it outlives the controller.
    json& controller = scene["objects"][0]["components"];
    // Takes the adapter off the controller by its place in BaseScene()'s component list, so this
    // index has to follow any change in that order.
    controller.erase(2);
    scene["objects"].push_back({{"name", "Ads"}, {"components", {{{"type", "AdsManager"}}}}});
    GmJson(scene)["scriptedObject"]["adsManager"] = "/Ads#AdsManager";
    FlowWorld f(scene, BaseData(), true);
    f.ads->finishOnUpdate = false;
    f.w.Frames(2, kDt);
    // A shared owner, so the balance can still be read once the controller that also held it has
    // been destroyed.
    std::shared_ptr<game::DataManager> data = f.Gm().dataManager;
    data->shopData.coin = 10;
    f.Gm().OnRewardPlay();
    f.w.W().Destroy(f.w.Obj(path::kGm));
    // The destroyed object is gone only after a frame, which the assertion below confirms before
    // the ad is allowed to finish.
    f.w.Frame(kDt);
    ASSERT_EQ(f.w.Obj(path::kGm), nullptr);
    f.ads->Finish();
    EXPECT_EQ(data->shopData.coin, 10);
}

// ---------------------------------------------------------------- the mute switch

TEST_F(RunInPlay, TheCameraListenerFollowsTheMuteFlagEveryFrame) {
    auto* listener = f.w.Get<ew::AudioListener>("/Camera");
    EXPECT_TRUE(listener->Enabled());
    f.Data().isMute = true;
    f.w.Frame(kDt);
    EXPECT_FALSE(listener->Enabled());
    f.Data().isMute = false;
    f.w.Frame(kDt);
    EXPECT_TRUE(listener->Enabled());
}

// ---------------------------------------------------------------- the gameplay group

// Everything the group holds, and three things it must leave alone: an enemy that is not active, an
// enabled component on an untagged object, and the controller's own components.
const char* kGroupScene = R"({"version": 1, "objects": [
  {"name": "Controller", "components": [
    {"type": "GameManager", "scriptedObject": {
       "movement": "/Player#Movement", "character": "/Player#Character",
       "weaponSelect": "/Player/Weapons#WeaponSelect",
       "weapons": ["/Player/Weapons/Pistol#Weapon", "/Player/Weapons/Rifle#Weapon"],
       "levelManager": "/Controller#LevelManager"}},
    {"type": "LevelManager"}, {"type": "SpawnEnemy"}, {"type": "SpawnItem"}]},
  {"name": "Player", "tag": "Player", "components": [{"type": "Movement"}, {"type": "Character"}],
   "children": [
     {"name": "Look", "components": [{"type": "CharacterSelect"}]},
     {"name": "Weapons", "components": [{"type": "WeaponSelect"}], "children": [
       {"name": "Pistol", "components": [{"type": "Weapon"}]},
       {"name": "Rifle", "components": [{"type": "Weapon"}]}]}]},
  {"name": "Camera", "components": [{"type": "Cam"}]},
  {"name": "Chaser", "tag": "Enemy", "components": [{"type": "Enemy"}, {"type": "OriginalEnemy"}]},
  {"name": "Shooter", "tag": "Enemy", "components": [{"type": "Enemy"}, {"type": "ShootEnemy"}]},
  {"name": "Plain", "tag": "Enemy", "components": [{"type": "Enemy"}]},
  {"name": "Asleep", "tag": "Enemy", "active": false, "components": [{"type": "Enemy"}]},
  {"name": "Untagged", "components": [{"type": "Enemy"}]}]})";

// The scene names only some of the references, and the controller has to find the others while
// loading, so those are checked before the group is switched.
TEST(GameplayGroup, SwitchesEveryMemberAndNothingElse) {
    test::TestWorld w(kGroupScene);
    ASSERT_TRUE(w.Loaded());
    auto& gm = *w.Get<GameManager>("/Controller");

    // The load step found the item and enemy spawners on its own object, the look and the camera.
    EXPECT_EQ(gm.scriptedObject.si.Get(), w.Get<game::SpawnItem>("/Controller"));
    EXPECT_EQ(gm.scriptedObject.spawnEnemy.Get(), w.Get<game::SpawnEnemy>("/Controller"));
    EXPECT_EQ(gm.scriptedObject.characterSelected.Get(), w.Get<game::CharacterSelect>("/Player/Look"));
    EXPECT_EQ(gm.scriptedObject.camera.Get(), w.Get<game::Cam>("/Camera"));
    // No frame has run yet, so the countdown is armed by the load itself.
    EXPECT_TRUE(gm.playingSystem.isCount);

    std::vector<ew::Component*> group = {
        w.Get<game::Movement>("/Player"),
        w.Get<game::Character>("/Player"),
        w.Get<game::WeaponSelect>("/Player/Weapons"),
        w.Get<game::SpawnItem>("/Controller"),
        w.Get<game::SpawnEnemy>("/Controller"),
        w.Get<game::Weapon>("/Player/Weapons/Pistol"),
        w.Get<game::Weapon>("/Player/Weapons/Rifle"),
        w.Get<game::Enemy>("/Chaser"),
        w.Get<game::OriginalEnemy>("/Chaser"),
        w.Get<game::Enemy>("/Shooter"),
        w.Get<game::ShootEnemy>("/Shooter"),
        w.Get<game::Enemy>("/Plain"),
    };
    std::vector<ew::Component*> untouched = {
        &gm,
        w.Get<game::LevelManager>("/Controller"),
        w.Get<game::CharacterSelect>("/Player/Look"),
        w.Get<game::Cam>("/Camera"),
        w.Obj("/Asleep")->GetComponent<game::Enemy>(),
        w.Get<game::Enemy>("/Untagged"),
    };
    // Components start enabled, so the first pass must really switch them off, the second back on
    // and the third off again. The untouched ones have to stay enabled throughout, which the
    // passes with false put to the test.
    for (bool state : {false, true, false}) {
        gm.enablingMainScript(state);
        for (size_t i = 0; i < group.size(); ++i) {
            ASSERT_NE(group[i], nullptr) << i;
            EXPECT_EQ(group[i]->Enabled(), state) << "member " << i << " after " << state;
        }
        for (size_t i = 0; i < untouched.size(); ++i) {
            ASSERT_NE(untouched[i], nullptr) << i;
            EXPECT_TRUE(untouched[i]->Enabled()) << "untouched " << i << " after " << state;
        }
    }
}

// The controller has next to nothing to work with: one weapon entry that is null, no player, no
// screens, and an object tagged Enemy that has no Enemy component. Each call below must step over
// what it does not find, and the test passes by getting through them and the frames after.
TEST(GameplayGroup, AbsentReferencesAreSkipped) {
    test::TestWorld w(R"({"version": 1, "objects": [
      {"name": "Controller", "components": [{"type": "GameManager",
         "scriptedObject": {"weapons": [null]}}]},
      {"name": "Plain", "tag": "Enemy"}]})");
    ASSERT_TRUE(w.Loaded());
    auto& gm = *w.Get<GameManager>("/Controller");
    gm.enablingMainScript(true);
    gm.ChangeUI("Play");
    gm.ChangeUI("GameOver");
    gm.OnRewardPlay();
    w.Frames(5, kDt);
    EXPECT_TRUE(gm.Enabled());
}

} // namespace
