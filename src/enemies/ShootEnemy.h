#pragma once
// The ranged shooter: keeps its distance, aims, fires bursts; and its bullets.

#include "engine/Animation.h"
#include "engine/Assets.h"
#include "engine/AudioComponents.h"
#include "engine/Object.h"
#include "engine/PhysicsComponents.h"
#include "engine/Reflection.h"
#include "engine/Render2D.h"

#include <vector>

namespace game {

class ShootEnemy final : public ew::Component {
public:
    struct NumberValue {
        float speed = 0;
        float damageAmount = 0;
        float distance = 0;
        float delayShoot = 0;
        float speedBullet = 0;
        float waitingForShoot = 0;
        float ShootRange = 0;
        std::vector<float> minRecoilClamp;
        std::vector<float> maxRecoilClamp;
        int CountShoot = 0;
        static void Describe(ew::TypeInfo<NumberValue>& t);
    };
    struct VectorTransform {
        std::vector<ew::ObjRef> ShootPosition;
        ew::ObjRef ShootParent;
        ew::CompRef<ew::SpriteRenderer> spriteRendererWeapon;
        ew::CompRef<ew::SpriteRenderer> spriteCharacter;
        std::vector<ew::Vec3> defaultRotationRecoil;
        static void Describe(ew::TypeInfo<VectorTransform>& t);
    };

    NumberValue nv;
    VectorTransform vt;
    ew::Template EBullet;
    ew::Asset<ew::AudioClip> shootSound;
    static void Describe(ew::TypeInfo<ShootEnemy>& t);

private:
    void OnFirstTick() override;
    void OnPhysicsTick() override;
    void OnFrameTick() override;
    void FacingTarget();
    void ShootEvent();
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
};

class BulletEnemy final : public ew::Component {
public:
    float speed = 0;
    float damageAmount = 0;
    float range = 0;
    static void Describe(ew::TypeInfo<BulletEnemy>& t);

private:
    void OnFirstTick() override;
    void OnPhysicsTick() override;
    void OnTriggerContact(ew::Collider& other) override;
};

} // namespace game
