#pragma once
// The player data: one authored data asset (content/data/DataManager.json) with the balances, the
// best score, the four shop tables with what is owned and equipped, the chosen character and default
// weapon, the controller type and the mute flag. The engine loads it once per application run and
// every scene that refers to it shares that one instance, so changes outlive scene loads. The save
// file (SaveLoadManager) keeps the item counts, the balances and the bought flags between runs.

#include "engine/core/AssetTypes.h"
#include "engine/core/Translate.h"
#include "engine/core/TypeInfo.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace game {

/// How the player steers and fires.
enum class ControllerType : int32_t {
    Windows = 0, ///< raw axes "Horizontal" and "Vertical", the mouse pointer to aim, mouse button 0 to fire
    Android = 1, ///< two on-screen sticks: the first moves, the second aims and fires
};

struct DataManager : ew::AssetBase {
    /// Balances, selections and the shop tables.
    struct ShopData {
        /// A consumable: a row of the shop's item table and the player's stock of it.
        struct Items {
            std::string name; ///< "m_Health", "Protection" or "Bomb"
            int count = 0;    ///< units held; pickups may raise it above maxCount
            int price = 0;    ///< coins per unit
            int maxCount = 0; ///< the shop sells a unit only while count is below this
            static void Describe(ew::TypeInfo<Items>& t);
        };
        struct WeaponsShop {
            std::string name;     ///< equals the weapon's object name under the weapon holder
            int price = 0;        ///< coins, or gems when isDiamond
            bool isEquip = false; ///< the default weapon
            bool isBuy = false;   ///< owned
            bool isDiamond = false;
            bool isRealMoney = false; ///< shown as a real-money article; a purchase ignores it
            static void Describe(ew::TypeInfo<WeaponsShop>& t);
        };
        struct CharacterShop {
            std::string name;       ///< equals the look object's name under the look holder
            int price = 0;          ///< coins, or gems when isDiamond
            float maxHealth = 0;    ///< full health at the start of a run
            float defaultSpeed = 0; ///< speed at the start of a run, world units per second
            bool isEquip = false;   ///< the chosen character
            bool isBuy = false;     ///< owned
            bool isDiamond = false;
            static void Describe(ew::TypeInfo<CharacterShop>& t);
        };
        /// A top-up offer: an exchange of gems for coins, or a real-money offer the shop only logs.
        struct GemsCoinShop {
            std::string name;  ///< the argument of its shop button
            std::string title; ///< the card's title
            bool isDiamond = false;
            bool isRealMoney = false;
            int price = 0; ///< gems paid for an exchange; the amount shown behind "Rp. " for real money
            int value = 0; ///< coins granted by an exchange
            static void Describe(ew::TypeInfo<GemsCoinShop>& t);
        };

        std::string nameWeaponSelect;  ///< the default weapon's name
        std::string selectedCharacter; ///< the chosen character's name
        float maxSpeed = 0;            ///< highest speed of the player, world units per second
        int diamond = 0;               ///< gems
        int score = 0;                 ///< best score over all runs
        int coin = 0;
        int realMoney = 0; ///< carried in the save file, otherwise never changed
        std::vector<Items> items;
        std::vector<WeaponsShop> weaponsShop;
        std::vector<CharacterShop> characterShop;
        std::vector<GemsCoinShop> gemsCoinShop;
        static void Describe(ew::TypeInfo<ShopData>& t);
    };
    struct Controller {
        ControllerType controllerType = ControllerType::Windows;
        static void Describe(ew::TypeInfo<Controller>& t);
    };

    bool isMute = false; ///< sound is off
    ShopData shopData;
    Controller controller;
    static void Describe(ew::TypeInfo<DataManager>& t);

    // ---- kept for this application run only: neither authored nor saved
    /// The save file as this application run last read or wrote it (SaveLoadManager), so that
    /// leaving the game writes only what changed. `known` stays false until the play scene has
    /// read the file: before that the data is the authored one and must never replace a save.
    struct SaveSync {
        bool known = false;
        std::vector<uint8_t> bytes; ///< empty when there was no file
    } saveSync;
    /// Runs left through a game-over screen since the last interstitial.
    int runsSinceInterstitial = 0;
    /// What the play scene tells the player about the save file once, at its start (SaveNotice),
    /// such as where an unreadable save was kept. Empty for nothing.
    std::string saveNotice;
    /// How saveNotice was put together, to draw it in the player's language.
    ew::Phrase saveNoticeWords;
    /// Why this application run writes no save (another game holds the folder, a damaged save could
    /// not be kept aside, there is no folder), as the play scene's start last found and told it;
    /// empty while saves are written.
    std::string saveRefused;
};

} // namespace game

template <>
struct ew::EnumNames<game::ControllerType> {
    static constexpr std::pair<game::ControllerType, const char*> values[] = {
        {game::ControllerType::Windows, "Windows"},
        {game::ControllerType::Android, "Android"},
    };
};
