// A run as a player leads it, through the executable on the game's own content: pausing and
// leaving from every screen, the keys, the window's focus, the ads and what reaches the save file.
// Each case is a scenario script; the run fails when one of its asserts does.

#include "AppRun.h"
#include "ads/AdsManager.h"
#include "data/SaveLoadManager.h"
#include "engine/AdsScripted.h"
#include "engine/Input.h"
#include "flow/CardShop.h"
#include "flow/GameManager.h"
#include "shop/ShopManager.h"
#include "weapons/Projectiles.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>

namespace {

using apptest::Cli;
using apptest::CliRun;

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The countdown of the play scene ends a little after three seconds: by frame 200 the run plays.
const char* const kInPlay = "wait 200\nassert /Canvas/Screens/Play.active == true\n";

const char* const kRichSave = R"({"state": [true, false, false, false, false, false, false],
 "charactersState": [true, false, false, false, false], "stats": [500, 0, 3, 0], "statsItem": [2, 1, 1]})";

class Flow : public ::testing::Test {
protected:
    std::string Data() const { return (dir.Path() / "data").string(); }
    void WriteSave(const char* json) {
        dir.Write("save.json", json);
        CliRun w = Cli({"save", "write", (dir.Path() / "save.json").string(), "--data-dir", Data()});
        ASSERT_EQ(w.code, 0) << w.err;
    }
    /// Runs `script` headless in the play scene (or `scene`); a failed assert fails the test.
    CliRun Run(const std::string& script, const std::string& ads = "off",
               const std::string& scene = "PlayScene") {
        dir.Write("run.txt", script);
        CliRun r = Cli({"--headless", "--quiet", "--scene", scene, "--ads", ads, "--data-dir", Data(),
                        "--script", (dir.Path() / "run.txt").string()});
        EXPECT_EQ(r.code, 0) << r.err;
        return r;
    }
    nlohmann::json Saved() {
        CliRun s = Cli({"save", "show", "--data-dir", Data()});
        EXPECT_EQ(s.code, 0) << s.err;
        return s.code == 0 ? nlohmann::json::parse(s.out) : nlohmann::json();
    }
    test::TempDir dir;
};

// ---------------------------------------------------------------- scripts that must run clean

struct ScriptCase {
    const char* name;
    const char* ads;
    std::string script;
};

class FlowScript : public Flow, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(FlowScript, RunsClean) {
    WriteSave(kRichSave);
    Run(GetParam().script, GetParam().ads);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlowScript,
    ::testing::Values(
        // A run replayed from the pause screen counts down and plays.
        ScriptCase{"ReplayFromPausePlays", "off",
                   std::string(kInPlay) + "call /Controller#GameManager.ChangeUI Pause\n"
                                          "call /Controller#GameManager.ChangeUI Replay\n"
                                          "wait 600\n"
                                          "assert /Controller#GameManager.playingSystem.isCount == false\n"
                                          "assert /Canvas/Screens/Play.active == true\n"},
        // The Menu button of the pause screen leads to a menu whose Play starts a run that plays.
        ScriptCase{"MenuFromPauseThenPlayAgain", "off",
                   std::string(kInPlay) + "call /Controller#GameManager.ChangeUI Pause\n"
                                          "call /Canvas/Screens/Pause/Menu#Button.Click\n"
                                          "wait 3\n"
                                          "assert /Canvas/Panels/Main.active == true\n"
                                          "call /Menu#Scene.ChangeScene PlayScene\n"
                                          "wait 600\n"
                                          "assert /Controller#GameManager.playingSystem.isCount == false\n"},
        ScriptCase{"MenuFromGameOver", "off",
                   std::string(kInPlay) + "call /Controller#GameManager.ChangeUI GameOver\n"
                                          "wait 600\n"
                                          "assert /Canvas/Screens/GameOver/Buttons.active == true\n"
                                          "call /Canvas/Screens/GameOver/Buttons/Menu#Button.Click\n"
                                          "wait 3\n"
                                          "assert /Canvas/Panels/Main.active == true\n"},
        // Esc and P pause and resume; not during the countdown or the tally; Esc leaves the shop
        // for the screen it was opened from.
        ScriptCase{"KeysPauseResumeAndLeaveTheShop", "off",
                   "wait 30\npress escape\nwait 1\nrelease escape\nwait 1\n"
                   "assert /Canvas/Screens/Start.active == true\n" +
                       std::string(kInPlay) +
                       "press escape\nwait 1\nrelease escape\nwait 1\n"
                       "assert /Canvas/Screens/Pause.active == true\n"
                       "press p\nwait 1\nrelease p\nwait 1\n"
                       "assert /Canvas/Screens/Play.active == true\n"
                       "press p\nwait 1\nrelease p\nwait 1\n"
                       "call /Controller#GameManager.ChangeUI Shop\n"
                       "press escape\nwait 1\nrelease escape\nwait 1\n"
                       "assert /Canvas/Screens/Pause.active == true\n"
                       "call /Controller#GameManager.ChangeUI Resume\n"
                       "call /Controller#GameManager.ChangeUI Shop\n"
                       "press escape\nwait 1\nrelease escape\nwait 1\n"
                       "assert /Canvas/Screens/Play.active == true\n"
                       "call /Controller#GameManager.ChangeUI GameOver\n"
                       "press escape\nwait 1\nrelease escape\nwait 1\n"
                       "assert /Canvas/Screens/GameOver.active == true\n"},
        // A window that loses the focus pauses the run, and it stays paused when the focus comes
        // back; a focus lost during the countdown pauses the run as soon as it starts.
        ScriptCase{"FocusLostPausesUntilResumed", "off",
                   std::string(kInPlay) + "focus lost\nwait 2\n"
                                          "assert /Canvas/Screens/Pause.active == true\n"
                                          "focus gained\nwait 30\n"
                                          "assert /Canvas/Screens/Pause.active == true\n"
                                          "call /Controller#GameManager.ChangeUI Resume\nwait 2\n"
                                          "assert /Canvas/Screens/Play.active == true\n"},
        ScriptCase{"FocusLostInTheCountdownPausesTheStart", "off",
                   "wait 10\nfocus lost\nwait 250\nassert /Canvas/Screens/Pause.active == true\n"},
        // 1, 2 and 3 use the stored items as the HUD's buttons do (the save holds 2, 1 and 1).
        ScriptCase{"KeysUseTheStoredItems", "off",
                   std::string(kInPlay) + "press 1\nwait 1\nrelease 1\nwait 1\n"
                                          "assert /Canvas/Screens/Play/Item0/Count#Text.text == \"1\"\n"
                                          "press 2\nwait 1\nrelease 2\nwait 1\n"
                                          "assert /Canvas/Screens/Play/Item1/Count#Text.text == \"0\"\n"
                                          "press 3\nwait 1\nrelease 3\nwait 1\n"
                                          "assert /Canvas/Screens/Play/Item2/Count#Text.text == \"0\"\n"},
        // The pause screen's mute button: the menu's flag and pictures, and the menu shows it.
        ScriptCase{"MuteFromThePauseScreen", "off",
                   std::string(kInPlay) +
                       "call /Controller#GameManager.ChangeUI Pause\n"
                       "call /Canvas/Screens/Pause/Mute#Button.Click\n"
                       "assert /Canvas/Screens/Pause/Mute#Image.sprite == "
                       "\"art/ui/icon_sound_off.png\"\n"
                       "call /Controller#GameManager.ChangeUI Menu\nwait 3\n"
                       "assert /Canvas/Mute#Image.sprite == \"art/ui/icon_sound_off.png\"\n"},
        // An ad over the screen pauses the run behind it, and the run plays on when it closes.
        ScriptCase{"AnInterstitialPausesTheRun", "local",
                   std::string(kInPlay) + "call /Controller#AdsManager.PlayAd\nwait 2\n"
                                          "assert /Canvas/Screens/Pause.active == true\n"
                                          "assert /Controller#GameManager.running == false\n"
                                          "wait 330\n"
                                          "assert /Canvas/Screens/Play.active == true\n"
                                          "assert /Controller#GameManager.running == true\n"},
        // The reward button says when no ad can be shown, and works when one can.
        ScriptCase{"RewardButtonWithoutAds", "off",
                   std::string(kInPlay) +
                       "call /Controller#GameManager.ChangeUI GameOver\nwait 600\n"
                       "assert /Canvas/Screens/GameOver/Buttons/Reward#Button.interactable == false\n"
                       "assert /Canvas/Screens/GameOver/Buttons/Reward/Text#Text.text == "
                       "\"No ad ready\"\n"},
        ScriptCase{"RewardButtonWithAds", "local",
                   std::string(kInPlay) +
                       "call /Controller#GameManager.ChangeUI GameOver\nwait 600\n"
                       "assert /Canvas/Screens/GameOver/Buttons/Reward#Button.interactable == true\n"
                       "assert /Canvas/Screens/GameOver/Buttons/Reward/Text#Text.text == "
                       "\"+200 coins\"\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- what reaches the save file

TEST_F(Flow, ARewardedAdsCoinsAreSavedAsTheHudShowsThem) {
    Run(std::string(kInPlay) + "call /Controller#GameManager.OnRewardPlay\nwait 420\n"
                               "assert /Canvas/Screens/Play/Coin#Text.text == \"000200\"\n"
                               "assert /Canvas/Screens/Play.active == true\n",
        "local");
    EXPECT_EQ(Saved()["stats"][0], 200);
}

struct LeaveCase {
    const char* name;
    const char* leave; ///< the lines that end the run
};

class FlowLeave : public Flow, public ::testing::WithParamInterface<LeaveCase> {};

// A stored health pack used during play is not saved by the use itself; leaving keeps it used.
TEST_P(FlowLeave, KeepsWhatTheRunChanged) {
    WriteSave(kRichSave);
    Run(std::string(kInPlay) + "call /Controller#ItemEvent.UseItem m_Health\nwait 2\n" + GetParam().leave);
    nlohmann::json saved = Saved();
    EXPECT_EQ(saved["statsItem"][0], 1);
    EXPECT_EQ(saved["stats"][0], 500);
}

INSTANTIATE_TEST_SUITE_P(Cases, FlowLeave,
                         ::testing::Values(LeaveCase{"Quit", "call /Controller#GameManager.ChangeUI Quit\n"},
                                           LeaveCase{"MenuThenQuit",
                                                     "call /Controller#GameManager.ChangeUI Menu\n"
                                                     "wait 3\ncall /Menu#Scene.Exit\n"},
                                           LeaveCase{"TheRunEnds", "quit\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The menu alone holds the authored player data, not the player's: quitting it never writes.
TEST_F(Flow, QuittingTheMenuLeavesTheSaveAsItWas) {
    WriteSave(kRichSave);
    const std::string before = Slurp(dir.Path() / "data/SaveFile.sav");
    Run("wait 10\ncall /Menu#Scene.Exit\n", "off", "Menu");
    EXPECT_EQ(Slurp(dir.Path() / "data/SaveFile.sav"), before);
}

// ---------------------------------------------------------------- the play scene, stepped here

constexpr float kDt = 1.0f / 60;

class PlayScene : public ::testing::Test {
protected:
    explicit PlayScene(const std::string& controls = "") {
        ew::Settings settings = test::GameSettings();
        settings.controls = controls;
        w = test::TestWorld::OnGameContent("PlayScene", 1, settings);
        auto scripted = std::make_unique<ew::ScriptedAdService>();
        ads = scripted.get();
        w->W().SetAds(std::move(scripted));
    }
    game::GameManager& Gm() { return *w->Get<game::GameManager>("/Controller"); }
    bool Shown(const char* screen) { return w->Obj(std::string("/Canvas/Screens/") + screen)->ActiveSelf(); }
    bool ShotsInFlight() { return w->S().FindObjectOfType<game::Bullet>() != nullptr; }
    /// The centre of a UI object in screen pixels (1280 x 720).
    ew::Vec2 Centre(const std::string& path) {
        const auto* rt = w->Get<ew::RectTransform>(path);
        ew::Rect r = rt->CanvasRect();
        return rt->GetCanvas()->CanvasToScreen({r.x + r.width / 2, r.y + r.height / 2});
    }
    std::unique_ptr<test::TestWorld> w;
    ew::ScriptedAdService* ads = nullptr;
};

class TouchPlayScene : public PlayScene {
protected:
    TouchPlayScene() : PlayScene("touch") {}
};

TEST_F(PlayScene, ASaveButtonPressWritesAtOnce) {
    w->Frames(200, kDt);
    Gm().ChangeUI("Pause");
    ASSERT_FALSE(std::filesystem::exists(w->DataDir() / "SaveFile.sav"));
    w->Get<ew::Button>("/Canvas/Screens/Pause/Save")->Click();
    EXPECT_TRUE(std::filesystem::exists(w->DataDir() / "SaveFile.sav"));
}

// A press on a button of the HUD or the shop belongs to the button: the weapon does not fire.
TEST_F(PlayScene, AClickOnAButtonDoesNotFireButOneOnTheFloorDoes) {
    w->Frames(200, kDt);
    ew::Input& input = w->W().GetInput();
    auto click = [&](ew::Vec2 at) {
        input.PointerMove(at);
        input.PointerDown(0);
        w->Frames(20, kDt);
        input.PointerUp(0);
        w->Frames(2, kDt);
    };
    click(Centre("/Canvas/Screens/Play/Shop"));
    EXPECT_TRUE(Shown("Shop"));
    click(Centre("/Canvas/Screens/Shop/Tabs/TabWeapons"));
    click(Centre("/Canvas/Screens/Shop/Back"));
    EXPECT_TRUE(Shown("Play"));
    EXPECT_FALSE(ShotsInFlight());
    click({640, 560});
    EXPECT_TRUE(ShotsInFlight()) << "a press on the floor fires";
}

TEST_F(TouchPlayScene, ATouchOnAButtonDoesNotFire) {
    w->Frames(200, kDt);
    ew::Input& input = w->W().GetInput();
    input.TouchDown(7, Centre("/Canvas/Screens/Play/Shop"));
    w->Frames(20, kDt);
    input.TouchUp(7, Centre("/Canvas/Screens/Play/Shop"));
    w->Frames(2, kDt);
    EXPECT_TRUE(Shown("Shop"));
    EXPECT_FALSE(ShotsInFlight());
}

// The banner comes with the game-over screen and goes with it; the interstitial comes once in
// three runs left through a game-over screen.
TEST_F(PlayScene, AdsMeetThePlayerOnlyAroundTheGameOverScreen) {
    ads->SetReady(game::AdsManager::kBanner);
    ads->SetReady(game::AdsManager::kInterstitial);
    for (int run = 1; run <= 3; ++run) {
        w->Frames(200, kDt);
        EXPECT_EQ(ads->Count("ShowBanner"), run - 1);
        Gm().ChangeUI("GameOver");
        EXPECT_EQ(ads->Count("ShowBanner"), run);
        w->Frames(400, kDt);
        int hidden = ads->Count("HideBanner");
        Gm().ChangeUI("Replay");
        EXPECT_EQ(ads->Count("HideBanner"), hidden + 1);
        EXPECT_EQ(ads->Count("Show Interstitial_Android"), run == 3 ? 1 : 0) << "run " << run;
        w->Frame(kDt);
    }
}

// Each card shows what it sells, says why the shop would refuse it, and marks the equipped row.
TEST_F(PlayScene, ShopCardsSayWhyTheyRefuseAndMarkTheEquippedRow) {
    game::ManagerData save;
    save.state = {true, false, false, false, false, false, false};
    save.charactersState = {true, false, false, false, false};
    save.stats = {500, 0, 12, 0};
    save.statsItem = {5, 0, 3};
    std::string error;
    ASSERT_TRUE(game::SaveLoadManager::WriteFile(game::SaveLoadManager::SavePath(), save, error)) << error;
    w->Frames(2, kDt);
    const std::string pages = "/Canvas/Screens/Shop/Pages/";
    auto refusal = [&](const std::string& card) {
        return w->Get<game::CardShop>(pages + card)->textRefusal.Get()->text;
    };
    auto marked = [&](const std::string& card) { return w->Obj(pages + card + "/Equipped")->ActiveSelf(); };
    const struct {
        const char* card;
        const char* why;
    } cases[] = {
        {"Items/Card0", "Maximum reached"},
        {"Items/Card1", ""},
        {"Items/Card2", "Maximum reached"},
        {"Weapons/Card0", ""},
        {"Weapons/Card1", ""},
        {"Weapons/Card2", "Not enough coins"},
        {"Weapons/Card4", "Not enough gems"},
        {"Characters/Card1", "Not enough coins"},
        {"Characters/Card3", "Not enough gems"},
        {"TopUp/Card0", ""},
        {"TopUp/Card1", "Not enough gems"},
        {"TopUp/Card2", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusal(c.card), c.why) << c.card;
        const auto* picture = w->Get<ew::Image>(pages + c.card + "/Picture");
        ASSERT_NE(picture, nullptr) << c.card;
        EXPECT_TRUE(picture->sprite) << c.card;
    }
    EXPECT_TRUE(marked("Weapons/Card0"));
    EXPECT_FALSE(marked("Weapons/Card1"));
    EXPECT_TRUE(marked("Characters/Card0"));

    auto* shop = w->Get<game::ShopManager>("/Controller");
    shop->BuyWeapons("Shotgun"); // bought
    shop->BuyWeapons("Shotgun"); // equipped
    w->Frame(kDt);
    EXPECT_FALSE(marked("Weapons/Card0"));
    EXPECT_TRUE(marked("Weapons/Card1"));
    EXPECT_EQ(refusal("Weapons/Card2"), "Not enough coins") << "50 coins left";
}

} // namespace
