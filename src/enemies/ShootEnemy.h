#pragma once
// The ranged shooter: keeps its distance, aims, fires bursts; and its bullets.

#include "engine/audio/AudioComponents.h"
#include "engine/core/AssetTypes.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Animation.h"
#include "engine/render/Render2D.h"

#include <string>
#include <vector>

namespace game {

/// The ranged enemy's behaviour, on the enemy's root object beside Enemy. The physics tick keeps it
/// between its stand-off - 0.2 and its stand-off from the player (`nv.distance`, shortened where the
/// view ends nearer); the frame tick alternates an aiming phase (`nv.waitingForShoot` seconds turning
/// body and weapon at the player, and on until it stands in the view with no rock between it and the
/// player, stepping aside from the rock meanwhile) and a firing phase (a burst of
/// `nv.CountShoot` + 1 shots `nv.delayShoot` apart from muzzle 0, standing still). Within half of its
/// stand-off of the player it neither aims nor fires. Kept inside the arena and out of the scenery.
/// Disabled with the gameplay group.
class ShootEnemy final : public ew::Component {
public:
    /// Authored tuning values.
    struct NumberValue {
        float speed = 0;           ///< walking speed, forward and backward, units per second
        float damageAmount = 0;    ///< damage of one bullet
        float distance = 0;        ///< preferred distance to the player; half of it is the firing floor
        float delayShoot = 0;      ///< seconds before and between the shots of a burst
        float speedBullet = 0;     ///< bullet speed, units per second
        float waitingForShoot = 0; ///< seconds of aiming before a burst
        float ShootRange = 0;      ///< bullet lifetime in seconds
        std::vector<float> minRecoilClamp; ///< element 0: lowest muzzle kick angle, degrees
        std::vector<float> maxRecoilClamp; ///< element 0: highest muzzle kick angle, degrees
        int CountShoot = 0;                ///< index of a burst's last shot: bursts fire CountShoot + 1
        static void Describe(ew::TypeInfo<NumberValue>& t);
    };
    /// Authored look and muzzle references.
    struct VectorTransform {
        std::vector<ew::ObjRef> ShootPosition; ///< muzzles under the weapon; bullets leave from 0
        ew::ObjRef ShootParent;                ///< the weapon pivot, turned at the player; its animator
        ew::CompRef<ew::SpriteRenderer> spriteRendererWeapon;
        ew::CompRef<ew::SpriteRenderer> spriteCharacter; ///< the body; it or an ancestor has its animator
        /// Rest local rotation angles of each muzzle, recorded at the first tick.
        std::vector<ew::Vec3> defaultRotationRecoil;
        static void Describe(ew::TypeInfo<VectorTransform>& t);
    };

    NumberValue nv;
    VectorTransform vt;
    ew::Template EBullet;
    ew::Asset<ew::AudioClip> shootSound;
    /// World units the shooter keeps inside the border of the main camera's view: it stands no
    /// farther from the player than the view allows in its direction, and starts a burst only from
    /// there, so the player always sees who is firing.
    float viewMargin = 0;
    static void Describe(ew::TypeInfo<ShootEnemy>& t);

private:
    void OnFirstTick() override;
    void OnPhysicsTick() override;
    void KeepDistance();
    /// The distance kept from the player: nv.distance, or less where the view (less viewMargin) ends
    /// nearer in the shooter's direction. nv.distance without a camera.
    float StandOff() const;
    /// The shooter stands inside the view, viewMargin from its border (true without a camera).
    bool InView() const;
    /// The scenery object (rock, pillar, crate) between the shooter and the player, or null.
    const ew::GameObject* Cover() const;
    void OnFrameTick() override;
    void FacingTarget();
    void ShootEvent();
    /// Bound to the weapon's "WeaponFire" animation event: starts the muzzles' return to rest.
    void RecoilEvent();

    int currentShoot = 0;
    float rate = 0;
    float rateWFS = 0;
    float timeRecoilEnd = 0;
    bool isRecoiling = false;
    ew::CompRef<ew::AudioSource> audioSource;
    ew::ObjRef target;
    ew::CompRef<ew::Animator> animatorChar;
    ew::CompRef<ew::Animator> animator;
    bool isShooting = false;
    const ew::CircleCollider2D* body_ = nullptr; // its own collider, found at the first tick
};

/// The enemy bullet: flies along its own up axis, hurts only the object tagged "Player" (and is
/// removed by that), passes through everything else and expires `range` seconds after its first tick.
class BulletEnemy final : public ew::Component {
public:
    float speed = 0;        ///< units per second, set by the shooter
    float damageAmount = 0; ///< set by the shooter
    float range = 0;        ///< lifetime in seconds, set by the shooter before the first tick
    std::string shooter;    ///< the kind of enemy that fired it (its object's name), set by the shooter
    static void Describe(ew::TypeInfo<BulletEnemy>& t);

private:
    void OnFirstTick() override;
    void OnPhysicsTick() override;
    void OnTriggerContact(ew::Collider& other) override;
};

} // namespace game
