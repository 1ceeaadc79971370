#pragma once
// The shop screen's buttons: exchanging gems for coins, buying consumables, buying and equipping
// characters and weapons. Every change is saved.

#include "engine/Object.h"
#include "engine/Reflection.h"

#include <string>

namespace game {

class GameManager;

class ShopManager final : public ew::Component {
public:
    void BuyCG(std::string name);
    void BuyItem(std::string act);
    void BuyCharacter(std::string m_name);
    void BuyWeapons(std::string m_name);
    static void Describe(ew::TypeInfo<ShopManager>& t);

private:
    void OnFirstTick() override;
    void DeequipCharacter(const std::string& m_name);
    void DeequipWeapons(const std::string& m_name);
    ew::CompRef<GameManager> gameManager;
};

} // namespace game
