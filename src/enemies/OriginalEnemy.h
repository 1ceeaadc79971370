#pragma once
// The melee chaser: walks straight at the player and strikes within reach.

#include "engine/audio/AudioComponents.h"
#include "engine/core/AssetTypes.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Animation.h"

namespace game {

/// The melee enemy's behaviour, on the enemy's root object beside Enemy. Every physics tick it walks
/// at the player (the object tagged "Player") while farther than `distance`, and otherwise strikes
/// whenever `delayAttack` seconds have gathered; it turns `objChar` to face the player. Disabled
/// with the gameplay group, it stands still with its cool-down frozen.
class OriginalEnemy final : public ew::Component {
public:
    float speed = 0;        ///< world units per second
    float damageAmount = 0; ///< damage of one strike
    float distance = 0;     ///< strike reach in world units (x and y only)
    float delayAttack = 0;  ///< seconds between strikes
    ew::ObjRef objChar;     ///< the look child: its sprite, its animator ("walk", "Attack"), its facing
    ew::Asset<ew::AudioClip> attackingSound;
    static void Describe(ew::TypeInfo<OriginalEnemy>& t);

private:
    void OnFirstTick() override;
    void OnPhysicsTick() override;
    void AttackEvent();

    float rate = 0; ///< seconds gathered toward the next strike; grows only while <= delayAttack
    ew::ObjRef target;
    ew::CompRef<ew::AudioSource> audioSource;
    ew::CompRef<ew::Animator> animator;
    const ew::CircleCollider2D* body_ = nullptr; // its own collider, found at the first tick
};

} // namespace game
