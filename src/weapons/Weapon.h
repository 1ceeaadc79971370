#pragma once
// One weapon the player can hold: HUD ammunition and icon, the fire control, cool-down, shots with
// one bullet per muzzle, recoil kicks and their return, aiming, and the fall back to the default
// weapon when a limited weapon is fired empty.

#include "engine/Animation.h"
#include "engine/Assets.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/Render2D.h"

#include <vector>

namespace game {

class GameManager;

enum class WeaponType : int32_t { Single = 0, Multiple = 1 };

class Weapon final : public ew::Component {
public:
    WeaponType weaponType = WeaponType::Single;
    float delay = 0;
    float speed = 0;
    float damageAmount = 0;
    float Ammo = 0;
    float maxAmmo = 0;
    float range = 0;
    std::vector<float> minRecoilClamp;
    std::vector<float> maxRecoilClamp;
    ew::Asset<ew::AudioClip> soundClipShoot;
    ew::CompRef<ew::SpriteRenderer> spriteRenderer;
    ew::Template Bullet;
    std::vector<ew::ObjRef> shootPosition;
    ew::CompRef<ew::Animator> animator;
    bool isInfinity = false;
    bool sendInfoMovement = false;
    std::vector<ew::Vec3> defaultRotationRecoil;
    static void Describe(ew::TypeInfo<Weapon>& t);

private:
    void OnFirstTick() override;
    void OnFrameTick() override;
    void OnPhysicsTick() override;
    void ControllerEvent();
    void FireEvent();

    float timeRecoilEnd = 0;
    bool isRecoiling = false;
    ew::Vec3 FirePosition;
    ew::CompRef<GameManager> gameManager;
    float rate = 0;
    bool Fire = false;
    float curAmmoF = 0;
    float maxAmmoF = 0;
};

} // namespace game

template <>
struct ew::EnumNames<game::WeaponType> {
    static constexpr std::pair<game::WeaponType, const char*> values[] = {
        {game::WeaponType::Single, "Single"}, {game::WeaponType::Multiple, "Multiple"}};
};
