// The keyboard and gamepad focus on the game's own screens.

#include "engine/ui/UiComponents.h"
#include "support/Harness.h"
#include "ui/Ui.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using test::TestWorld;

// On the game's own settings screen (from the menu): the first Down shows the focus on the first
// row, not on the mute button in the corner; right from a row of one button goes across, not up.
TEST(SettingsFocus, TheFirstDownIsTheFirstRowAndSidewaysStaysInIt) {
    auto w = TestWorld::OnGameContent("Menu");
    ASSERT_TRUE(w->Loaded());
    w->Frames(10);
    w->Get<ew::Button>("/Canvas/Panels/Main/Settings")->Click();
    w->Frames(2);
    auto press = [&](const char* key) { w->Tap(key); };
    auto focused = [&] {
        const ew::Button* b = w->W().Ui().Focused();
        return b ? b->gameObject().Parent()->name + "/" + b->gameObject().name : std::string();
    };
    press("down");
    EXPECT_EQ(focused(), "Master/Lower");
    for (int i = 0; i < 3; ++i) press("down");
    ASSERT_EQ(focused(), "Fullscreen/Button");
    press("right");
    EXPECT_EQ(focused(), "KeyMoveRight/Button") << "across to the row beside it, not up to the volumes";
}

} // namespace
