#pragma once
// The player's damage: bullets flying along their up axis, timed bombs, and explosions that hurt
// every enemy inside them on every physics step.

#include "engine/core/AssetTypes.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Render2D.h"

namespace game {

class Run;

/// The player's projectile (needs a trigger collider). An "Enemy" touched is hit directly (the blood
/// spark on its outline where the shot met it, GetDamage, "Hit Enemy : " line) and an "Object" stops
/// it ("Obj"); an explosive bullet leaves an explosion in both cases instead. Either way it goes at
/// the end of the frame.
class Bullet final : public ew::Component {
public:
    float speed = 0;              ///< world units per second; set by the firing weapon
    float damageAmount = 0;       ///< a direct hit's damage, or the explosion's; set by the firing weapon
    float destTime = 0;           ///< seconds the explosion it leaves lives
    float radius = 0;             ///< radius of the explosion it leaves
    ew::Template Explode;         ///< the explosion template
    bool isExplosion = false;     ///< never hits directly; leaves an explosion
    float knockbackPerDamage = 0; ///< world units an enemy it strikes is pushed along it, per damage
    float maxKnockback = 0;       ///< the most that push ever is
    static void Describe(ew::TypeInfo<Bullet>& t);

private:
    void OnFirstTick() override;
    void OnPhysicsTick() override;
    void OnTriggerContact(ew::Collider& other) override;
    void Blast();
    /// A small push of the struck `enemy` along the shot, by the damage.
    void Knock(ew::GameObject& enemy, const ew::Collider& body);
    ew::CompRef<Run> run;
};

/// A timed charge: at the first frame tick whose fuse is spent it leaves an explosion, asks the
/// camera for a shake and goes at the end of the frame.
class Bomb final : public ew::Component {
public:
    float timeExplode = 0;  ///< fuse, seconds of game time; counts down every frame tick
    float damageAmount = 0; ///< given to the explosion
    float radius = 0;       ///< given to the explosion
    float destTime = 0;     ///< seconds the explosion lives
    ew::Template Explode;   ///< the explosion template
    float shakeForce = 0;   ///< camera shake strength at the blast
    float shakeTimer = 0;   ///< camera shake time at the blast, seconds
    static void Describe(ew::TypeInfo<Bomb>& t);

private:
    void OnFirstTick() override;
    void OnFrameTick() override;
    ew::CompRef<Run> run;
};

/// An area of damage (with a circle trigger collider): every enemy inside takes damageAmount on
/// every physics step while it lives. Its picture is drawn as large as the area it hurts.
class Explosion final : public ew::Component {
public:
    float damageAmount = 0; ///< per physics step per enemy inside; set by the spawner
    float radius = 0;       ///< the circle collider's radius from the first tick; set by the spawner
    ew::Template smokeExplosionEffect; ///< spawned once where the explosion starts
    /// The blast's picture, on a child: scaled at the first tick so that the picture's half width is
    /// `radius` (its frames fill their width).
    ew::CompRef<ew::SpriteRenderer> look;
    static void Describe(ew::TypeInfo<Explosion>& t);

private:
    void OnFirstTick() override;
    void OnTriggerOverlap(ew::Collider& other) override;
};

} // namespace game
