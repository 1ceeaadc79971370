// The authored player in the play scene: looks in the order of the character rows, one weapon per
// weapon row, and the weapon kinds the game relies on.

#include "engine/core/Assets.h"
#include "flow/GameManager.h"
#include "player/CharacterSelect.h"
#include "support/Harness.h"
#include "weapons/Projectiles.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponSelect.h"

#include <gtest/gtest.h>

namespace {

// Loads the play scene with the game's content afresh for each test and checks it against the shop
// rows in the game manager's data. Rows and scene objects are matched by index: row i belongs to
// the i-th look, the i-th weapon child and the i-th entry of the manager's weapon list, so
// reordering one side alone fails the name checks. The last test instead lets the game run and
// finds objects by the names selected in the shop data.
class PlayerContent : public ::testing::Test {
protected:
    void SetUp() override {
        w = test::TestWorld::OnGameContent("PlayScene");
        ASSERT_TRUE(w->Loaded());
        gm = w->S().FindObjectOfType<game::GameManager>();
        // A fatal failure in SetUp keeps the test body from running, so the tests use gm and its
        // dataManager without checking them again.
        ASSERT_NE(gm, nullptr);
        ASSERT_NE(gm->dataManager, nullptr);
    }
    std::unique_ptr<test::TestWorld> w;
    game::GameManager* gm = nullptr;
};

TEST_F(PlayerContent, EveryCharacterRowHasItsLookInRowOrder) {
    w->Frame();
    auto* looks = w->Get<game::CharacterSelect>("/Player/Look");
    ASSERT_NE(looks, nullptr);
    const auto& rows = gm->dataManager->shopData.characterShop;
    // The sizes are settled first because the loop indexes both lists by row. A renderer picked up
    // from the holder itself would make the list one longer.
    ASSERT_EQ(looks->characterRenderer.size(), rows.size()) << "one renderer per row, none on the holder";
    ASSERT_EQ(looks->animator.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        ASSERT_NE(looks->characterRenderer[i].Get(), nullptr);
        EXPECT_EQ(looks->characterRenderer[i]->gameObject().name, rows[i].name);
        ASSERT_NE(looks->animator[i].Get(), nullptr);
        EXPECT_EQ(looks->animator[i]->gameObject().name, rows[i].name);
    }
    int shown = 0;
    for (ew::GameObject* look : w->Obj("/Player/Look")->Children()) shown += look->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
}

TEST_F(PlayerContent, EveryWeaponRowHasItsWeaponAndTheKindsTheGameNeeds) {
    ew::GameObject* holder = w->Obj("/Player/Weapons");
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->GetComponent<game::WeaponSelect>(), nullptr);
    const auto& rows = gm->dataManager->shopData.weaponsShop;
    ASSERT_EQ(holder->Children().size(), rows.size());
    ASSERT_EQ(gm->scriptedObject.weapons.size(), rows.size());
    // Gathered over the whole loop, since no one weapon has to be of all these kinds and one
    // weapon may set several.
    bool single = false, multiple = false, twoMuzzles = false, explosive = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        ew::GameObject* child = holder->Child(i);
        EXPECT_EQ(child->name, rows[i].name);
        auto* weapon = child->GetComponent<game::Weapon>();
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(gm->scriptedObject.weapons[i].Get(), weapon);
        EXPECT_GE(weapon->maxAmmo, 1) << "an unlimited weapon shows a full bar";
        // Two shoot positions need at least two minimum and two maximum clamps; spare clamps are
        // allowed.
        EXPECT_GE(weapon->minRecoilClamp.size(), weapon->shootPosition.size());
        EXPECT_GE(weapon->maxRecoilClamp.size(), weapon->shootPosition.size());
        EXPECT_NE(weapon->spriteRenderer.Get(), nullptr);
        EXPECT_NE(weapon->soundClipShoot, nullptr);
        ASSERT_NE(weapon->animator.Get(), nullptr);
        ASSERT_NE(weapon->animator->controller, nullptr);
        // State 0 counts as found, so only a negative result fails.
        EXPECT_GE(weapon->animator->controller->FindState("Fire"), 0);
        ASSERT_TRUE(weapon->Bullet && weapon->Bullet->prototype);
        auto* bullet = weapon->Bullet->prototype->GetComponent<game::Bullet>();
        ASSERT_NE(bullet, nullptr);
        single |= weapon->weaponType == game::WeaponType::Single;
        multiple |= weapon->weaponType == game::WeaponType::Multiple;
        twoMuzzles |= weapon->shootPosition.size() >= 2;
        if (bullet->isExplosion) {
            explosive = true;
            EXPECT_NE(bullet->Explode, nullptr);
        }
    }
    EXPECT_TRUE(single && multiple && twoMuzzles && explosive);
}

TEST_F(PlayerContent, TheRunStartsWithTheEquippedWeaponAndTheSelectedLook) {
    w->Frames(600); // past the countdown
    auto* holder = w->Get<game::WeaponSelect>("/Player/Weapons");
    const auto& shop = gm->dataManager->shopData;
    // The selected name is compared with the holder's own field, then used as a child's name in
    // the path, which works because the children are named after their rows.
    EXPECT_EQ(holder->currentUsedWeapon, shop.nameWeaponSelect);
    EXPECT_TRUE(w->Obj("/Player/Weapons/" + shop.nameWeaponSelect)->ActiveSelf());
    EXPECT_TRUE(w->Obj("/Player/Look/" + shop.selectedCharacter)->ActiveSelf());
    EXPECT_FALSE(w->Obj("/Player/Shield")->ActiveSelf());
    EXPECT_FALSE(w->Obj("/Canvas/Screens/Play/MoveStick")->ActiveSelf())
        << "keyboard controls hide the sticks";
}

} // namespace
