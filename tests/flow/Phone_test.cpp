// The game's screens under each kind of controls, on the game's own content: the help texts speak
// of the controls in use, a web page offers no Quit, v-sync or F11, a touch screen held upright
// asks to be turned (and holds the run), and the HUD's buttons under touch are large enough for a
// finger and clear of the sticks.

#include "support/Harness.h"

#include "data/PlayerSettings.h"
#include "engine/core/World.h"
#include "engine/ui/Input.h"
#include "engine/ui/UiComponents.h"
#include "flow/GameManager.h"
#include "flow/TurnPhone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float kDt = 1.0f / 60.0f;

std::unique_ptr<test::TestWorld> Open(const char* scene, const std::string& controls = "",
                                      bool browser = false) {
    ew::Settings settings = test::GameSettings();
    settings.controls = controls;
    settings.browser = browser;
    auto w = test::TestWorld::OnGameContent(scene, 1, settings);
    EXPECT_TRUE(w && w->Loaded());
    return w;
}

std::string TextOf(test::TestWorld& w, const std::string& path) {
    const ew::Text* text = w.Get<ew::Text>(path);
    return text ? text->text : "(no text at " + path + ")";
}

bool Has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// Every screen that names a control, in the scene that shows it and how to bring it up.
struct HintScreen {
    const char* scene;
    const char* label;
    std::function<void(test::TestWorld&)> show;
};

const HintScreen kHintScreens[] = {
    {"PlayScene", "/Canvas/Screens/Start/HowTo", [](test::TestWorld&) {}},
    {"PlayScene", "/Canvas/Screens/Pause/Controls",
     [](test::TestWorld& w) { w.Get<game::GameManager>("/Controller")->ChangeUI("Pause"); }},
    {"Menu", "/Canvas/Panels/HowTo/Text",
     [](test::TestWorld& w) { w.Obj("/Canvas/Panels/HowTo")->SetActive(true); }},
};

// What each kind of controls must name, and what it must never name.
struct Speech {
    const char* name;
    std::function<void(ew::Input&)> use; // the player picks up this device
    std::vector<const char*> names, never;
};

const Speech kSpeech[] = {
    {"keyboard and mouse", [](ew::Input& in) { in.KeyDown("w"); }, {"WASD", "ouse"}, {"stick", "trigger"}},
    {"touch",
     [](ew::Input& in) {
         in.TouchDown(1, {640, 30});
     },
     {"stick", "button"},
     {"WASD", "ouse", "F11", "trigger"}},
    {"gamepad",
     [](ew::Input& in) { in.KeyDown("pad:a"); },
     {"stick", "trigger", "Start"},
     {"WASD", "ouse", "F11"}},
};

void ExpectSpeaks(const std::string& text, const Speech& s) {
    for (const char* word : s.names) {
        EXPECT_TRUE(Has(text, word)) << s.name << " names \"" << word << "\":\n" << text;
    }
    for (const char* word : s.never) {
        EXPECT_FALSE(Has(text, word)) << s.name << " never names \"" << word << "\":\n" << text;
    }
}

// With the controls on Automatic, each screen's hint follows the device the player picks up,
// there and back, without leaving the screen.
TEST(Hints, FollowTheDeviceInUseOnEveryScreen) {
    for (const HintScreen& screen : kHintScreens) {
        SCOPED_TRACE(screen.label);
        auto w = Open(screen.scene);
        w->Frame(kDt);
        screen.show(*w);
        for (int round = 0; round < 2; ++round)
            for (const Speech& s : kSpeech) {
                s.use(w->W().GetInput());
                w->Frames(2, kDt);
                w->W().GetInput().KeyUp("w");
                w->W().GetInput().KeyUp("pad:a");
                w->W().GetInput().TouchUp(1, {640, 30});
                ExpectSpeaks(TextOf(*w, screen.label), s);
            }
    }
}

// The controls fixed for the run (the --controls flag, a phone's page) decide before any device.
TEST(Hints, FollowControlsFixedForTheRun) {
    for (const HintScreen& screen : kHintScreens)
        for (const char* controls : {"keyboard", "touch"}) {
            SCOPED_TRACE(std::string(screen.label) + " under " + controls);
            auto w = Open(screen.scene, controls);
            w->Frame(kDt);
            screen.show(*w);
            w->Frames(2, kDt);
            ExpectSpeaks(TextOf(*w, screen.label), kSpeech[controls[0] == 't' ? 1 : 0]);
        }
}

// Under keyboard and mouse, the start screen's and How to play's texts say that a held fire button
// keeps firing while "Hold to fire" is on, and say so no more once it is switched off there.
TEST(Hints, SayWhetherAHeldFireButtonKeepsFiring) {
    for (const HintScreen& screen : {kHintScreens[0], kHintScreens[2]}) {
        SCOPED_TRACE(screen.label);
        auto w = Open(screen.scene, "keyboard");
        w->Frame(kDt);
        screen.show(*w);
        w->Frames(2, kDt);
        EXPECT_TRUE(Has(TextOf(*w, screen.label), "hold to keep firing")) << TextOf(*w, screen.label);
        game::PrefsOf(w->W()).values.holdToFire = false;
        game::PrefsChanged(w->W());
        w->Frames(2, kDt);
        EXPECT_FALSE(Has(TextOf(*w, screen.label), "keep firing")) << TextOf(*w, screen.label);
        EXPECT_TRUE(Has(TextOf(*w, screen.label), "Left click")) << TextOf(*w, screen.label);
    }
}

// In a web page the page owns closing, full screen and the display's timing: the menu has no Quit,
// the settings no v-sync row, and no hint names F11. The desktop keeps all three.
TEST(Hints, AWebPageOffersNoQuitVsyncOrF11) {
    for (bool browser : {false, true}) {
        SCOPED_TRACE(browser ? "in a web page" : "on the desktop");
        auto menu = Open("Menu", "keyboard", browser);
        menu->Frame(kDt);
        EXPECT_EQ(menu->Obj("/Canvas/Panels/Main/Quit")->ActiveSelf(), !browser);
        menu->Obj("/Canvas/Panels/HowTo")->SetActive(true);
        menu->Obj("/Canvas/Panels/Settings")->SetActive(true);
        menu->Frames(2, kDt);
        EXPECT_EQ(Has(TextOf(*menu, "/Canvas/Panels/HowTo/Text"), "F11"), !browser);
        ew::GameObject* vsync = menu->Obj("/Canvas/Panels/Settings/Vsync");
        ASSERT_NE(vsync, nullptr);
        EXPECT_EQ(vsync->ActiveSelf(), !browser);
        EXPECT_TRUE(menu->Obj("/Canvas/Panels/Settings/Fullscreen")->ActiveSelf());

        auto run = Open("PlayScene", "keyboard", browser);
        run->Frame(kDt);
        run->Get<game::GameManager>("/Controller")->ChangeUI("Pause");
        run->Frames(2, kDt);
        EXPECT_EQ(Has(TextOf(*run, "/Canvas/Screens/Pause/Controls"), "F11"), !browser);
    }
}

bool Shown(test::TestWorld& w, const char* path) { return w.Obj(path)->ActiveInHierarchy(); }

// A touch screen held upright asks to be turned and holds the run on the pause screen; turned
// sideways, the note goes and the run waits for the player to resume it. Keyboard and mouse in a
// tall window play on (the desktop's tall layout).
TEST(TurnPhone, AnUprightTouchScreenHoldsTheRunUntilTurnedAndResumed) {
    auto w = Open("PlayScene", "touch");
    auto* gm = w->Get<game::GameManager>("/Controller");
    w->Frames(400, kDt); // the countdown
    ASSERT_TRUE(gm->Running());
    EXPECT_FALSE(Shown(*w, "/TurnPhone/Note"));

    w->W().screenSize = {390 * 3, 844 * 3};
    w->Frames(2, kDt);
    EXPECT_TRUE(Shown(*w, "/TurnPhone/Note"));
    EXPECT_FALSE(gm->Running());
    EXPECT_TRUE(Shown(*w, "/Canvas/Screens/Pause"));
    EXPECT_EQ(w->W().time.timeScale, 0);

    w->W().screenSize = {844 * 3, 390 * 3};
    w->Frames(30, kDt);
    EXPECT_FALSE(Shown(*w, "/TurnPhone/Note"));
    EXPECT_FALSE(gm->Running()) << "turning the phone does not resume by itself";
    gm->ChangeUI("Resume");
    w->Frames(2, kDt);
    EXPECT_TRUE(gm->Running());

    auto desk = Open("PlayScene", "keyboard");
    desk->W().screenSize = {600, 740};
    desk->Frames(400, kDt);
    EXPECT_FALSE(Shown(*desk, "/TurnPhone/Note"));
    EXPECT_TRUE(desk->Get<game::GameManager>("/Controller")->Running());

    auto menu = Open("Menu", "touch");
    menu->W().screenSize = {360 * 3, 800 * 3};
    menu->Frames(2, kDt);
    EXPECT_TRUE(Shown(*menu, "/TurnPhone/Note")) << "the menu asks too";
}

// On the smallest phone held sideways (800 x 360 CSS pixels, a canvas unit is half a CSS pixel),
// every button of these screens under touch is at least 44 CSS pixels each way and clear of the
// others, the HUD's of both sticks too; under keyboard and mouse they keep their desktop layout.
TEST(TouchLayout, ButtonsFitAFingerAndKeepOffEachOtherAndTheSticks) {
    const struct {
        const char* scene;
        std::vector<const char*> screens;
    } scenes[] = {
        {"PlayScene",
         {"/Canvas/Screens/Play", "/Canvas/Screens/Pause", "/Canvas/Screens/GameOver", "/Canvas/Screens/Shop",
          "/Canvas/Screens/Shop/Pages/Weapons", "/Canvas/Screens/Shop/Pages/Characters",
          "/Canvas/Screens/Shop/Pages/TopUp", "/Canvas/Screens/Settings"}},
        {"Menu",
         {"/Canvas/Panels/Main", "/Canvas/Panels/HowTo", "/Canvas/Panels/Credits", "/Canvas/Panels/Settings",
          "/Canvas"}},
    };
    const float cssPerUnit = 360.0f / 720.0f;
    auto overlap = [](ew::Rect a, ew::Rect b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    for (const auto& sc : scenes)
        for (const char* controls : {"touch", "keyboard"}) {
            auto w = Open(sc.scene, controls);
            w->W().screenSize = {800 * 3, 360 * 3};
            w->Frame(kDt);
            std::vector<ew::Rect> sticks;
            for (const char* stick : {"/Canvas/Screens/Play/MoveStick", "/Canvas/Screens/Play/AimStick"})
                if (auto* rt = w->Get<ew::RectTransform>(stick)) sticks.push_back(rt->CanvasRect());
            for (const char* path : sc.screens) {
                SCOPED_TRACE(std::string(path) + " under " + controls);
                ew::GameObject* screen = w->Obj(path);
                ASSERT_NE(screen, nullptr);
                // Shown, so that each button's layout has had its frame.
                for (ew::GameObject* o = screen; o; o = o->Parent()) o->SetActive(true);
                w->Frames(2, kDt);
                bool wholeCanvas = std::string(path) == "/Canvas";
                bool hud = std::string(path) == "/Canvas/Screens/Play"; // the screen over the sticks
                std::vector<std::pair<std::string, ew::Rect>> rects;
                for (ew::Button* b : screen->GetComponentsInChildren<ew::Button>()) {
                    if (wholeCanvas && b->gameObject().Parent() != screen) continue; // the canvas's own
                    rects.emplace_back(b->gameObject().Path(),
                                       b->gameObject().GetComponent<ew::RectTransform>()->CanvasRect());
                }
                ASSERT_FALSE(rects.empty());
                bool touch = controls[0] == 't';
                float smallest = 1e9f;
                for (size_t i = 0; i < rects.size(); ++i) {
                    const auto& [name, r] = rects[i];
                    smallest = std::min({smallest, r.width, r.height});
                    if (!touch) continue;
                    EXPECT_GE(std::min(r.width, r.height) * cssPerUnit, 44) << name;
                    for (const ew::Rect& stick : sticks)
                        EXPECT_FALSE(hud && overlap(r, stick)) << name << " on a stick";
                    for (size_t j = i + 1; j < rects.size(); ++j)
                        EXPECT_FALSE(overlap(r, rects[j].second)) << name << " on " << rects[j].first;
                }
                if (!touch) {
                    EXPECT_LT(smallest * cssPerUnit, 44) << "the desktop layout stays as authored";
                }
            }
        }
}

} // namespace
