#pragma once
// The weapon holder: exactly the child named by the last Select is held.

#include "engine/Object.h"
#include "engine/Reflection.h"

#include <string>

namespace game {

class GameManager;

class WeaponSelect final : public ew::Component {
public:
    std::string currentUsedWeapon;
    void Select(std::string name, int count, bool isDefaultWeapon);
    static void Describe(ew::TypeInfo<WeaponSelect>& t);

private:
    void OnFirstTick() override;
    ew::CompRef<GameManager> gameManager;
};

} // namespace game
