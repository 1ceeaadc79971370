#pragma once
// One weapon the player can hold: HUD ammunition and icon, the fire control, cool-down, shots with
// one bullet per muzzle, recoil kicks and their return, aiming, and the fall back to the default
// weapon when a limited weapon is fired empty.

#include "data/DataManager.h"
#include "engine/core/AssetTypes.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/Animation.h"
#include "engine/render/Render2D.h"
#include "game/Run.h"

#include <optional>
#include <vector>

namespace game {

/// How the mouse fires a weapon (keyboard and mouse controls only).
enum class WeaponType : int32_t {
    Single = 0,   ///< one shot per press of mouse button 0; with hold to fire, one per cool-down held
    Multiple = 1, ///< repeated shots while the button is held
};

/// On each child of the weapon holder; the child's name is the weapon's row name. Only the held
/// weapon is active, so only it runs.
class Weapon final : public ew::Component {
public:
    WeaponType weaponType = WeaponType::Single;
    float delay = 0;        ///< cool-down in seconds between two shots; the recoil lasts delay + 0.02
    float speed = 0;        ///< given to each bullet, world units per second
    float damageAmount = 0; ///< given to each bullet
    float Ammo = 0;         ///< shots left; one per shot whatever the muzzles; untouched while isInfinity
    float maxAmmo = 0;      ///< ceiling of Ammo and the scale of the HUD bar
    float range = 0;        ///< seconds a bullet lives
    std::vector<float> minRecoilClamp; ///< per muzzle: lowest kick angle, degrees
    std::vector<float> maxRecoilClamp; ///< per muzzle: highest kick angle, degrees
    ew::Asset<ew::AudioClip> soundClipShoot;
    ew::CompRef<ew::SpriteRenderer> spriteRenderer; ///< the picture: HUD icon, flipped with the aim
    ew::Template Bullet;                            ///< spawned at each muzzle
    std::vector<ew::ObjRef> shootPosition;          ///< the muzzles, children of the weapon
    ew::CompRef<ew::Animator> animator;             ///< plays "Fire" at each shot
    bool isInfinity = false;       ///< unlimited ammunition; set by the holder on the default weapon
    bool sendInfoMovement = false; ///< written here: the weapon aims to the left (the character mirrors)
    std::vector<ew::Vec3> defaultRotationRecoil; ///< per muzzle: rest angles recorded at the first tick
    static void Describe(ew::TypeInfo<Weapon>& t);

private:
    void OnFirstTick() override;
    void OnFrameTick() override;
    void OnPhysicsTick() override;
    void ControllerEvent();
    void FireEvent();
    ControllerType Controls() const;
    std::optional<AimReading> AimStick() const;

    float timeRecoilEnd = 0;
    bool isRecoiling = false;
    ew::Vec3 FirePosition;
    ew::CompRef<Run> run;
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
