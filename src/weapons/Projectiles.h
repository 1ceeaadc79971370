#pragma once
// The player's damage: bullets flying along their up axis, timed bombs, and explosions that hurt
// every enemy inside them on every physics step.

#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/PhysicsComponents.h"
#include "engine/Reflection.h"

namespace game {

class GameManager;

class Bullet final : public ew::Component {
public:
    float speed = 0;
    float damageAmount = 0;
    float destTime = 0;
    float radius = 0;
    ew::Template Explode;
    bool isExplosion = false;
    static void Describe(ew::TypeInfo<Bullet>& t);

private:
    void OnFirstTick() override;
    void OnPhysicsTick() override;
    void OnTriggerContact(ew::Collider& other) override;
    void Blast();
    ew::CompRef<GameManager> gameManager;
};

class Bomb final : public ew::Component {
public:
    float timeExplode = 0;
    float damageAmount = 0;
    float radius = 0;
    float destTime = 0;
    ew::Template Explode;
    float shakeForce = 0;
    float shakeTimer = 0;
    static void Describe(ew::TypeInfo<Bomb>& t);

private:
    void OnFirstTick() override;
    void OnFrameTick() override;
    ew::CompRef<GameManager> gameManager;
};

class Explosion final : public ew::Component {
public:
    float damageAmount = 0;
    float radius = 0;
    ew::Template smokeExplosionEffect;
    static void Describe(ew::TypeInfo<Explosion>& t);

private:
    void OnFirstTick() override;
    void OnTriggerOverlap(ew::Collider& other) override;
};

} // namespace game
