#pragma once
// The melee chaser: walks straight at the player and strikes within reach.

#include "engine/Animation.h"
#include "engine/Assets.h"
#include "engine/AudioComponents.h"
#include "engine/Object.h"
#include "engine/Reflection.h"

namespace game {

class OriginalEnemy final : public ew::Component {
public:
    float speed = 0;
    float damageAmount = 0;
    float distance = 0;
    float delayAttack = 0;
    ew::ObjRef objChar;
    ew::Asset<ew::AudioClip> attackingSound;
    static void Describe(ew::TypeInfo<OriginalEnemy>& t);

private:
    void OnFirstTick() override;
    void OnPhysicsTick() override;
    void AttackEvent();

    float rate = 0;
    ew::ObjRef target;
    ew::CompRef<ew::AudioSource> audioSource;
    ew::CompRef<ew::Animator> animator;
};

} // namespace game
