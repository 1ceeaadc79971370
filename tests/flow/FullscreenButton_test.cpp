// The full-screen buttons of the menu and the pause screen: shown only where the window has no
// full-screen key (the browser), and each press switches the player's full-screen setting, as the
// settings screen's row does.

#include "data/PlayerSettings.h"
#include "engine/ui/UiComponents.h"
#include "flow/GameManager.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

struct Where {
    const char* scene;
    const char* button;
    const char* screen; // the run's screen to show first (GameManager::ChangeUI), "" for none
};

void PrintTo(const Where& w, std::ostream* os) { *os << w.scene; }

class FullscreenButtons : public ::testing::TestWithParam<Where> {
protected:
    std::unique_ptr<test::TestWorld> Open(bool withoutKey) {
        ew::Settings settings = test::GameSettings();
        settings.fullscreenButtons = withoutKey;
        auto w = test::TestWorld::OnGameContent(GetParam().scene, 1, settings);
        EXPECT_TRUE(w->Loaded());
        w->Frames(2);
        if (*GetParam().screen) w->Get<game::GameManager>("/Controller")->ChangeUI(GetParam().screen);
        w->Frames(2);
        return w;
    }
};

TEST_P(FullscreenButtons, ShowOnlyWithoutAKeyAndSwitchTheSetting) {
    auto desktop = Open(false);
    EXPECT_FALSE(desktop->Obj(GetParam().button)->ActiveInHierarchy()) << "F11 does it on the desktop";

    auto page = Open(true);
    ew::GameObject* button = page->Obj(GetParam().button);
    ASSERT_TRUE(button->ActiveInHierarchy());
    const game::PlayerSettings& s = game::PrefsOf(page->W()).values;
    ASSERT_FALSE(s.fullscreen);
    button->GetComponent<ew::Button>()->Click();
    EXPECT_TRUE(s.fullscreen);
    button->GetComponent<ew::Button>()->Click();
    EXPECT_FALSE(s.fullscreen);
    EXPECT_FALSE(page->Log().Contains("error"));
}

INSTANTIATE_TEST_SUITE_P(Screens, FullscreenButtons,
                         ::testing::Values(Where{"Menu", "/Canvas/Fullscreen", ""},
                                           Where{"PlayScene", "/Canvas/Screens/Pause/Fullscreen", "Pause"}),
                         [](const auto& c) { return std::string(c.param.scene); });

} // namespace
