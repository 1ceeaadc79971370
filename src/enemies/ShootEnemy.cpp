#include "enemies/ShootEnemy.h"

#include "enemies/Enemy.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render2D.h"
#include "game/Arena.h"
#include "player/Character.h"

#include <algorithm>

namespace game {

namespace {

// The part of the main camera's view more than `margin` inside its border, as its lowest and highest
// corners; false without a camera.
bool InnerView(const ew::Scene& scene, float margin, ew::Vec2& lo, ew::Vec2& hi) {
    const ew::Camera* cam = ew::Camera::Main(scene);
    if (!cam) return false;
    lo = cam->ViewportToWorldPoint({0, 0, 0}).xy() + ew::Vec2{margin, margin};
    hi = cam->ViewportToWorldPoint({1, 1, 0}).xy() - ew::Vec2{margin, margin};
    return true;
}

} // namespace

void ShootEnemy::NumberValue::Describe(ew::TypeInfo<NumberValue>& t) {
    t.Field("speed", &NumberValue::speed)
        .Range(0, ew::limits::kMaxSpeed)
        .Field("damageAmount", &NumberValue::damageAmount)
        .Field("distance", &NumberValue::distance)
        .AtLeast(0)
        .Field("delayShoot", &NumberValue::delayShoot)
        .AtLeast(0)
        .Field("speedBullet", &NumberValue::speedBullet)
        .Range(0, ew::limits::kMaxSpeed)
        .Field("waitingForShoot", &NumberValue::waitingForShoot)
        .AtLeast(0)
        .Field("ShootRange", &NumberValue::ShootRange)
        .AtLeast(0)
        .Field("minRecoilClamp", &NumberValue::minRecoilClamp)
        .Field("maxRecoilClamp", &NumberValue::maxRecoilClamp)
        .Field("CountShoot", &NumberValue::CountShoot)
        .AtLeast(0);
}

void ShootEnemy::VectorTransform::Describe(ew::TypeInfo<VectorTransform>& t) {
    t.Field("ShootPosition", &VectorTransform::ShootPosition)
        .Field("ShootParent", &VectorTransform::ShootParent)
        .Field("spriteRendererWeapon", &VectorTransform::spriteRendererWeapon)
        .Field("spriteCharacter", &VectorTransform::spriteCharacter)
        .Field("defaultRotationRecoil", &VectorTransform::defaultRotationRecoil);
}

void ShootEnemy::Describe(ew::TypeInfo<ShootEnemy>& t) {
    t.Field("nv", &ShootEnemy::nv)
        .Field("vt", &ShootEnemy::vt)
        .Field("EBullet", &ShootEnemy::EBullet)
        .Field("shootSound", &ShootEnemy::shootSound)
        .Field("viewMargin", &ShootEnemy::viewMargin)
        .State("currentShoot", &ShootEnemy::currentShoot)
        .State("rate", &ShootEnemy::rate)
        .State("rateWFS", &ShootEnemy::rateWFS)
        .State("timeRecoilEnd", &ShootEnemy::timeRecoilEnd)
        .State("isRecoiling", &ShootEnemy::isRecoiling)
        .State("audioSource", &ShootEnemy::audioSource)
        .State("target", &ShootEnemy::target)
        .State("animatorChar", &ShootEnemy::animatorChar)
        .State("animator", &ShootEnemy::animator)
        .State("isShooting", &ShootEnemy::isShooting)
        .Operation("RecoilEvent", &ShootEnemy::RecoilEvent);
}

void ShootEnemy::OnFirstTick() {
    // One rest angle per muzzle, also when the content gave fewer.
    if (vt.defaultRotationRecoil.size() < vt.ShootPosition.size())
        vt.defaultRotationRecoil.resize(vt.ShootPosition.size());
    for (size_t j = 0; j < vt.ShootPosition.size(); ++j)
        if (ew::GameObject* muzzle = vt.ShootPosition[j].Get())
            vt.defaultRotationRecoil[j] = muzzle->LocalEulerAngles();
    ew::GameObject* pivot = vt.ShootParent.Get();
    animator = pivot ? pivot->GetComponent<ew::Animator>() : nullptr;
    ew::SpriteRenderer* body = vt.spriteCharacter.Get();
    animatorChar = body ? body->gameObject().GetComponentInParent<ew::Animator>() : nullptr;
    target = scene().FindWithTag("Player");
    body_ = gameObject().GetComponent<ew::CircleCollider2D>();
}

void ShootEnemy::OnPhysicsTick() {
    // Kept inside the arena like the player, and out of the rocks and pillars: a shooter backing off,
    // placed outside a wall or standing in a rock would otherwise fire from where no bullet reaches
    // it, and its wave could never be cleared.
    ClampToArena(gameObject());
    KeepDistance();
    KeepBodyOutOfScenery(world(), gameObject(), body_);
}

void ShootEnemy::KeepDistance() {
    if (isShooting) return;
    ew::GameObject* player = target.Get();
    if (!player) return;
    ew::GameObject& self = gameObject();
    const ew::Vec2 here = self.Position().xy();
    const ew::Vec2 there = player->Position().xy();
    const float step = nv.speed * StepDelta();
    ew::Animator* body = animatorChar.Get();
    ew::Vec2 next; // where it walks this step
    if (const ew::GameObject* cover = Cover()) {
        // Its bullets would fly through the rock, the player's would not: it steps aside, away from
        // the rock's middle, until the way is clear.
        const ew::Vec2 along = (there - here).Normalized();
        ew::Vec2 aside{-along.y, along.x};
        const ew::Vec2 toCover = cover->Position().xy() - here;
        if (aside.x * toCover.x + aside.y * toCover.y > 0) aside = aside * -1.0f;
        next = here + aside * step;
    } else {
        const float d = ew::Distance2D(self.Position(), player->Position());
        const float standOff = StandOff();
        if (d > standOff) {
            next = ew::MoveTowards(here, there, step);
        } else if (d < standOff - 0.2f) {
            // A negative step backs away along the line through both; coinciding positions stay put.
            next = ew::MoveTowards(here, there, -step);
        } else {
            if (body) body->SetBool("walk", false);
            return;
        }
    }
    if (body) body->SetBool("walk", true);
    self.SetPosition({next.x, next.y, 0});
    ClampToArena(self);
}

float ShootEnemy::StandOff() const {
    const ew::GameObject* player = target.Get();
    ew::Vec2 lo, hi;
    if (!player || !InnerView(scene(), viewMargin, lo, hi)) return nv.distance;
    const ew::Vec2 from = player->Position().xy();
    const ew::Vec2 dir = (gameObject().Position().xy() - from).Normalized();
    // Along the line from the player through the shooter, up to where it leaves the view.
    float reach = nv.distance;
    if (dir.x > 0) reach = std::min(reach, (hi.x - from.x) / dir.x);
    if (dir.x < 0) reach = std::min(reach, (lo.x - from.x) / dir.x);
    if (dir.y > 0) reach = std::min(reach, (hi.y - from.y) / dir.y);
    if (dir.y < 0) reach = std::min(reach, (lo.y - from.y) / dir.y);
    return std::max(reach, 0.0f);
}

bool ShootEnemy::InView() const {
    ew::Vec2 lo, hi;
    if (!InnerView(scene(), viewMargin, lo, hi)) return true;
    const ew::Vec2 p = gameObject().Position().xy();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

const ew::GameObject* ShootEnemy::Cover() const {
    const ew::GameObject* player = target.Get();
    if (!player) return nullptr;
    // The way a shot takes, as wide as the shooter itself (the player's shots are narrower): its
    // middle and both its sides. Scenery is wider than the shooter, so none fits between them.
    const ew::Vec2 from = player->Position().xy(), to = gameObject().Position().xy();
    const ew::Vec2 along = (to - from).Normalized();
    const ew::Vec2 side = ew::Vec2{-along.y, along.x} * (body_ ? body_->WorldRadius() : 0);
    ew::Physics& physics = world().GetPhysics();
    if (const ew::GameObject* cover = physics.FirstStaticOnSegment(from, to)) return cover;
    if (const ew::GameObject* cover = physics.FirstStaticOnSegment(from + side, to + side)) return cover;
    return physics.FirstStaticOnSegment(from - side, to - side);
}

void ShootEnemy::OnFrameTick() {
    const float dt = FrameDelta();
    if (isRecoiling) {
        if (timeRecoilEnd < 0) {
            for (size_t j = 0; j < vt.ShootPosition.size(); ++j) {
                ew::GameObject* muzzle = vt.ShootPosition[j].Get();
                if (!muzzle || j >= vt.defaultRotationRecoil.size()) continue;
                ew::Vec3 e = muzzle->LocalEulerAngles();
                muzzle->SetLocalEulerAngles({e.x, e.y, vt.defaultRotationRecoil[j].z});
            }
            isRecoiling = false;
        } else {
            timeRecoilEnd -= dt;
        }
    }

    ew::GameObject* player = target.Get();
    if (!player) return;
    const float d = ew::Distance2D(gameObject().Position(), player->Position());
    // Too near to aim or fire: both phases hold where they are.
    if (d <= StandOff() * 0.5f) return;

    // Out of the player's sight, or with a rock between, it goes on aiming (and walking into the
    // view or out from behind the rock); the burst waits until the player can see it and shoot back.
    if (rateWFS < nv.waitingForShoot || !InView() || Cover()) {
        isShooting = false;
        FacingTarget();
        if (rateWFS < nv.waitingForShoot) rateWFS += dt;
        return;
    }

    isShooting = true;
    if (currentShoot > nv.CountShoot) {
        currentShoot = 0;
        rateWFS = 0;
    } else if (rate < nv.delayShoot) {
        rate += dt;
    } else {
        currentShoot += 1;
        if (ew::Animator* weapon = animator.Get()) weapon->Play("WeaponFire", 0, 0);
        ShootEvent();
    }
}

void ShootEnemy::FacingTarget() {
    ew::GameObject* player = target.Get();
    if (!player) return;
    const ew::Vec3 here = gameObject().Position();
    const ew::Vec3 there = player->Position();
    ew::SpriteRenderer* body = vt.spriteCharacter.Get();
    ew::SpriteRenderer* weapon = vt.spriteRendererWeapon.Get();
    if (there.x > here.x) {
        if (body) body->flipX = false;
        if (weapon) weapon->flipX = false;
    } else if (there.x < here.x) {
        if (body) body->flipX = true;
        if (weapon) weapon->flipX = true;
    }
    const ew::Vec2 dir{there.x - here.x, there.y - here.y};
    if (ew::GameObject* pivot = vt.ShootParent.Get())
        if (dir.x != 0 || dir.y != 0) pivot->SetRotation(ew::UpAxisAngle(dir));
}

void ShootEnemy::ShootEvent() {
    Enemy* health = gameObject().GetComponent<Enemy>();
    audioSource = health ? health->audioSource : ew::CompRef<ew::AudioSource>();
    if (ew::AudioSource* source = audioSource.Get()) {
        source->clip = shootSound;
        source->Play();
    }
    ew::GameObject* pivot = vt.ShootParent.Get();
    if (ew::Animator* weapon = pivot ? pivot->GetComponent<ew::Animator>() : nullptr)
        weapon->Play("WeaponFire", 0, 0);

    if (!vt.ShootPosition.empty())
        if (ew::GameObject* muzzle = vt.ShootPosition[0].Get()) {
            if (ew::GameObject* shot = world().Spawn(EBullet, muzzle->Position(), muzzle->Rotation()))
                if (auto* bullet = shot->GetComponent<BulletEnemy>()) {
                    // Before the bullet's first tick, so its lifetime is this range.
                    bullet->damageAmount = nv.damageAmount;
                    bullet->range = nv.ShootRange;
                    bullet->speed = nv.speedBullet;
                    bullet->shooter = gameObject().name;
                }
            // The kick replaces the z angle; the bullet just fired left before it.
            if (!nv.minRecoilClamp.empty() && !nv.maxRecoilClamp.empty()) {
                ew::Vec3 e = muzzle->LocalEulerAngles();
                float kick = Rng().RangeFloat(nv.minRecoilClamp[0], nv.maxRecoilClamp[0]);
                muzzle->SetLocalEulerAngles({e.x, e.y, kick});
            }
        }

    ew::log::InfoValue("Attack : ", nv.damageAmount);
    rate = 0;
}

void ShootEnemy::RecoilEvent() {
    isRecoiling = true;
    timeRecoilEnd = nv.delayShoot + 0.02f;
}

void BulletEnemy::Describe(ew::TypeInfo<BulletEnemy>& t) {
    t.Field("speed", &BulletEnemy::speed)
        .Range(0, ew::limits::kMaxSpeed)
        .Field("damageAmount", &BulletEnemy::damageAmount)
        .Field("range", &BulletEnemy::range)
        .AtLeast(0)
        .State("shooter", &BulletEnemy::shooter);
}

void BulletEnemy::OnFirstTick() { world().Destroy(&gameObject(), range); }

void BulletEnemy::OnPhysicsTick() { gameObject().TranslateUp(speed * StepDelta()); }

void BulletEnemy::OnTriggerContact(ew::Collider& other) {
    // A bullet that has already hit the player is spent, even if another of the player's colliders
    // reports a contact in the same step.
    if (gameObject().PendingDestroy()) return;
    ew::GameObject& hit = other.gameObject();
    if (hit.Tag() != "Player") return;
    // It came from behind itself, along its flight.
    const ew::Vec2 from = gameObject().Position().xy() - ew::UpAxis(gameObject().Rotation());
    if (Character* character = hit.GetComponent<Character>()) character->HitBy(damageAmount, shooter, from);
    world().Destroy(&gameObject());
}

} // namespace game
