#pragma once
// Health, death and drops of every enemy.

#include "engine/Assets.h"
#include "engine/AudioComponents.h"
#include "engine/Object.h"
#include "engine/Reflection.h"

#include <vector>

namespace game {

class GameManager;

class Enemy final : public ew::Component {
public:
    float curHealth = 0;
    float shakeForce = 0;
    float shakeTimer = 0;
    int score = 0;
    ew::Template audioSourceGO;
    ew::CompRef<ew::AudioSource> audioSource;
    std::vector<ew::Template> IC;
    ew::Template dieEffect;
    int count = 0;

    void GetDamage(float damageAmount);
    static void Describe(ew::TypeInfo<Enemy>& t);

private:
    void OnFirstTick() override;
    ew::CompRef<GameManager> gameManager;
    int isSpawning = 0;
    bool isdie = false;
};

} // namespace game
