// The authored player data in content/data/DataManager.json loads through the engine's asset
// loading and keeps the promises the rest of the game relies on.

#include "data/DataManager.h"
#include "data/SaveLoadManager.h"
#include "engine/core/Assets.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using game::DataManager;

template <class Rows>
bool NamesUnique(const Rows& rows) {
    std::set<std::string> names;
    for (const auto& r : rows)
        if (!names.insert(r.name).second) return false;
    return true;
}

TEST(DataManagerContent, LoadsAndKeepsItsInvariants) {
    auto w = test::TestWorld::OnGameContent("Menu");
    ASSERT_TRUE(w->Loaded());
    ew::LoadContext ctx(&w->W(), "data/DataManager.json");
    auto dm = w->W().Assets().Load<DataManager>("data/DataManager.json", ctx);
    for (const auto& e : ctx.Errors()) ADD_FAILURE() << e;
    ASSERT_TRUE(dm);
    EXPECT_EQ(w->W().Assets().Load<DataManager>("data/DataManager.json", ctx), dm) << "one shared instance";

    const auto& s = dm->shopData;
    // The save file has room for this many rows of each table.
    EXPECT_LE(s.items.size(), game::ManagerData::kItems);
    EXPECT_LE(s.weaponsShop.size(), game::ManagerData::kWeapons);
    EXPECT_LE(s.characterShop.size(), game::ManagerData::kCharacters);
    EXPECT_TRUE(NamesUnique(s.items) && NamesUnique(s.weaponsShop) && NamesUnique(s.characterShop) &&
                NamesUnique(s.gemsCoinShop));

    // The item-use buttons and pickups look these up by name.
    ASSERT_EQ(s.items.size(), 3u);
    EXPECT_EQ(s.items[0].name, "m_Health");
    EXPECT_EQ(s.items[1].name, "Protection");
    EXPECT_EQ(s.items[2].name, "Bomb");

    // One default weapon, owned, and the selection names it.
    auto equipped =
        std::count_if(s.weaponsShop.begin(), s.weaponsShop.end(), [](auto& r) { return r.isEquip; });
    EXPECT_EQ(equipped, 1);
    auto weapon = std::find_if(s.weaponsShop.begin(), s.weaponsShop.end(), [](auto& r) { return r.isEquip; });
    ASSERT_NE(weapon, s.weaponsShop.end());
    EXPECT_TRUE(weapon->isBuy);
    EXPECT_EQ(weapon->name, s.nameWeaponSelect);

    // The selected character exists and is owned, so the look has something to show.
    auto character = std::find_if(s.characterShop.begin(), s.characterShop.end(),
                                  [&](auto& r) { return r.name == s.selectedCharacter; });
    ASSERT_NE(character, s.characterShop.end()) << s.selectedCharacter;
    EXPECT_TRUE(character->isBuy);
    for (const auto& c : s.characterShop) {
        EXPECT_GT(c.maxHealth, 0) << c.name;
        EXPECT_GT(c.defaultSpeed, 0) << c.name;
        EXPECT_LE(c.defaultSpeed, s.maxSpeed) << c.name;
    }

    EXPECT_TRUE(
        std::any_of(s.gemsCoinShop.begin(), s.gemsCoinShop.end(), [](auto& r) { return r.isDiamond; }));
    EXPECT_TRUE(
        std::any_of(s.gemsCoinShop.begin(), s.gemsCoinShop.end(), [](auto& r) { return r.isRealMoney; }));
    EXPECT_EQ(dm->controller.controllerType, game::ControllerType::Windows);
    EXPECT_FALSE(dm->isMute);
}

TEST(DataManagerContent, ATypoInTheAssetIsAnErrorNamingTheField) {
    test::TestWorld w(
        R"({"version": 1, "objects": []})", {},
        {{"data/Bad.json", R"({"version": 1, "shopData": {"items": [{"name": "Bomb", "cuont": 1}]},
                                            "controller": {"controllerType": "Joystick"}})"}});
    ew::LoadContext ctx(&w.W(), "data/Bad.json");
    w.W().Assets().Load<DataManager>("data/Bad.json", ctx);
    std::string all;
    for (const auto& e : ctx.Errors()) all += e + "\n";
    EXPECT_NE(all.find("cuont"), std::string::npos) << all;
    EXPECT_NE(all.find("one of Windows, Android"), std::string::npos) << all;
}

} // namespace
