// The game's own scenes: both load cleanly, the play scene sets every reference the run controller
// needs, and a run on it goes from the countdown to a closed tally.

#include "data/SaveLoadManager.h"
#include "enemies/Waves.h"
#include "engine/audio/AudioComponents.h"
#include "engine/storage/Storage.h"
#include "engine/ui/UiComponents.h"
#include "flow/GameManager.h"
#include "support/Harness.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

// Copies the text of the error lines in log order. Nothing here clears the log, so a second call
// returns the earlier errors as well.
std::vector<std::string> Errors(test::TestWorld& w) {
    std::vector<std::string> out;
    for (const auto& l : w.Log().Lines())
        if (l.level == ew::LogLevel::Error) out.push_back(l.text);
    return out;
}

// Every null or empty array in a dumped record, by its field path.
void FindUnset(const json& value, const std::string& at, std::vector<std::string>& out) {
    // A missing leaf is reported by its full path, so a null second card reads
    // "GameManager.shopUI.items.cardShop[1]".
    if (value.is_null()) {
        out.push_back(at);
    } else if (value.is_array()) {
        // An empty array has no element for the loop below to report, so it is reported itself.
        // Empty strings, zeros and empty objects pass unreported.
        if (value.empty()) out.push_back(at + " (empty)");
        for (size_t i = 0; i < value.size(); ++i)
            FindUnset(value[i], at + "[" + std::to_string(i) + "]", out);
    } else if (value.is_object()) {
        for (const auto& [key, v] : value.items()) FindUnset(v, at + "." + key, out);
    }
}

class GameScene : public ::testing::TestWithParam<const char*> {};

// The log is checked twice: before any frame it must hold no error at all, and after three frames
// the one expected message is let through.
TEST_P(GameScene, LoadsWithoutErrors) {
    auto w = test::TestWorld::OnGameContent(GetParam());
    ASSERT_TRUE(w->Loaded());
    EXPECT_EQ(Errors(*w), std::vector<std::string>{});
    w->Frames(3);
    // Only the missing save of a fresh data folder is reported.
    for (const std::string& e : Errors(*w)) EXPECT_EQ(e, "File does not exist");
}

INSTANTIATE_TEST_SUITE_P(Scenes, GameScene, ::testing::Values("PlayScene", "Menu"));

TEST(PlayScene, SetsEveryReferenceOfTheRunController) {
    auto w = test::TestWorld::OnGameContent("PlayScene");
    ASSERT_TRUE(w->Loaded());
    // Stops the test before Roots()[0] would read past an empty list.
    ASSERT_FALSE(w->S().Roots().empty());
    EXPECT_EQ(w->S().Roots()[0]->name, "Controller") << "the controller comes first";
    auto* gm = w->Get<game::GameManager>("/Controller");
    ASSERT_NE(gm, nullptr);

    // Comparing the whole list with an empty one, rather than its size with zero, makes a failure
    // print the path of each unset field.
    std::vector<std::string> unset;
    FindUnset(gm->Type()->Dump(gm), "GameManager", unset);
    EXPECT_EQ(unset, std::vector<std::string>{});

    // The content rules: card groups and counters cover their tables, medals their thresholds.
    const auto& shop = gm->dataManager->shopData;
    // Spare cards are accepted, but a table row without a card fails: three items need at least
    // three cards.
    EXPECT_GE(gm->shopUI.items.cardShop.size(), shop.items.size());
    EXPECT_GE(gm->shopUI.weaponsShop.cardShop.size(), shop.weaponsShop.size());
    EXPECT_GE(gm->shopUI.characterShop.cardShop.size(), shop.characterShop.size());
    EXPECT_GE(gm->shopUI.topUpShop.cardShop.size(), shop.gemsCoinShop.size());
    EXPECT_GE(gm->uI.itemsUI.Count.size(), shop.items.size());
    EXPECT_GE(gm->uI.playerUI.spriteMedal.size(), gm->playingSystem.highscoreAchievement.size());
    EXPECT_GE(gm->uI.playerUI.stringMedal.size(), gm->playingSystem.highscoreAchievement.size());
    // Unlike the card groups, this must match exactly, so a spare weapon object fails too.
    EXPECT_EQ(gm->scriptedObject.weapons.size(), shop.weaponsShop.size());
    EXPECT_EQ(gm->scriptedObject.joystick.size(), 2u);

    std::vector<std::string> screens;
    for (ew::GameObject* c : gm->uI.UIprt->Children()) screens.push_back(c->name);
    for (const char* s : {"Start", "Play", "Pause", "GameOver", "Shop"})
        EXPECT_NE(std::find(screens.begin(), screens.end(), s), screens.end()) << s;
}

// The medal picture and name sit clear of every other piece of the game-over screen: the name
// appears only when the tally closes, next to the level bar and the captions.
TEST(PlayScene, MedalSitsClearOfTheTally) {
    auto w = test::TestWorld::OnGameContent("PlayScene");
    ASSERT_TRUE(w->Loaded());
    ew::GameObject* over = w->Obj("/Canvas/Screens/GameOver");
    ASSERT_NE(over, nullptr);
    // The comparisons are strict, so rectangles that only share an edge do not overlap: one from 0
    // to 10 and one starting at 10 are clear of each other.
    auto overlap = [](const ew::Rect& a, const ew::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    for (const char* name : {"Medal", "MedalName"}) {
        ew::GameObject* medal = over->FindPath(name);
        ASSERT_NE(medal, nullptr) << name;
        ew::Rect r = medal->GetComponent<ew::RectTransform>()->CanvasRect();
        for (ew::GameObject* other : over->Children()) {
            // rfind with position 0 is a prefix test. It keeps the medal and its name from being
            // compared with each other, along with any sibling whose name starts with "Medal".
            if (other == medal || other->name.rfind("Medal", 0) == 0) continue;
            auto* rt = other->GetComponent<ew::RectTransform>();
            ASSERT_NE(rt, nullptr) << other->name;
            EXPECT_FALSE(overlap(r, rt->CanvasRect())) << name << " covers " << other->name;
        }
    }
}

// Joins the names of the active children with spaces. Comparing the result with one name therefore
// also proves that no other screen is on: two at once would give "Play Pause".
std::string Shown(game::GameManager& gm) {
    std::string out;
    for (ew::GameObject* c : gm.uI.UIprt->Children())
        if (c->ActiveSelf()) out += (out.empty() ? "" : " ") + c->name;
    return out;
}

TEST(PlayScene, ARunFromTheCountdownToAClosedTally) {
    auto w = test::TestWorld::OnGameContent("PlayScene");
    ASSERT_TRUE(w->Loaded());
    auto& gm = *w->Get<game::GameManager>("/Controller");
    // A sixteenth of a second is exact in binary, so summed frame times carry no rounding error.
    // The 200 frames below allow 12.5 seconds, the 3000 of the tally 187.5.
    const float dt = 0.0625f;

    std::vector<std::string> numbers;
    int frames = 0;
    for (; frames < 200 && Shown(gm) != "Play"; ++frames) {
        w->Frame(dt);
        // Skips the frame in which the countdown gives way to the next screen, so what the label
        // holds by then is not recorded.
        if (Shown(gm) != "Start") continue;
        std::string n = gm.playingSystem.UICount->text;
        // The label keeps a number for many frames, so only changes are stored: 1, 1, 2 becomes 1,
        // 2.
        if (numbers.empty() || numbers.back() != n) numbers.push_back(n);
    }
    ASSERT_EQ(Shown(gm), "Play");
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(gm.audioClips.bgAudioSource->IsPlaying());

    gm.ChangeUI("Pause");
    w->Frames(5, dt);
    EXPECT_EQ(Shown(gm), "Pause");
    gm.ChangeUI("Resume");
    w->Frames(5, dt);
    EXPECT_EQ(Shown(gm), "Play");
    EXPECT_EQ(w->W().time.timeScale, 1);

    // The balances are taken before the run ends, so the reward can be checked as a difference
    // whatever the data asset starts with.
    int coins = gm.dataManager->shopData.coin;
    int gems = gm.dataManager->shopData.diamond;
    gm.ChangeUI("GameOver");
    for (frames = 0; frames < 3000 && gm.playingSystem.GVRSC.isCountingScoreLast; ++frames) w->Frame(dt);
    ASSERT_FALSE(gm.playingSystem.GVRSC.isCountingScoreLast);
    int level = gm.scriptedObject.levelManager->level;
    // The reward grows with the level reached: level 2 pays 150 coins and 3 gems.
    EXPECT_EQ(gm.dataManager->shopData.coin, coins + 50 * (level + 1));
    EXPECT_EQ(gm.dataManager->shopData.diamond, gems + level + 1);
    EXPECT_TRUE(ew::storage::FileExists(game::SaveLoadManager::SavePath()));
    EXPECT_TRUE(gm.playingSystem.GVRSC.ButtonFromGVR->ActiveSelf());

    gm.ChangeUI("Replay");
    w->Frame(dt);
    // The controller is looked up again after the replay and gm is not used any more. The coins
    // and level are plain copies, so they still serve for the comparison.
    auto* again = w->Get<game::GameManager>("/Controller");
    ASSERT_NE(again, nullptr);
    w->Frame(dt);
    EXPECT_EQ(Shown(*again), "Start");
    EXPECT_EQ(again->dataManager->shopData.coin, coins + 50 * (level + 1)) << "read back from the save";
}

} // namespace
