#pragma once
// The player's health: the health bar, protection time, the red flash and camera shake of a hit,
// and the end of the run when hit with no health left.

#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"

namespace game {

class GameManager;

class Character final : public ew::Component {
public:
    float curHealth = 0;
    float protectionValue = 0;
    ew::ObjRef ProtectionObj;
    float maxHealth = 0;

    void GetDamage(float damageAmount);
    static void Describe(ew::TypeInfo<Character>& t);

private:
    void OnFirstTick() override;
    void OnFrameTick() override;
    ew::Routine DamageEffect();

    ew::CompRef<GameManager> gameManager;
    int indexSr = 0;
};

} // namespace game
