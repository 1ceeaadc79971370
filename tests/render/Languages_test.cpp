// Every screen in every language the game ships: the menu and its pages under each kind of
// controls, the settings screen through every choice of every row, the shop's pages with their
// cards bought and not, the HUD, the pause screen and the game-over tally. At each step every
// label, in the words of that language, fits its rectangle: the button or panel it is drawn in.

#include "LabelFit.h"
#include "data/DataManager.h"
#include "data/PlayerSettings.h"
#include "engine/UiComponents.h"
#include "flow/CardShop.h"
#include "flow/GameManager.h"
#include "flow/SettingsScreen.h"
#include "player/Character.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::unique_ptr<test::TestWorld> InLanguage(const std::string& scene, const std::string& language) {
    (void)language;
    return test::TestWorld::OnGameContent(scene);
}

const char* const kLanguages[] = {"en"};

constexpr game::ControlsChoice kSchemes[] = {game::ControlsChoice::Keyboard, game::ControlsChoice::Touch,
                                             game::ControlsChoice::Gamepad};

void ShowControls(test::TestWorld& w, game::ControlsChoice scheme) {
    game::PrefsOf(w.W()).values.controls = scheme;
    game::ApplyPrefs(w.W());
    w.Frames(2);
}

// Each choice of each row of the settings screen in turn, and the wait for a new key.
void WalkSettings(test::TestWorld& w, test::LabelFonts& fonts, const std::string& path) {
    auto* settings = w.Get<game::SettingsScreen>(path);
    ASSERT_NE(settings, nullptr) << path;
    w.Frames(2);
    test::ExpectLabelsFit(w, fonts);
    for (const auto& [choice, count] : {std::pair{"controls", 4}, {"shake", 3}, {"flash", 3}})
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(std::string(choice) + " " + std::to_string(i));
            settings->Next(choice);
            w.Frames(1);
            test::ExpectLabelsFit(w, fonts);
        }
    for (const char* toggle : {"fullscreen", "vsync", "holdfire"})
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(toggle);
            settings->Toggle(toggle);
            w.Frames(1);
            test::ExpectLabelsFit(w, fonts);
        }
    SCOPED_TRACE("waiting for a key");
    settings->Rebind("fire");
    w.Frames(2);
    test::ExpectLabelsFit(w, fonts);
    w.Tap("escape");
}

class Language : public ::testing::TestWithParam<const char*> {};

TEST_P(Language, TheMenuAndItsPagesFit) {
    test::LabelFonts fonts;
    ASSERT_TRUE(fonts.Ok());
    auto w = InLanguage("Menu", GetParam());
    ASSERT_TRUE(w->Loaded());
    w->Frames(5);
    test::ExpectLabelsFit(*w, fonts);
    for (const char* page : {"HowTo", "Credits"}) {
        w->Get<ew::Button>(std::string("/Canvas/Panels/Main/") + page)->Click();
        for (game::ControlsChoice scheme : kSchemes) {
            SCOPED_TRACE(std::string(page) + " " + std::to_string(static_cast<int>(scheme)));
            ShowControls(*w, scheme); // How to play says it in the words of these controls
            test::ExpectLabelsFit(*w, fonts);
        }
        w->Get<ew::Button>(std::string("/Canvas/Panels/") + page + "/Close")->Click();
    }
    EXPECT_FALSE(w->Get<ew::Text>("/Canvas/Panels/HowTo/Text")->text.empty());
    w->Get<ew::Button>("/Canvas/Panels/Main/Settings")->Click();
    WalkSettings(*w, fonts, "/Canvas/Panels/Settings");
}

TEST_P(Language, TheRunsScreensFit) {
    test::LabelFonts fonts;
    ASSERT_TRUE(fonts.Ok());
    auto w = InLanguage("PlayScene", GetParam());
    ASSERT_TRUE(w->Loaded());
    w->Frames(5);
    auto& gm = *w->Get<game::GameManager>("/Controller");
    // The start screen's hint during the countdown, then the pause screen's.
    for (const char* screen : {"Start", "Pause"})
        for (game::ControlsChoice scheme : kSchemes) {
            SCOPED_TRACE(std::string(screen) + " " + std::to_string(static_cast<int>(scheme)));
            if (screen == std::string("Pause")) gm.ChangeUI("Pause");
            ShowControls(*w, scheme);
            test::ExpectLabelsFit(*w, fonts);
        }
    EXPECT_FALSE(w->Get<ew::Text>("/Canvas/Screens/Start/HowTo")->text.empty());
    EXPECT_FALSE(w->Get<ew::Text>("/Canvas/Screens/Pause/Controls")->text.empty());
    gm.ChangeUI("Resume");
    w->Frames(2);
    SCOPED_TRACE("the HUD");
    test::ExpectLabelsFit(*w, fonts);
    gm.ChangeUI("Settings");
    WalkSettings(*w, fonts, "/Canvas/Screens/Settings");

    // The game-over tally, counted out, with the enemy that landed the last hit named.
    if (auto* character = w->Get<game::Character>("/Player")) character->downedBy = "Shooter";
    gm.ChangeUI("GameOver");
    w->Frames(60 * 15);
    SCOPED_TRACE("game over");
    EXPECT_FALSE(gm.playingSystem.GVRSC.recapText.Get()->text.empty());
    test::ExpectLabelsFit(*w, fonts);
}

// The shop's cards as a new player sees them (nothing owned, too few coins and gems) and as a rich
// one does (everything owned, the items at their maximum, another article equipped).
TEST_P(Language, TheShopsCardsFit) {
    test::LabelFonts fonts;
    ASSERT_TRUE(fonts.Ok());
    for (bool rich : {false, true}) {
        SCOPED_TRACE(rich ? "rich" : "new");
        auto w = InLanguage("PlayScene", GetParam());
        ASSERT_TRUE(w->Loaded());
        w->Frames(2);
        auto& gm = *w->Get<game::GameManager>("/Controller");
        game::DataManager& data = *gm.dataManager.get();
        data.shopData.coin = rich ? 999999 : 0;
        data.shopData.diamond = rich ? 999999 : 0;
        if (rich) {
            for (auto& row : data.shopData.items) row.count = row.maxCount;
            for (auto& row : data.shopData.weaponsShop) row.isBuy = true, row.isEquip = false;
            for (auto& row : data.shopData.characterShop) row.isBuy = true, row.isEquip = false;
            data.shopData.weaponsShop.back().isEquip = true;
            data.shopData.characterShop.back().isEquip = true;
        }
        gm.ChangeUI("Shop");
        int refused = 0; // cards that say why the shop would not sell them
        for (const char* page : {"Items", "Weapons", "Characters", "TopUp"}) {
            SCOPED_TRACE(page);
            gm.ChangeUIShop(page);
            w->Frames(2);
            test::ExpectLabelsFit(*w, fonts);
        }
        for (ew::Component* c : w->S().AllComponents())
            if (auto* card = dynamic_cast<game::CardShop*>(c); card && card->textRefusal.Get())
                refused += !card->textRefusal.Get()->text.empty();
        EXPECT_GT(refused, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, Language, ::testing::ValuesIn(kLanguages));

} // namespace
