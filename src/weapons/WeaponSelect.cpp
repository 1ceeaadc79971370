#include "weapons/WeaponSelect.h"

#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"
#include "game/Run.h"
#include "weapons/Weapon.h"

#include <vector>

namespace game {

void WeaponSelect::Describe(ew::TypeInfo<WeaponSelect>& t) {
    t.Field("currentUsedWeapon", &WeaponSelect::currentUsedWeapon).State("gameManager", &WeaponSelect::run);
}

void WeaponSelect::OnFirstTick() {
    run = Run::Of(*this);
    Run* gm = run.Get();
    if (!gm || !gm->PlayerData()) return;
    DataManager::ShopData& shop = gm->PlayerData()->shopData;
    // With several equipped rows each is selected in turn; the last one wins.
    for (const auto& row : shop.weaponsShop) {
        if (!row.isEquip) continue;
        shop.nameWeaponSelect = row.name;
        Select(row.name, 0, true);
    }
}

void WeaponSelect::Select(std::string name, int count, bool isDefaultWeapon) {
    for (ew::GameObject* child : std::vector<ew::GameObject*>(gameObject().Children())) {
        Weapon* weapon = child->GetComponent<Weapon>();
        if (child->name != name) {
            // Switching away discards the shots.
            if (weapon) weapon->Ammo = 0;
            child->SetActive(false);
            continue;
        }
        if (isDefaultWeapon) {
            currentUsedWeapon = name;
            if (weapon) {
                weapon->isInfinity = true;
                weapon->Ammo = 0;
            }
        } else if (currentUsedWeapon == name) {
            // The held weapon picked up again: a third of the pickup's shots, remainder dropped.
            if (weapon) weapon->Ammo = weapon->Ammo + static_cast<float>(count / 3);
        } else {
            currentUsedWeapon = name;
            if (weapon) weapon->Ammo = static_cast<float>(count);
        }
        child->SetActive(true);
    }
}

} // namespace game
