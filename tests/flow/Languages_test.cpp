// Every screen in every language the game ships: the menu and its pages under each kind of
// controls, the settings screen through every choice of every row, the shop's pages with their
// cards bought and not, the HUD, the pause screen and the game-over tally. At each step every
// label, in the words of that language, fits its rectangle: the button or panel it is drawn in.

#include "LabelFit.h"
#include "data/DataManager.h"
#include "data/PlayerSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiComponents.h"
#include "flow/CardShop.h"
#include "flow/GameManager.h"
#include "flow/SettingsScreen.h"
#include "player/Character.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// English, and every language of po/LINGUAS.
std::vector<std::string> Languages() {
    std::vector<std::string> out{"en"};
    std::ifstream list(std::filesystem::path(EDGEWAVE_SOURCE_CONTENT) / "../po/LINGUAS");
    for (std::string word; list >> word;)
        if (word[0] == '#')
            std::getline(list, word);
        else
            out.push_back(word);
    return out;
}

// While it lives, the catalogues are the ones the build made of po/ (<build>/locale, as installed
// under share/locale); English again afterwards.
class BuiltCatalogues {
public:
    BuiltCatalogues() { ew::language::SetCatalogueDir(std::string(EDGEWAVE_TEST_BINARY_DIR) + "/locale"); }
    ~BuiltCatalogues() {
        ew::language::SetCatalogueDir("");
        ew::language::Choose({});
    }
    BuiltCatalogues(const BuiltCatalogues&) = delete;
    BuiltCatalogues& operator=(const BuiltCatalogues&) = delete;
};

// With EDGEWAVE_LANGUAGE_SHOTS=DIR the walk leaves a picture of some of its screens there
// (DIR/menu_de.png ...), drawn as the game's screenshots are, to look at.
void Shoot(test::TestWorld& w, const std::string& screen) {
    const char* dir = std::getenv("EDGEWAVE_LANGUAGE_SHOTS");
    if (!dir) return;
    ew::OffscreenTarget target(static_cast<int>(w.W().screenSize.x), static_cast<int>(w.W().screenSize.y));
    ew::RendererOptions options;
    options.interpolate = false; // a renderer made now has no poses to draw between
    ew::Renderer renderer(w.W(), target.Renderer(), options);
    renderer.Draw();
    std::vector<uint8_t> png;
    std::string error;
    ASSERT_TRUE(target.EncodePng(png, error)) << error;
    const auto file = std::filesystem::path(dir) / (screen + "_" + ew::language::Current() + ".png");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

// Every label fits its rectangle, and what is shown stays off the other buttons shown.
void ExpectFit(test::TestWorld& w, test::LabelFonts& fonts) {
    test::ExpectLabelsFit(w, fonts);
    test::ExpectShownLabelsClearOfOtherButtons(w, fonts);
}

// Each kind of controls has its own words in the hints, and the touch sticks their own layout of
// the buttons (larger, for a finger).
constexpr game::ControlsChoice kSchemes[] = {game::ControlsChoice::Keyboard, game::ControlsChoice::Touch,
                                             game::ControlsChoice::Gamepad};

std::string SchemeName(game::ControlsChoice scheme) {
    return scheme == game::ControlsChoice::Touch     ? "touch"
           : scheme == game::ControlsChoice::Gamepad ? "gamepad"
                                                     : "keyboard";
}

// `scene` in `language` (chosen as the settings screen's Language row does) under the controls
// `scheme`, its first frames run (after `beforeStart`, when given).
std::unique_ptr<test::TestWorld> Open(const char* scene, const std::string& language,
                                      game::ControlsChoice scheme,
                                      const std::function<void(test::TestWorld&)>& beforeStart = {}) {
    auto w = test::TestWorld::OnGameContent(scene);
    EXPECT_TRUE(w->Loaded());
    if (beforeStart) beforeStart(*w);
    game::PlayerSettings& settings = game::PrefsOf(w->W()).values;
    settings.language = language;
    settings.controls = scheme;
    game::ApplyPrefs(w->W());
    EXPECT_EQ(ew::language::Current(), language) << "no catalogue in " << ew::language::CatalogueDir();
    w->Frames(5);
    return w;
}

// A picture of the screen shown, in the keyboard's layout and in the touch sticks' (menu_de.png,
// menu_touch_de.png).
void ShootAs(test::TestWorld& w, game::ControlsChoice scheme, const std::string& screen) {
    if (scheme != game::ControlsChoice::Gamepad)
        Shoot(w, scheme == game::ControlsChoice::Touch ? screen + "_touch" : screen);
}

// Each choice of each row of the settings screen in turn, and the wait for a new key.
void WalkSettings(test::TestWorld& w, test::LabelFonts& fonts, const std::string& path) {
    auto* settings = w.Get<game::SettingsScreen>(path);
    ASSERT_NE(settings, nullptr) << path;
    w.Frames(2);
    ExpectFit(w, fonts);
    Shoot(w, path.find("Panels") != std::string::npos ? "settings" : "settings_run");
    for (const auto& [choice, count] : {std::pair{"controls", 4}, {"shake", 3}, {"flash", 3}})
        for (int i = 0; i < count; ++i) {
            SCOPED_TRACE(std::string(choice) + " " + std::to_string(i));
            settings->Next(choice);
            w.Frames(1);
            ExpectFit(w, fonts);
        }
    // Every language in turn, Automatic among them, and back to the one the walk began in.
    for (size_t i = 0; i <= game::LanguageChoices().size(); ++i) {
        SCOPED_TRACE("language " + std::to_string(i));
        settings->Next("language");
        w.Frames(1);
        ExpectFit(w, fonts);
    }
    for (const char* toggle : {"fullscreen", "vsync", "holdfire"})
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(toggle);
            settings->Toggle(toggle);
            w.Frames(1);
            ExpectFit(w, fonts);
        }
    SCOPED_TRACE("waiting for a key");
    settings->Rebind("fire");
    w.Frames(2);
    ExpectFit(w, fonts);
    w.Tap("escape");
}

class Language : public ::testing::TestWithParam<std::string> {
protected:
    BuiltCatalogues catalogues_;
};

TEST_P(Language, TheMenuAndItsPagesFit) {
    test::LabelFonts fonts;
    ASSERT_TRUE(fonts.Ok());
    for (game::ControlsChoice scheme : kSchemes) {
        SCOPED_TRACE(SchemeName(scheme));
        auto w = Open("Menu", GetParam(), scheme);
        const ew::Text& play = *w->Get<ew::Text>("/Canvas/Panels/Main/Play/Text");
        EXPECT_EQ(play.Shown() == play.text, GetParam() == "en") << play.Shown();
        ExpectFit(*w, fonts);
        ShootAs(*w, scheme, "menu");
        for (const char* page : {"HowTo", "Credits"}) {
            SCOPED_TRACE(page);
            w->Get<ew::Button>(std::string("/Canvas/Panels/Main/") + page)->Click();
            w->Frames(2);
            ExpectFit(*w, fonts);
            ShootAs(*w, scheme, page == std::string("HowTo") ? "howto" : "credits");
            w->Get<ew::Button>(std::string("/Canvas/Panels/") + page + "/Close")->Click();
            w->Frames(2);
        }
        EXPECT_FALSE(w->Get<ew::Text>("/Canvas/Panels/HowTo/Text")->text.empty());
        w->Get<ew::Button>("/Canvas/Panels/Main/Settings")->Click();
        WalkSettings(*w, fonts, "/Canvas/Panels/Settings");
    }
}

TEST_P(Language, TheRunsScreensFit) {
    test::LabelFonts fonts;
    ASSERT_TRUE(fonts.Ok());
    for (game::ControlsChoice scheme : kSchemes) {
        SCOPED_TRACE(SchemeName(scheme));
        auto w = Open("PlayScene", GetParam(), scheme);
        auto& gm = *w->Get<game::GameManager>("/Controller");
        {
            SCOPED_TRACE("the start screen");
            EXPECT_FALSE(w->Get<ew::Text>("/Canvas/Screens/Start/HowTo")->text.empty());
            ExpectFit(*w, fonts);
            ShootAs(*w, scheme, "start");
        }
        {
            SCOPED_TRACE("the pause screen");
            gm.ChangeUI("Pause");
            w->Frames(2);
            EXPECT_FALSE(w->Get<ew::Text>("/Canvas/Screens/Pause/Controls")->text.empty());
            ExpectFit(*w, fonts);
            ShootAs(*w, scheme, "pause");
        }
        {
            SCOPED_TRACE("the HUD");
            gm.ChangeUI("Resume");
            for (int i = 0; i < 600 && !gm.Running(); ++i) w->Frame(); // the countdown runs out
            ASSERT_TRUE(gm.Running());
            ExpectFit(*w, fonts);
        }
        gm.ChangeUI("Settings");
        WalkSettings(*w, fonts, "/Canvas/Screens/Settings");
        {
            // The tally counted out, with the enemy that landed the last hit named.
            SCOPED_TRACE("the game-over screen");
            if (auto* character = w->Get<game::Character>("/Player")) character->downedBy = "Sniper";
            gm.ChangeUI("GameOver");
            w->Frames(60 * 15);
            ASSERT_TRUE(w->Obj("/Canvas/Screens/GameOver")->ActiveInHierarchy());
            EXPECT_FALSE(gm.playingSystem.GVRSC.recapText.Get()->text.empty());
            ExpectFit(*w, fonts);
            ShootAs(*w, scheme, "gameover");
        }
    }
}

// The shop's cards as a new player sees them (nothing owned, too few coins and gems) and as a rich
// one does (everything owned, the items at their maximum, another article equipped).
TEST_P(Language, TheShopsCardsFit) {
    test::LabelFonts fonts;
    ASSERT_TRUE(fonts.Ok());
    for (game::ControlsChoice scheme : kSchemes)
        for (bool rich : {false, true}) {
            SCOPED_TRACE(SchemeName(scheme) + (rich ? " rich" : " new"));
            auto w = Open("PlayScene", GetParam(), scheme);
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
            for (const char* page : {"Items", "Weapons", "Characters", "TopUp"}) {
                SCOPED_TRACE(page);
                gm.ChangeUIShop(page);
                w->Frames(2);
                ExpectFit(*w, fonts);
                if (page == std::string("Weapons")) ShootAs(*w, scheme, rich ? "shop_owned" : "shop");
            }
            int refused = 0; // cards that say why the shop would not sell them
            for (ew::Component* c : w->S().AllComponents())
                if (auto* card = dynamic_cast<game::CardShop*>(c); card && card->textRefusal.Get())
                    refused += !card->textRefusal.Get()->text.empty();
            EXPECT_GT(refused, 0);
        }
}

// The notice of a save file that could not be read, with the path of the copy kept aside: the
// longest line the game writes.
TEST_P(Language, TheSaveNoticeFits) {
    test::LabelFonts fonts;
    ASSERT_TRUE(fonts.Ok());
    auto w = Open("PlayScene", GetParam(), game::ControlsChoice::Keyboard, [](test::TestWorld& world) {
        std::ofstream(world.DataDir() / "SaveFile.sav") << "not a save file";
    });
    ASSERT_TRUE(w->Obj("/SaveNotice/Label")->ActiveInHierarchy());
    ExpectFit(*w, fonts);
    Shoot(*w, "notice");
}

INSTANTIATE_TEST_SUITE_P(Shipped, Language, ::testing::ValuesIn(Languages()),
                         [](const auto& param) { return param.param; });

} // namespace
