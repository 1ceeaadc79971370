#include "shop/ShopManager.h"

#include "data/DataManager.h"
#include "data/PlayerSettings.h"
#include "data/SaveLoadManager.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "game/Run.h"
#include "game/Saturate.h"
#include "player/CharacterSelect.h"
#include "weapons/WeaponSelect.h"

namespace game {

namespace {

using ShopData = DataManager::ShopData;

// A balance affords a price when it is at least the price.
Refusal PriceRefusal(const ShopData& shop, bool inGems, int price) {
    if (inGems) return shop.diamond >= price ? Refusal::None : Refusal::NoGems;
    return shop.coin >= price ? Refusal::None : Refusal::NoCoins;
}

template <class Row>
Refusal OwnableRefusal(const ShopData& shop, const Row& row) {
    return row.isBuy ? Refusal::None : PriceRefusal(shop, row.isDiamond, row.price);
}

/// Takes `price` from the balance that pays for the row (gems when isDiamond, else coins) and marks
/// the row owned. False when the shop refuses it.
template <class Row>
bool Purchase(ShopData& shop, Row& row) {
    if (ShopManager::Refuses(shop, row) != Refusal::None) return false;
    int& balance = row.isDiamond ? shop.diamond : shop.coin;
    row.isBuy = true;
    balance -= row.price;
    return true;
}

} // namespace

Refusal ShopManager::Refuses(const ShopData& shop, const ShopData::Items& row) {
    return row.count >= row.maxCount ? Refusal::AtMaximum : PriceRefusal(shop, false, row.price);
}

Refusal ShopManager::Refuses(const ShopData& shop, const ShopData::WeaponsShop& row) {
    return OwnableRefusal(shop, row);
}

Refusal ShopManager::Refuses(const ShopData& shop, const ShopData::CharacterShop& row) {
    return OwnableRefusal(shop, row);
}

Refusal ShopManager::Refuses(const ShopData& shop, const ShopData::GemsCoinShop& row) {
    return row.isDiamond ? PriceRefusal(shop, true, row.price) : Refusal::None;
}

void ShopManager::Describe(ew::TypeInfo<ShopManager>& t) {
    t.Operation("BuyCG", &ShopManager::BuyCG)
        .Operation("BuyItem", &ShopManager::BuyItem)
        .Operation("BuyCharacter", &ShopManager::BuyCharacter)
        .Operation("BuyWeapons", &ShopManager::BuyWeapons);
}

void ShopManager::OnFirstTick() { run = Run::Of(*this); }

DataManager* ShopManager::PlayerData() const {
    Run* gm = run.Get();
    return gm ? gm->PlayerData().get() : nullptr;
}

void ShopManager::BuyCG(std::string name) {
    DataManager* data = PlayerData();
    if (!data) return;
    ShopData& shop = data->shopData;
    for (auto& row : shop.gemsCoinShop) {
        if (row.name != name) continue;
        if (row.isDiamond) {
            // A row with both flags is an exchange.
            if (Refuses(shop, row) != Refusal::None) continue;
            shop.coin = AddSaturated(shop.coin, row.value);
            shop.diamond -= row.price;
            SaveLoadManager::SavePlayer(*data);
        } else if (row.isRealMoney) {
            // There is no payment flow: the offer is only noted.
            ew::log::Info("Get Storage");
        }
    }
}

void ShopManager::BuyItem(std::string act) {
    DataManager* data = PlayerData();
    if (!data) return;
    ShopData& shop = data->shopData;
    for (auto& row : shop.items) {
        if (row.name != act) continue;
        if (Refuses(shop, row) != Refusal::None) continue;
        row.count += 1;
        shop.coin -= row.price;
        SaveLoadManager::SavePlayer(*data);
    }
}

void ShopManager::BuyCharacter(std::string m_name) {
    DataManager* data = PlayerData();
    if (!data) return;
    ShopData& shop = data->shopData;
    CharacterSelect* looks = world().CurrentScene().FindObjectOfType<CharacterSelect>();
    for (auto& row : shop.characterShop) {
        if (row.name != m_name) continue;
        if (!row.isBuy) {
            // Buying does not equip; the next press does.
            if (Purchase(shop, row)) SaveLoadManager::SavePlayer(*data);
        } else if (!row.isEquip) {
            // Without a look holder the choice is still recorded; only the look cannot change.
            if (looks) looks->Select(m_name);
            DeequipCharacter(m_name);
            shop.selectedCharacter = m_name;
            row.isEquip = true;
            SaveLoadManager::SavePlayer(*data);
            Remember(&PlayerSettings::character, m_name);
        }
    }
}

void ShopManager::BuyWeapons(std::string m_name) {
    DataManager* data = PlayerData();
    if (!data) return;
    ShopData& shop = data->shopData;
    WeaponSelect* holder = world().CurrentScene().FindObjectOfType<WeaponSelect>();
    for (auto& row : shop.weaponsShop) {
        if (row.name != m_name) continue;
        if (!row.isBuy) {
            // isRealMoney plays no part: a weapon not priced in gems is bought with coins.
            if (Purchase(shop, row)) SaveLoadManager::SavePlayer(*data);
        } else if (!row.isEquip) {
            if (holder) holder->Select(m_name, 0, true);
            DeequipWeapons(m_name);
            shop.nameWeaponSelect = m_name;
            row.isEquip = true;
            SaveLoadManager::SavePlayer(*data);
            Remember(&PlayerSettings::weapon, m_name);
        }
    }
}

void ShopManager::Remember(std::string PlayerSettings::*choice, const std::string& name) {
    // The settings file keeps the choice: the next start equips it again while the save owns it.
    Preferences& prefs = PrefsOf(world());
    if (prefs.values.*choice == name) return;
    prefs.values.*choice = name;
    PrefsChanged(world());
}

void ShopManager::DeequipCharacter(const std::string& m_name) {
    DataManager* data = PlayerData();
    if (!data) return;
    // An equipped row that is not owned keeps its flag.
    for (auto& row : data->shopData.characterShop)
        if (row.name != m_name && row.isEquip && row.isBuy) row.isEquip = false;
}

void ShopManager::DeequipWeapons(const std::string& m_name) {
    DataManager* data = PlayerData();
    if (!data) return;
    for (auto& row : data->shopData.weaponsShop)
        if (row.name != m_name) row.isEquip = false;
}

} // namespace game
