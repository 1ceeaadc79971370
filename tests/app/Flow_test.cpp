// A run as a player leads it, through the executable on the game's own content: pausing and
// leaving from every screen, the keys, the window's focus, the ads and what reaches the save file;
// the settings screen, the settings file and the virtual gamepad (SDL's virtual joystick, so a
// script's pad goes the way a real one does). Each case is a scenario script; the run fails when
// one of its asserts does. Every run keeps its settings file in a folder of its own.

#include "AppRun.h"
#include "ads/AdsManager.h"
#include "ads/AdsScripted.h"
#include "data/PlayerSettings.h"
#include "data/SaveLoadManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioComponents.h"
#include "engine/core/Log.h"
#include "engine/render/Render2D.h"
#include "engine/ui/Input.h"
#include "flow/CardShop.h"
#include "flow/GameManager.h"
#include "player/Cam.h"
#include "player/Character.h"
#include "player/CharacterSelect.h"
#include "player/ControlScheme.h"
#include "player/Movement.h"
#include "shop/ShopManager.h"
#include "weapons/Projectiles.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

using apptest::Cli;
using apptest::CliRun;

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The countdown of the play scene ends a little after three seconds: by frame 200 the run plays.
const char* const kInPlay = "wait 200\nassert /Canvas/Screens/Play.active == true\n";

// A tap of a gamepad button: pressed for a frame, then let go.
std::string Tap(const std::string& button) {
    return "pad press " + button + "\nwait 1\npad release " + button + "\nwait 1\n";
}

const char* const kRichSave = R"({"state": [true, false, false, false, false, false, false],
 "charactersState": [true, false, false, false, false], "stats": [500, 0, 3, 0], "statsItem": [2, 1, 1]})";

class Flow : public ::testing::Test {
protected:
    std::string Data() const { return (dir.Path() / "data").string(); }
    std::filesystem::path Config() const { return dir.Path() / "config"; }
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
                        "--config-dir", Config().string(), "--script", (dir.Path() / "run.txt").string()});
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
                   "assert /Canvas/Screens/Pause.active == true\n"
                   "press escape\nwait 1\nrelease escape\nwait 1\n"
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
        // back; a focus lost during the countdown pauses the countdown.
        ScriptCase{"FocusLostPausesUntilResumed", "off",
                   std::string(kInPlay) + "focus lost\nwait 2\n"
                                          "assert /Canvas/Screens/Pause.active == true\n"
                                          "focus gained\nwait 30\n"
                                          "assert /Canvas/Screens/Pause.active == true\n"
                                          "call /Controller#GameManager.ChangeUI Resume\nwait 2\n"
                                          "assert /Canvas/Screens/Play.active == true\n"},
        ScriptCase{"FocusLostInTheCountdownPausesIt", "off",
                   "wait 10\nfocus lost\nwait 250\nassert /Canvas/Screens/Pause.active == true\n"
                   "assert /Controller#GameManager.playingSystem.isCount == true\n"},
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
        // The settings screen opens from the menu and from the pause screen, and Back (or Esc)
        // returns to where it was opened from.
        ScriptCase{"TheSettingsScreenOpensFromThePauseScreenAndTheMenu", "off",
                   std::string(kInPlay) + "call /Controller#GameManager.ChangeUI Pause\n"
                                          "call /Canvas/Screens/Pause/Settings#Button.Click\nwait 2\n"
                                          "assert /Canvas/Screens/Settings.active == true\n"
                                          "assert /Canvas/Screens/Pause.active == false\n"
                                          "press escape\nwait 1\nrelease escape\nwait 1\n"
                                          "assert /Canvas/Screens/Pause.active == true\n"
                                          "call /Canvas/Screens/Pause/Menu#Button.Click\nwait 3\n"
                                          "call /Canvas/Panels/Main/Settings#Button.Click\nwait 2\n"
                                          "assert /Canvas/Panels/Settings.active == true\n"
                                          "assert /Canvas/Panels/Settings/Master/Value#Text.text == \"100\"\n"
                                          "call /Canvas/Panels/Settings/Back#Button.Click\nwait 2\n"
                                          "assert /Canvas/Panels/Main.active == true\n"},
        // The virtual gamepad plays: the left stick moves (nothing inside the dead zone), the right
        // stick aims, the right trigger fires, A uses the first stored item, Start pauses and
        // resumes, and the run uses the touch controls' path with the sticks hidden.
        ScriptCase{"TheGamepadMovesAimsFiresUsesItemsAndPauses", "off",
                   std::string(kInPlay) +
                       "pad connect\npad axis leftx 1.0\nwait 2\n"
                       "assert /Player#Movement.deltaX == 1\n"
                       "assert /Controller#ControlScheme.scheme == \"Gamepad\"\n"
                       "assert /Canvas/Screens/Play/MoveStick.active == false\n"
                       "pad axis leftx 0.15\nwait 2\n"
                       "assert /Player#Movement.deltaX == 0\n"
                       "pad axis leftx 0\npad axis lefty -1.0\nwait 2\n"
                       "assert /Player#Movement.deltaY == 1\n"
                       "pad axis lefty 0\npad axis rightx -1.0\nwait 2\n"
                       "assert /Player/Weapons/Pistol#Weapon.sendInfoMovement == true\n"
                       "pad axis rightx 1.0\nwait 2\n"
                       "assert /Player/Weapons/Pistol#Weapon.sendInfoMovement == false\n"
                       "pad axis righttrigger 1.0\nwait 20\n"
                       "assert /Bullet.active == true\n"
                       "pad axis righttrigger 0\nwait 2\n"
                       "assert /Player/Weapons/Pistol#Weapon.Fire == false\n" +
                       Tap("a") + "assert /Canvas/Screens/Play/Item0/Count#Text.text == \"1\"\n" +
                       Tap("start") + "assert /Canvas/Screens/Pause.active == true\n" + Tap("start") +
                       "assert /Canvas/Screens/Play.active == true\n"},
        // The d-pad and the left stick move a visible focus through the menus; A presses the
        // focused button and B goes back.
        ScriptCase{"TheGamepadWorksThePauseScreenAndTheMenu", "off",
                   std::string(kInPlay) + "pad connect\n" +
                       Tap("start") + // the focus shows on Resume, the first button, at once
                       Tap("dpdown") + Tap("dpdown") + Tap("dpdown") + Tap("a") +
                       "assert /Canvas/Screens/Settings.active == true\n" + Tap("b") +
                       "assert /Canvas/Screens/Pause.active == true\n" + // on Settings still; down to Menu
                       "pad axis lefty 1.0\nwait 1\npad axis lefty 0\nwait 1\n"
                       "pad axis lefty 0.8\nwait 1\npad axis lefty 0\nwait 1\n" +
                       Tap("a") + "wait 3\nassert /Canvas/Panels/Main.active == true\n" +
                       Tap("dpdown") + // from Play, where the focus showed at once
                       Tap("a") + "assert /Canvas/Panels/HowTo.active == true\n" + Tap("b") +
                       "assert /Canvas/Panels/Main.active == true\n"},
        // A gamepad unplugged in play pauses the run; plugged in again, Start resumes it.
        ScriptCase{"UnpluggingTheGamepadPausesTheRun", "off",
                   std::string(kInPlay) +
                       "pad connect\npad axis leftx 1.0\nwait 2\npad disconnect\nwait 2\n"
                       "assert /Canvas/Screens/Pause.active == true\n"
                       "assert /Player#Movement.deltaX == 1\n"
                       "pad connect\nwait 2\n" +
                       Tap("start") +
                       "assert /Canvas/Screens/Play.active == true\n"
                       "assert /Player#Movement.deltaX == 0\n"},
        ScriptCase{"RewardButtonWithAds", "local",
                   std::string(kInPlay) +
                       "call /Controller#GameManager.ChangeUI GameOver\nwait 600\n"
                       "assert /Canvas/Screens/GameOver/Buttons/Reward#Button.interactable == true\n"
                       "assert /Canvas/Screens/GameOver/Buttons/Reward/Text#Text.text == "
                       "\"+200 coins\"\n"}),
    [](const auto& c) { return std::string(c.param.name); });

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
                         [](const auto& c) { return std::string(c.param.name); });

// ---------------------------------------------------------------- the settings file

// Every setting chosen on the settings screen is in the file and on the screen after a restart, and
// the new key moves the player in the next run, where the fixed keyboard controls ignore a gamepad.
TEST_F(Flow, SettingsChosenOnTheScreenSurviveARestart) {
    const std::string screen = "/Canvas/Panels/Settings/";
    auto click = [&](const std::string& button, int times = 1) {
        std::string lines;
        for (int i = 0; i < times; ++i) lines += "call " + screen + button + "#Button.Click\n";
        return lines;
    };
    Run("wait 5\ncall /Canvas/Panels/Main/Settings#Button.Click\nwait 1\n" + click("Master/Lower", 2) +
            click("Music/Lower") + click("Effects/Raise") + click("Effects/Lower", 3) +
            click("Fullscreen/Button") + click("Vsync/Button") + click("Shake/Button", 2) +
            click("Flash/Button") + click("HoldFire/Button") + click("Controls/Button") +
            click("KeyMoveUp/Button") +
            "wait 1\npress i\nwait 1\nrelease i\nwait 1\ncall /Canvas/Mute#Button.Click\n",
        "off", "Menu");
    nlohmann::json file = nlohmann::json::parse(Slurp(Config() / "settings.json"));
    EXPECT_EQ(file["masterVolume"], 80);
    EXPECT_EQ(file["musicVolume"], 90);
    EXPECT_EQ(file["effectsVolume"], 70);
    EXPECT_EQ(file["mute"], true);
    EXPECT_EQ(file["holdToFire"], false);
    EXPECT_EQ(file["keys"]["move-up"], nlohmann::json::array({"i", "up"}));

    const struct {
        const char* label;
        const char* shows;
    } shown[] = {{"Master/Value", "80"},
                 {"Music/Value", "90"},
                 {"Effects/Value", "70"},
                 {"Fullscreen/Button/Value", "On"},
                 {"Vsync/Button/Value", "Off"},
                 {"Shake/Button/Value", "Half"},
                 {"Flash/Button/Value", "Off"},
                 {"HoldFire/Button/Value", "Off"},
                 {"Controls/Button/Value", "Keyboard and mouse"},
                 {"KeyMoveUp/Button/Value", "I / Up"}};
    std::string again = "wait 5\ncall /Canvas/Panels/Main/Settings#Button.Click\nwait 1\n"
                        "assert /Canvas/Mute#Image.sprite == \"art/ui/icon_sound_off.png\"\n";
    for (const auto& s : shown) again += "assert " + screen + s.label + "#Text.text == \"" + s.shows + "\"\n";
    Run(again, "off", "Menu");

    Run(std::string(kInPlay) + "pad connect\npad axis leftx 1.0\nwait 2\n"
                               "assert /Controller#ControlScheme.scheme == \"Keyboard\"\n"
                               "assert /Player#Movement.deltaX == 0\n"
                               "press i\nwait 2\nassert /Player#Movement.deltaY == 1\nrelease i\n"
                               "press w\nwait 2\nassert /Player#Movement.deltaY == 0\n");
}

// A settings file that cannot be read gives the defaults, one warning naming it, and a copy kept
// as settings.json.bad-DATE; a sound file takes its place, and the save file is never touched.
TEST_F(Flow, ADamagedSettingsFileStartsWithTheDefaults) {
    WriteSave(kRichSave);
    const std::string save = Slurp(dir.Path() / "data/SaveFile.sav");
    const std::string damaged = "{\"version\": 1, \"masterVolume\": 4";
    dir.Write("config/settings.json", damaged);
    ew::LogCapture log;
    Run(std::string(kInPlay) + "call /Controller#GameManager.ChangeUI Pause\n"
                               "call /Canvas/Screens/Pause/Settings#Button.Click\nwait 1\n"
                               "assert /Canvas/Screens/Settings/Master/Value#Text.text == \"100\"\n"
                               "call /Controller#GameManager.ChangeUI Quit\n");
    int warnings = 0;
    for (const ew::LogLine& l : log.Lines())
        if (l.level == ew::LogLevel::Warning) {
            ++warnings;
            EXPECT_NE(l.text.find((Config() / "settings.json").string()), std::string::npos) << l.text;
        }
    EXPECT_EQ(warnings, 1);
    std::vector<std::filesystem::path> copies;
    for (const auto& e : std::filesystem::directory_iterator(Config()))
        if (e.path().filename().string().rfind("settings.json.bad-", 0) == 0) copies.push_back(e.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(Slurp(copies[0]), damaged);
    EXPECT_EQ(nlohmann::json::parse(Slurp(Config() / "settings.json"))["masterVolume"], 100);
    EXPECT_EQ(Slurp(dir.Path() / "data/SaveFile.sav"), save);
}

// The character and weapon equipped in the shop are equipped again at the next start, while the
// save says they are owned; otherwise the authored ones are.
TEST_F(Flow, TheRememberedCharacterAndWeaponComeBackOnlyWhenOwned) {
    WriteSave(R"({"state": [true, true, false, false, false, false, false],
                  "charactersState": [true, true, false, false, false], "stats": [0, 0, 0, 0], "statsItem": [0, 0, 0]})");
    Run(std::string(kInPlay) + "call /Controller#ShopManager.BuyWeapons Shotgun\n"
                               "call /Controller#ShopManager.BuyCharacter Scout\nquit\n");
    const std::string equipped = "assert /Player/Weapons#WeaponSelect.currentUsedWeapon == \"%W\"\n"
                                 "assert /Player/Look/%C.active == true\n";
    auto expect = [&](const std::string& weapon, const std::string& character) {
        std::string lines = equipped;
        lines.replace(lines.find("%W"), 2, weapon);
        lines.replace(lines.find("%C"), 2, character);
        return std::string(kInPlay) + lines;
    };
    Run(expect("Shotgun", "Scout"));
    WriteSave(kRichSave); // a save that owns only the pistol and the ranger
    Run(expect("Pistol", "Ranger"));
}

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

// The countdown pauses like play does (Esc and the others bound to pause, its own pause button, the
// window losing the focus) and waits on the pause screen; resumed, it counts on from where it
// stopped, and only its end starts the run.
TEST_F(PlayScene, TheCountdownPausesAndWaits) {
    ew::Input& input = w->W().GetInput();
    auto press = [&](const char* key) { w->Tap(key, kDt); };
    auto click = [&](const std::string& path) {
        input.PointerMove(Centre(path));
        input.PointerDown(0);
        w->Frame(kDt);
        input.PointerUp(0);
        w->Frame(kDt);
    };
    const auto& ps = Gm().playingSystem;
    auto pausedAndWaiting = [&](const char* how) {
        SCOPED_TRACE(how);
        ASSERT_TRUE(Shown("Pause"));
        ASSERT_TRUE(ps.isCount);
        const int count = ps.onCount;
        const float rate = ps.rate;
        w->Frames(600, kDt);
        EXPECT_TRUE(Shown("Pause")) << "the countdown waits for the player";
        EXPECT_EQ(ps.onCount, count);
        EXPECT_EQ(ps.rate, rate);
        EXPECT_FALSE(w->Get<game::Movement>("/Player")->Enabled()) << "the run has not started behind it";
        press("escape"); // Resume takes the same key
        EXPECT_TRUE(Shown("Start")) << "resumed, the countdown goes on";
        EXPECT_TRUE(ps.isCount);
        EXPECT_FALSE(w->Get<game::Movement>("/Player")->Enabled());
    };

    w->Frames(10, kDt);
    press("escape");
    pausedAndWaiting("Esc");
    press("p");
    pausedAndWaiting("P");
    click("/Canvas/Screens/Start/Pause");
    pausedAndWaiting("the pause button");
    input.FocusLost();
    w->Frame(kDt);
    input.FocusGained();
    w->Frame(kDt);
    pausedAndWaiting("the focus lost");

    for (int i = 0; i < 600 && !Shown("Play"); ++i) w->Frame(kDt);
    EXPECT_TRUE(Shown("Play")) << "the countdown's end starts the run";
    EXPECT_TRUE(w->Get<game::Movement>("/Player")->Enabled());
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

// ---------------------------------------------------------------- what each setting changes

// The three volumes reach the mixer groups: the music source follows the music volume, the others
// the effects volume, and the master volume both.
TEST_F(PlayScene, TheVolumesReachTheirMixerGroups) {
    game::PlayerSettings& s = game::PrefsOf(w->W()).values;
    s.masterVolume = 50;
    s.musicVolume = 40;
    s.effectsVolume = 80;
    game::ApplyPrefs(w->W());
    const ew::AudioSystem& audio = w->W().Audio();
    const auto* music = w->Get<ew::AudioSource>("/Audio/Music");
    const auto* effects = w->Get<ew::AudioSource>("/Audio/Effects");
    EXPECT_FLOAT_EQ(audio.Gain(*music), music->volume * 0.4f * 0.5f);
    EXPECT_FLOAT_EQ(audio.Gain(*effects), effects->volume * 0.8f * 0.5f);
}

// Screen shake scales the camera's offsets; switched off, the camera keeps following the player.
// The damage flash tints the character fully, half way, or not at all.
TEST(Comfort, ScreenShakeAndDamageFlashFollowTheirSettings) {
    const struct {
        game::Strength strength;
        float offset; // of a full shake's first step
        ew::Color flash;
    } cases[] = {{game::Strength::Full, 1, {1, 0, 0, 1}},
                 {game::Strength::Half, 0.5f, {1, 0.5f, 0.5f, 1}},
                 {game::Strength::Off, 0, {1, 1, 1, 1}}};
    float full = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.strength));
        auto w = test::TestWorld::OnGameContent("PlayScene", 3);
        game::PlayerSettings& s = game::PrefsOf(w->W()).values;
        s.screenShake = s.damageFlash = c.strength;
        w->Frames(10, kDt); // the countdown: the player stands still
        auto* cam = w->S().FindObjectOfType<game::Cam>();
        ew::Vec3 before = cam->gameObject().Position();
        cam->ShakeCamera(2, 0.05f);
        w->Frame(0.02f); // one physics step
        float moved = (cam->gameObject().Position() - before).Length();
        if (c.strength == game::Strength::Full) full = moved;
        ASSERT_GT(full, 0);
        EXPECT_NEAR(moved, full * c.offset, 1e-4f);
        ew::Vec3 player = w->Obj("/Player")->Position();
        if (c.strength == game::Strength::Off) {
            EXPECT_EQ(cam->gameObject().Position().xy(), player.xy());
        }

        w->Frames(200, kDt);
        auto* character = w->Get<game::Character>("/Player");
        character->protectionValue = 0;
        character->GetDamage(1);
        const auto* looks = w->Get<game::CharacterSelect>("/Player/Look");
        const ew::SpriteRenderer* look = looks->characterRenderer[static_cast<size_t>(0)].Get();
        EXPECT_TRUE(look->color.Near(c.flash)) << look->color.g;
    }
}

// The help texts of the start and pause screens name the keys the player bound.
TEST_F(PlayScene, TheHelpTextsNameTheKeysBound) {
    w->Frame(kDt);
    auto text = [&](const char* path) { return w->Get<ew::Text>(path)->text; };
    const char* start = "/Canvas/Screens/Start/HowTo";
    EXPECT_EQ(text(start).substr(0, 43), "WASD or arrow keys: move      Mouse: aim   ");
    game::Preferences& prefs = game::PrefsOf(w->W());
    prefs.Rebind("move-left", "j");
    prefs.Rebind("fire", "space");
    prefs.Rebind("pause", "q");
    game::PrefsChanged(w->W());
    w->Frame(kDt);
    EXPECT_EQ(text(start).substr(0, 32), "WJSD or arrow keys: move      Mo");
    EXPECT_NE(text(start).find("Space: fire"), std::string::npos) << text(start);
    Gm().ChangeUI("Pause");
    w->Frame(kDt);
    EXPECT_NE(text("/Canvas/Screens/Pause/Controls").find("Pause: Q or P"), std::string::npos)
        << text("/Canvas/Screens/Pause/Controls");
}

// The controls the player chose hold whatever device is used; Automatic follows the last one.
TEST(Controls, TheChoiceOrTheDeviceUsedLastDecides) {
    using Scheme = game::ControlScheme::Scheme;
    using Choice = game::ControlsChoice;
    const struct {
        Choice choice;
        std::function<void(ew::Input&)> use;
        Scheme scheme;
    } cases[] = {
        {Choice::Keyboard, [](ew::Input& in) { in.PadAxis("leftx", 1); }, Scheme::Keyboard},
        {Choice::Touch, [](ew::Input& in) { in.KeyDown("w"); }, Scheme::Touch},
        {Choice::Gamepad, [](ew::Input& in) { in.KeyDown("w"); }, Scheme::Gamepad},
        {Choice::Automatic, [](ew::Input& in) { in.KeyDown("pad:a"); }, Scheme::Gamepad},
        {Choice::Automatic,
         [](ew::Input& in) {
             in.TouchDown(1, {640, 100});
         },
         Scheme::Touch},
        {Choice::Automatic,
         [](ew::Input& in) {
             in.PointerMove({3, 3});
         },
         Scheme::Keyboard},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.choice));
        auto w = test::TestWorld::OnGameContent("PlayScene", 1);
        game::PrefsOf(w->W()).values.controls = c.choice;
        w->Frame(kDt);
        c.use(w->W().GetInput());
        w->Frame(kDt);
        const auto* controls = w->Get<game::ControlScheme>("/Controller");
        EXPECT_EQ(controls->Current(), c.scheme);
        EXPECT_EQ(w->Get<game::GameManager>("/Controller")->dataManager->controller.controllerType,
                  c.scheme == Scheme::Keyboard ? game::ControllerType::Windows
                                               : game::ControllerType::Android);
        EXPECT_EQ(w->Obj("/Canvas/Screens/Play/MoveStick")->ActiveSelf(), c.scheme == Scheme::Touch);
    }
}

} // namespace
