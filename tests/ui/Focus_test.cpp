// The keyboard and gamepad way through menus: the focus moves among the shown buttons of focus
// groups by where they lie on the screen, and "ui-press" clicks the focused one.

#include "engine/ui/Input.h"
#include "engine/ui/UiComponents.h"
#include "support/engine/Harness.h"
#include "support/engine/Probe.h"
#include "ui/Ui.h"

#include <gtest/gtest.h>

#include <string>

using test::TestWorld;

namespace {

std::string ButtonAt(const std::string& name, int x, int y, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
        "anchorMax": [0, 0], "anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [120, 50]}, {"type": "Image"},
        {"type": "Button", )" +
           extra + R"("onClick": [{"target": "/Log#Probe", "operation": "Say", "argument": ")" + name +
           R"("}]}]})";
}

// Four buttons in a square inside the menu's group; above them one that cannot be pressed, and
// between them a button of no group (the HUD, say): neither can take the focus.
const std::string kScene = R"({"version": 1, "objects": [
  {"name": "Log", "components": [{"type": "Probe"}]},
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Menu", "components": [{"type": "FocusGroup"}], "children": [)" +
                           ButtonAt("Locked", 600, 650, R"("interactable": false, )") + ", " +
                           ButtonAt("TopLeft", 400, 500) + ", " + ButtonAt("TopRight", 800, 500) + ", " +
                           ButtonAt("BottomLeft", 420, 300) + ", " + ButtonAt("BottomRight", 800, 300) +
                           R"(]},
    )" + ButtonAt("Hud", 600, 400) +
                           R"(]}]})";

/// A world of focus groups with the menu actions bound to keys of their own names.
class FocusWorld : public ::testing::Test {
protected:
    explicit FocusWorld(const std::string& scene) : w(scene, test::RegisterProbe) {}
    void SetUp() override {
        ASSERT_TRUE(w.Loaded());
        for (const char* a : {"ui-up", "ui-down", "ui-left", "ui-right", "ui-press"}) in.Bind(a, {a});
        w.Frame();
    }
    /// Presses the key of `action` for a frame and lets go.
    void Press(const char* action) {
        in.KeyDown(action);
        w.Frame();
        in.KeyUp(action);
    }
    std::string Focused() {
        const ew::Button* b = w.W().Ui().Focused();
        return b ? b->gameObject().name : "";
    }
    TestWorld w;
    ew::Input& in = w.W().GetInput();
};

class MenuFocus : public FocusWorld {
protected:
    MenuFocus() : FocusWorld(kScene) {}
};

TEST_F(MenuFocus, TheFirstPressShowsItOnTheFirstButtonAndTheNextOnesMoveItThatWay) {
    EXPECT_EQ(Focused(), "");
    Press("ui-down");
    EXPECT_EQ(Focused(), "TopLeft") << "the first press only shows where the focus starts";
    const std::pair<const char*, const char*> moves[] = {
        {"ui-right", "TopRight"},   {"ui-right", "TopRight"}, // nothing further right: it stays
        {"ui-down", "BottomRight"}, {"ui-left", "BottomLeft"}, {"ui-up", "TopLeft"}, {"ui-up", "TopLeft"},
    };
    for (const auto& [action, to] : moves) {
        Press(action);
        EXPECT_EQ(Focused(), to) << action;
    }
    EXPECT_FALSE(w.Log().Contains("probe:say TopLeft")) << "moving clicks nothing";
    Press("ui-press");
    EXPECT_TRUE(w.Log().Contains("probe:say TopLeft"));
    EXPECT_FALSE(w.Log().Contains("probe:say Hud"));
}

TEST_F(MenuFocus, APointerPressOrAHiddenButtonLetsTheFocusGo) {
    Press("ui-down");
    Press("ui-right");
    ASSERT_EQ(Focused(), "TopRight");
    ASSERT_NE(w.W().Ui().FocusedGroup(), nullptr);
    in.PointerMove({10, 10});
    in.PointerDown(0);
    w.Frame();
    in.PointerUp(0);
    EXPECT_EQ(Focused(), "") << "the pointer leads now";

    Press("ui-down");
    Press("ui-right");
    w.Obj("/UI/Menu/TopRight")->SetActive(false);
    EXPECT_EQ(Focused(), "");
    Press("ui-press");
    EXPECT_EQ(Focused(), "TopLeft") << "the press shows the focus again, and clicks nothing";
    EXPECT_FALSE(w.Log().Contains("probe:say TopLeft"));
}

TEST_F(MenuFocus, WithNoButtonToReachTheFocusStays) {
    Press("ui-down");
    ASSERT_EQ(Focused(), "TopLeft");
    // A screen waiting for a key makes its buttons unpressable for a while.
    for (const char* b : {"TopLeft", "TopRight", "BottomLeft", "BottomRight"})
        w.Get<ew::Button>(std::string("/UI/Menu/") + b)->interactable = false;
    Press("ui-right");
    for (const char* b : {"TopLeft", "TopRight", "BottomLeft", "BottomRight"})
        w.Get<ew::Button>(std::string("/UI/Menu/") + b)->interactable = true;
    EXPECT_EQ(Focused(), "TopLeft");
}

// The focus belongs to a scene's button: a new scene starts without one (and drawing it does not
// reach for the old scene's objects).
TEST_F(MenuFocus, ASceneLoadLetsTheFocusGo) {
    Press("ui-down");
    ASSERT_EQ(Focused(), "TopLeft");
    w.W().LoadScene("Test");
    w.Frame();
    EXPECT_EQ(w.W().Ui().Focused(), nullptr);
    EXPECT_EQ(w.W().Ui().FocusedGroup(), nullptr);
    Press("ui-down");
    EXPECT_EQ(Focused(), "TopLeft") << "the new scene's own button";
}

} // namespace

namespace {

// A row of two under a button, another button under them, and one far to the right whose height
// meets only the lowest one's: left and right keep to the row, of two as near the first in reading
// order wins.
const std::string kRows = R"({"version": 1, "objects": [
  {"name": "Log", "components": [{"type": "Probe"}]},
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Corner", "components": [{"type": "FocusGroup", "startsFocus": false}], "children": [)" +
                          ButtonAt("Mute", 1100, 650) + R"(]},
    {"name": "Menu", "components": [{"type": "FocusGroup"}], "children": [)" +
                          ButtonAt("Top", 300, 560) + ", " + ButtonAt("Minus", 250, 420) + ", " +
                          ButtonAt("Plus", 350, 420) + ", " + ButtonAt("Off", 300, 300) + ", " +
                          ButtonAt("Far", 900, 320) + R"(]}]}]})";

class RowFocus : public FocusWorld {
protected:
    RowFocus() : FocusWorld(kRows) {}
};

TEST_F(RowFocus, SidewaysKeepsToTheRowAndTiesGoInReadingOrder) {
    Press("ui-down");
    EXPECT_EQ(Focused(), "Top") << "the screen's first button, not the corner's (which is above it)";
    const std::pair<const char*, const char*> moves[] = {
        {"ui-down", "Minus"}, // Minus and Plus lie as near: the first in reading order
        {"ui-right", "Plus"}, // along the row
        {"ui-right", "Plus"}, // Far's height does not meet Plus's: no row-changing jump
        {"ui-down", "Off"},   //
        {"ui-right", "Far"},  // Off's row reaches Far
        {"ui-left", "Off"},   //
        {"ui-up", "Minus"},   // again the first in reading order of the two
        {"ui-left", "Minus"}, // nothing further left in the row
    };
    for (const auto& [action, to] : moves) {
        Press(action);
        EXPECT_EQ(Focused(), to) << action;
    }
}

// With a gamepad used last, the focus shows as a screen of buttons does, without a press; a screen
// shown again gives it back on the button it had.
TEST_F(RowFocus, AGamepadSeesTheFocusAtOnceAndAScreenKeepsItsPlace) {
    in.Bind("ui-down", {"pad:dpdown"});
    in.KeyDown("pad:dpdown");
    w.Frame();
    in.KeyUp("pad:dpdown");
    w.Frame();
    ASSERT_EQ(in.LastDevice(), ew::InputDevice::Gamepad);
    ASSERT_EQ(Focused(), "Top");
    in.KeyDown("pad:dpdown");
    w.Frame();
    in.KeyUp("pad:dpdown");
    w.Frame();
    ASSERT_EQ(Focused(), "Minus");
    w.Obj("/UI/Menu")->SetActive(false);
    w.Frame();
    EXPECT_EQ(Focused(), "Mute") << "the only buttons shown: the focus goes there by itself";
    w.Obj("/UI/Menu")->SetActive(true);
    w.Obj("/UI/Corner")->SetActive(false);
    w.Frame();
    EXPECT_EQ(Focused(), "Minus") << "back where the player left the screen";
}

} // namespace
