#include "weapons/Weapon.h"

#include "data/PlayerSettings.h"
#include "engine/audio/AudioComponents.h"
#include "engine/core/Assets.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/ui/Input.h"
#include "engine/ui/UiComponents.h"
#include "game/Controls.h"
#include "game/HitFlash.h"
#include "game/Run.h"
#include "weapons/Projectiles.h"
#include "weapons/WeaponSelect.h"

#include <cmath>

namespace game {

namespace {
constexpr float kRecoilExtra = 0.02f; // the recoil lasts this much longer than the cool-down
} // namespace

void Weapon::Describe(ew::TypeInfo<Weapon>& t) {
    t.Field("weaponType", &Weapon::weaponType)
        .Field("delay", &Weapon::delay)
        .AtLeast(0)
        .Field("speed", &Weapon::speed)
        .Range(0, ew::limits::kMaxSpeed)
        .Field("damageAmount", &Weapon::damageAmount)
        .Field("Ammo", &Weapon::Ammo)
        .AtLeast(0)
        .Field("maxAmmo", &Weapon::maxAmmo)
        .AtLeast(0)
        .Field("range", &Weapon::range)
        .AtLeast(0)
        .Field("minRecoilClamp", &Weapon::minRecoilClamp)
        .Field("maxRecoilClamp", &Weapon::maxRecoilClamp)
        .State("timeRecoilEnd", &Weapon::timeRecoilEnd)
        .State("isRecoiling", &Weapon::isRecoiling)
        .Field("soundClipShoot", &Weapon::soundClipShoot)
        .Field("spriteRenderer", &Weapon::spriteRenderer)
        .Field("Bullet", &Weapon::Bullet)
        .Field("shootPosition", &Weapon::shootPosition)
        .State("FirePosition", &Weapon::FirePosition)
        .State("gameManager", &Weapon::run)
        .State("rate", &Weapon::rate)
        .Field("animator", &Weapon::animator)
        .Field("isInfinity", &Weapon::isInfinity)
        .State("Fire", &Weapon::Fire)
        .State("sendInfoMovement", &Weapon::sendInfoMovement)
        .State("defaultRotationRecoil", &Weapon::defaultRotationRecoil)
        .State("curAmmoF", &Weapon::curAmmoF)
        .State("maxAmmoF", &Weapon::maxAmmoF);
}

void Weapon::OnFirstTick() {
    defaultRotationRecoil.assign(shootPosition.size(), ew::Vec3{});
    for (size_t i = 0; i < shootPosition.size(); ++i)
        if (ew::GameObject* muzzle = shootPosition[i].Get())
            defaultRotationRecoil[i] = muzzle->LocalEulerAngles();
    run = Run::Of(*this);
    if (Run* gm = run.Get()) StartingControls(world(), gm->PlayerData());
}

ControllerType Weapon::Controls() const {
    const Run* gm = run.Get();
    return gm ? ControlsOf(gm->PlayerData(), static_cast<ControllerType>(-1))
              : static_cast<ControllerType>(-1);
}

std::optional<AimReading> Weapon::AimStick() const {
    const Run* gm = run.Get();
    return gm ? gm->Aim() : std::nullopt;
}

void Weapon::OnFrameTick() {
    // HUD, drawn from the values before the cut below.
    curAmmoF = Ammo;
    maxAmmoF = maxAmmo;
    if (Run* gm = run.Get()) {
        if (ew::Image* fill = gm->AmmoBar()) {
            // A weapon without a ceiling shows an empty bar rather than dividing by zero.
            float limited = maxAmmoF != 0 ? curAmmoF / maxAmmoF : 0.0f;
            fill->SetFillAmount(isInfinity ? maxAmmoF : limited);
        }
        if (ew::Image* icon = gm->WeaponIcon()) {
            const ew::SpriteRenderer* picture = spriteRenderer.Get();
            icon->sprite = picture ? picture->sprite : nullptr;
        }
    }
    if (Ammo > maxAmmo) Ammo = maxAmmo;

    ControllerEvent();

    // The cool-down is tested before it is advanced, so a held trigger fires every delay rounded
    // up to whole frames, plus one frame.
    if (rate >= delay && Fire)
        FireEvent();
    else if (rate <= delay)
        rate += FrameDelta();

    if (isRecoiling) {
        if (timeRecoilEnd >= 0) {
            timeRecoilEnd -= FrameDelta();
        } else {
            for (size_t i = 0; i < shootPosition.size() && i < defaultRotationRecoil.size(); ++i)
                if (ew::GameObject* muzzle = shootPosition[i].Get()) {
                    ew::Vec3 e = muzzle->LocalEulerAngles();
                    muzzle->SetLocalEulerAngles({e.x, e.y, defaultRotationRecoil[i].z});
                }
            isRecoiling = false;
        }
    }
}

void Weapon::ControllerEvent() {
    switch (Controls()) {
    case ControllerType::Android:
        if (std::optional<AimReading> stick = AimStick()) Fire = stick->fire;
        break;
    case ControllerType::Windows: {
        const ew::Input& input = world().GetInput();
        if (const ew::Camera* cam = ew::Camera::Main(scene()))
            FirePosition = cam->ScreenToWorldPoint(input.PointerPosition());
        // The "fire" action: mouse button 0 unless the player bound another key.
        if (weaponType == WeaponType::Multiple)
            Fire = input.ActionHeld("fire");
        else if (weaponType == WeaponType::Single)
            // Held, it asks again every frame, and the cool-down lets a shot through as often as
            // presses could; off, a press is seen in its own frame only.
            Fire = input.ActionPressed("fire") ||
                   (PrefsOf(world()).values.holdToFire && input.ActionHeld("fire"));
        break;
    }
    default:
        break;
    }
}

void Weapon::FireEvent() {
    Run* gm = run.Get();
    if (gm)
        if (ew::AudioSource* effects = gm->EffectsSource()) {
            effects->clip = soundClipShoot;
            effects->Play();
        }
    if (ew::Animator* a = animator.Get()) a->Play("Fire", 0, 0);

    if (!isInfinity) {
        if (Ammo <= 0) {
            // Fired empty: back to the default weapon, with no shot.
            Ammo = 0;
            WeaponSelect* holder = gameObject().GetComponentInParent<WeaponSelect>();
            if (holder && gm && gm->PlayerData())
                holder->Select(gm->PlayerData()->shopData.nameWeaponSelect, 0, true);
            return;
        }
        Ammo -= 1;
    }

    for (size_t i = 0; i < shootPosition.size(); ++i) {
        ew::GameObject* muzzle = shootPosition[i].Get();
        if (!muzzle) continue;
        // The shot leaves along the muzzle's rotation before this shot's kick.
        if (gm)
            SpawnHitEffect(world(), gm->Effect(RunEffect::Muzzle), muzzle->Position(), muzzle->Rotation());
        if (ew::GameObject* shot = world().Spawn(Bullet, muzzle->Position(), muzzle->Rotation())) {
            if (game::Bullet* b = shot->GetComponent<game::Bullet>()) {
                b->speed = speed;
                b->damageAmount = damageAmount;
            }
            world().Destroy(shot, range);
        }
        timeRecoilEnd = delay + kRecoilExtra;
        // A recoil list shorter than the muzzle list kicks only the muzzles it covers.
        if (i < minRecoilClamp.size() && i < maxRecoilClamp.size()) {
            ew::Vec3 e = muzzle->LocalEulerAngles();
            muzzle->SetLocalEulerAngles({e.x, e.y, Rng().RangeFloat(minRecoilClamp[i], maxRecoilClamp[i])});
        }
        isRecoiling = true;
    }
    rate = 0;
}

void Weapon::OnPhysicsTick() {
    ew::GameObject& self = gameObject();
    ew::Vec3 at = self.Position();
    float facingX;
    switch (Controls()) {
    case ControllerType::Android: {
        std::optional<AimReading> stick = AimStick();
        if (!stick) return;
        float x = stick->direction.x, y = stick->direction.y;
        // 90 + atan2(-y, -x) points the up axis along (x, y); a stick at rest gives -90: along +x.
        self.SetRotation(90.0f + ew::Atan2(-y, -x) * ew::kDegPerRad);
        const ew::SpriteRenderer* picture = spriteRenderer.Get();
        if (!picture) return;
        facingX = picture->gameObject().Position().x;
        break;
    }
    case ControllerType::Windows: {
        ew::Vec2 dir{FirePosition.x - at.x, FirePosition.y - at.y};
        if (!(dir == ew::Vec2{})) self.SetRotation(ew::UpAxisAngle(dir));
        facingX = FirePosition.x;
        break;
    }
    default:
        return;
    }
    if (facingX == at.x) return; // straight above or below: the facing stays
    sendInfoMovement = facingX < at.x;
    if (ew::SpriteRenderer* picture = spriteRenderer.Get()) picture->flipX = sendInfoMovement;
}

} // namespace game
