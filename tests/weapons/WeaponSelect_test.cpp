// The weapon holder: exactly the selected child is held; the default weapon is unlimited; a
// pickup of the held weapon adds a third of its value, a pickup of another replaces it.

#include "player/PlayField.h"

#include <gtest/gtest.h>

using playfield::PlayField;

namespace {

// Joins the names of the active children with spaces, in child order. Comparing the result with
// one name therefore also checks that no second weapon is active: two would read "Pistol Rifle",
// none "".
std::string Held(PlayField& f) {
    std::string out;
    for (ew::GameObject* w : f.w.Obj("/Player/Weapons")->Children())
        if (w->ActiveSelf()) out += (out.empty() ? "" : " ") + w->name;
    return out;
}

TEST(WeaponSelect, TheEquippedRowIsTheUnlimitedDefaultWeapon) {
    playfield::Data d;
    d.weaponsShop =
        R"([{"name": "Pistol", "isEquip": true}, {"name": "Rifle"}, {"name": "Twin", "isEquip": true}])";
    PlayField f(d);
    f.Start();
    EXPECT_EQ(f.Data().shopData.nameWeaponSelect, "Twin") << "with several equipped rows the last wins";
    EXPECT_EQ(f.Holder()->currentUsedWeapon, "Twin");
    EXPECT_EQ(Held(f), "Twin");
    EXPECT_TRUE(f.Gun("Twin")->isInfinity);
    EXPECT_EQ(f.Gun("Twin")->Ammo, 0);
}

TEST(WeaponSelect, PickupsOfANewAndOfTheHeldWeapon) {
    struct Case {
        int heldAmmo; // Rifle held with this many shots first; 0: the default Pistol is held
        int value;
        float ammo;
    };
    // A top-up is a third of the value, cut to a whole number: 30, 31 and 32 each give 10, so 4 +
    // 10 = 14, while 2 gives 0 and leaves 4. The first row comes from the Pistol, so the full 30
    // counts.
    const Case cases[] = {{0, 30, 30}, {4, 30, 14}, {4, 31, 14}, {4, 32, 14}, {4, 2, 4}};
    PlayField f;
    f.Start();
    for (const Case& c : cases) {
        // Switching away clears the Rifle's shots from the previous case. Were it still held, the
        // next Select would top it up instead of starting afresh.
        f.Holder()->Select("Pistol", 0, true);
        if (c.heldAmmo) f.Holder()->Select("Rifle", c.heldAmmo, false);
        f.Holder()->Select("Rifle", c.value, false);
        SCOPED_TRACE("held " + std::to_string(c.heldAmmo) + ", picked " + std::to_string(c.value));
        // No frame has run since Select, so 30 is still whole here; the cut to maxAmmo comes with
        // the weapon's next frame.
        EXPECT_EQ(f.Gun("Rifle")->Ammo, c.ammo);
        EXPECT_EQ(f.Holder()->currentUsedWeapon, "Rifle");
        EXPECT_EQ(Held(f), "Rifle");
        EXPECT_EQ(f.Gun("Pistol")->Ammo, 0);
    }
}

TEST(WeaponSelect, SwitchingDiscardsShotsAndTheDefaultStaysUnlimited) {
    PlayField f;
    f.Start();
    game::WeaponSelect* h = f.Holder();
    h->Select("Rifle", 14, false);
    h->Select("Twin", 9, false);
    EXPECT_EQ(f.Gun("Rifle")->Ammo, 0) << "the other weapon loses its shots";
    EXPECT_EQ(f.Gun("Twin")->Ammo, 9);

    h->Select("Pistol", 7, false); // the default weapon's name, picked up
    EXPECT_EQ(f.Gun("Pistol")->Ammo, 7);
    EXPECT_TRUE(f.Gun("Pistol")->isInfinity);
    EXPECT_FALSE(f.Gun("Twin")->isInfinity);

    h->Select("Nobody", 5, false);
    EXPECT_EQ(Held(f), "") << "no child of that name: nothing is held";
    // The name changes when a child matches, so it still says Pistol although nothing is held. The
    // failed switch also clears the Pistol's 7 shots.
    EXPECT_EQ(h->currentUsedWeapon, "Pistol");
    for (const char* w : {"Pistol", "Rifle", "Twin"}) EXPECT_EQ(f.Gun(w)->Ammo, 0) << w;
}

TEST(WeaponSelect, WithNoEquippedRowTheWeaponsKeepTheirAuthoredFlags) {
    playfield::Data d;
    d.weaponsShop = R"([{"name": "Pistol"}, {"name": "Rifle"}, {"name": "Twin"}])";
    PlayField f(d);
    f.Start();
    EXPECT_EQ(Held(f), "Pistol");
    // Without an equipped row Start selects nothing, and the name stays empty. The Pistol is held
    // just because it is authored as active.
    EXPECT_EQ(f.Holder()->currentUsedWeapon, "");
    EXPECT_FALSE(f.Gun("Pistol")->isInfinity);
}

} // namespace
