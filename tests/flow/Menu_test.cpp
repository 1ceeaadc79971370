// The menu's button operations (Scene) and the panel switch (UISwitch).

#include "FlowWorld.h"

#include "flow/Scene.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace flowtest;

namespace {

// The panels cover the edge cases: two share the name Help, so a lookup that stops at the first
// match would show only one. Main alone starts active. The Same switch names Shop as both the
// panel to hide and the panel to show. The Mute image starts with a third sprite, so neither the
// on nor the off picture can pass by default.
const char* kMenu = R"({"version": 1, "objects": [
  {"name": "Menu", "components": [{"type": "Scene", "dataManager": "data/DataManager.json",
     "image": "/Canvas/Mute#Image", "s_mute": "art/off.png", "s_Unmute": "art/on.png",
     "UIprt": "/Canvas/Panels"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Mute", "components": [{"type": "Image", "sprite": "art/authored.png"},
       {"type": "Button", "onClick": [{"target": "/Menu#Scene", "operation": "Mute"}]}]},
    {"name": "Help", "components": [{"type": "Image"},
       {"type": "Button", "onClick": [{"target": "/Menu#Scene", "operation": "ChangeUI", "argument": "Help"}]}]},
    {"name": "Panels", "children": [
      {"name": "Main"}, {"name": "Help", "active": false}, {"name": "Shop", "active": false},
      {"name": "Help", "active": false}]},
    {"name": "ToShop", "components": [{"type": "UISwitch", "currentUI": "/Canvas/Panels/Main",
       "lastUI": "/Canvas/Panels/Shop"}]},
    {"name": "Same", "components": [{"type": "UISwitch", "currentUI": "/Canvas/Panels/Shop",
       "lastUI": "/Canvas/Panels/Shop"}]}]}]})";

class Menu : public ::testing::Test {
protected:
    // The mute flag goes in through the data file, so it is in place before the scene loads.
    explicit Menu(bool muted = false) : w(kMenu, {}, Files(muted)) {}
    void SetUp() override { ASSERT_TRUE(w.Loaded()); }

    static std::map<std::string, std::string> Files(bool muted) {
        json data = BaseData();
        data["isMute"] = muted;
        std::map<std::string, std::string> files{{"data/DataManager.json", data.dump()}};
        for (const char* sprite : {"off", "on", "authored"})
            files[std::string("art/") + sprite + ".png"] = PngBytes(4, 4);
        return files;
    }
    game::Scene& S() { return *w.Get<game::Scene>("/Menu"); }
    // An Image without a sprite gives an empty string.
    std::string Picture() {
        const auto& sprite = w.Get<ew::Image>("/Canvas/Mute")->sprite;
        return sprite ? sprite->assetPath : "";
    }
    // Joins the names of the active panels in child order, so two active Help panels give "Help
    // Help" and none gives "". It reads each panel's own flag, not that of its parents.
    std::string Panels() {
        std::string out;
        for (ew::GameObject* c : w.Obj("/Canvas/Panels")->Children())
            if (c->ActiveSelf()) out += (out.empty() ? "" : " ") + c->name;
        return out;
    }
    test::TestWorld w;
};

// TEST_F builds its fixture without arguments, so the muted start needs a class of its own.
class MutedMenu : public Menu {
protected:
    MutedMenu() : Menu(true) {}
};

TEST_F(Menu, MuteShowsTheStateEachPressLeadsTo) {
    w.Frame();
    w.Get<ew::Button>("/Canvas/Mute")->Click();
    EXPECT_EQ(Picture(), "art/off.png");
    EXPECT_TRUE(S().dataManager->isMute);
    w.Get<ew::Button>("/Canvas/Mute")->Click();
    EXPECT_EQ(Picture(), "art/on.png");
    EXPECT_FALSE(S().dataManager->isMute);
}

// No press comes before the first check, so the picture must follow the loaded flag. The one press
// then unmutes.
TEST_F(MutedMenu, ThePictureShowsTheSoundOffFromTheFirstFrame) {
    w.Frames(3);
    EXPECT_EQ(Picture(), "art/off.png");
    S().Mute();
    EXPECT_EQ(Picture(), "art/on.png");
    EXPECT_FALSE(S().dataManager->isMute);
}

struct PanelCase {
    const char* name;
    const char* select;
    const char* shown;
};

void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.name; }

// Menu already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class MenuPanels : public Menu, public ::testing::WithParamInterface<PanelCase> {};

// Main is active at the start, so an expected "" also proves that an unmatched name hides it.
TEST_P(MenuPanels, ShowOnlyThePanelsOfTheName) {
    S().ChangeUI(GetParam().select);
    EXPECT_EQ(Panels(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, MenuPanels,
                         ::testing::Values(PanelCase{"One", "Shop", "Shop"},
                                           PanelCase{"BothOfTheSameName", "Help", "Help Help"},
                                           PanelCase{"CaseMatters", "shop", ""}, PanelCase{"NoName", "", ""}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(Menu, AButtonSwitchesPanelsByName) {
    w.Frame();
    w.Get<ew::Button>("/Canvas/Help")->Click();
    EXPECT_EQ(Panels(), "Help Help");
    EXPECT_FALSE(w.Log().Contains("button"));
}

// With the same panel in both roles, Shop stays visible only if hiding comes before showing.
TEST_F(Menu, UISwitchHidesOneAndShowsTheOther) {
    w.Get<game::UISwitch>("/Canvas/ToShop")->changeUI();
    EXPECT_EQ(Panels(), "Shop");
    w.Get<game::UISwitch>("/Canvas/Same")->changeUI();
    EXPECT_EQ(Panels(), "Shop");
}

// ChangeScene only records the request and leaves a frozen time scale at 0, unlike the Replay of a
// run, which sets it back to 1.
TEST_F(Menu, ChangeSceneAndExit) {
    w.W().time.timeScale = 0;
    S().ChangeScene("PlayScene");
    EXPECT_EQ(w.W().PendingScene(), "PlayScene");
    EXPECT_EQ(w.W().time.timeScale, 0);
    EXPECT_FALSE(w.W().QuitRequested());
    S().Exit();
    EXPECT_TRUE(w.W().QuitRequested());
}

// Nothing is expected beyond getting through the calls and one frame with every reference unset.
TEST(MenuWithoutReferences, ButtonsDoNothing) {
    test::TestWorld w(R"({"version": 1, "objects": [{"name": "Menu", "components": [
      {"type": "Scene"}, {"type": "UISwitch"}]}]})");
    ASSERT_TRUE(w.Loaded());
    w.Get<game::Scene>("/Menu")->Mute();
    w.Get<game::Scene>("/Menu")->ChangeUI("Main");
    w.Get<game::UISwitch>("/Menu")->changeUI();
    w.Frame();
}

} // namespace
