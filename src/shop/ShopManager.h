#pragma once
// The shop screen's buttons: exchanging gems for coins, buying consumables, buying and equipping
// characters and weapons. Every change is saved.
//
// Each operation walks its whole table and decides every row with the given name on its own, each
// change followed by its own save. A balance affords a price when it is at least the price. A
// refused press changes, logs and saves nothing. The shop cards show the change from the next frame.

#include "data/DataManager.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

#include <string>

namespace game {

class Run;
struct PlayerSettings;

/// Why the shop turns a press on a row down now.
enum class Refusal {
    None,      ///< it sells (or, for an owned row, equips)
    NoCoins,   ///< the coins fall short of the price
    NoGems,    ///< the gems fall short of the price
    AtMaximum, ///< the item's stock is at its ceiling
};

class ShopManager final : public ew::Component {
public:
    using ShopData = DataManager::ShopData;
    /// Why a press on the row would be refused with the balances of `shop`: an item at its ceiling,
    /// then a balance below the price (gems for an exchange or a row priced in gems, else coins); an
    /// owned weapon or character and a real-money offer are never refused. The buttons and the cards
    /// both ask here.
    static Refusal Refuses(const ShopData& shop, const ShopData::Items& row);
    static Refusal Refuses(const ShopData& shop, const ShopData::WeaponsShop& row);
    static Refusal Refuses(const ShopData& shop, const ShopData::CharacterShop& row);
    static Refusal Refuses(const ShopData& shop, const ShopData::GemsCoinShop& row);

    /// Top-up offers named `name`: an exchange (isDiamond) pays `price` gems for `value` coins; a
    /// real-money offer only logs "Get Storage".
    void BuyCG(std::string name);
    /// Items named `act`: one more unit for `price` coins while `count` is below `maxCount`.
    void BuyItem(std::string act);
    /// Characters named `m_name`: buys one not owned (gems when isDiamond, else coins; buying does
    /// not equip), equips one owned and not equipped (shows its look, un-equips the other owned
    /// characters, records selectedCharacter), does nothing for one equipped.
    void BuyCharacter(std::string m_name);
    /// Weapons named `m_name`: like BuyCharacter; equipping makes it the held default weapon,
    /// records nameWeaponSelect and un-equips every other weapon, owned or not.
    void BuyWeapons(std::string m_name);
    static void Describe(ew::TypeInfo<ShopManager>& t);

private:
    void OnFirstTick() override;
    void DeequipCharacter(const std::string& m_name);
    void DeequipWeapons(const std::string& m_name);
    /// Writes the equipped character or weapon into the player's settings.
    void Remember(std::string PlayerSettings::*choice, const std::string& name);
    /// The player data, reached afresh through the run controller; null without one.
    DataManager* PlayerData() const;
    ew::CompRef<Run> run;
};

} // namespace game
