#include "weapons/Projectiles.h"

#include "enemies/Enemy.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "game/Arena.h"
#include "game/HitFlash.h"
#include "game/Run.h"

#include <algorithm>

namespace game {

namespace {

/// Spawns an explosion copy at `at` with no rotation, hands it its damage and radius, and
/// schedules its end.
void SpawnExplosion(ew::World& world, const ew::Template& explode, ew::Vec3 at, float damageAmount,
                    float radius, float destTime) {
    ew::GameObject* blast = world.Spawn(explode, at, 0);
    if (!blast) return;
    if (Explosion* e = blast->GetComponent<Explosion>()) {
        e->damageAmount = damageAmount;
        e->radius = radius;
    }
    world.Destroy(blast, destTime);
}

void LogHit(float damageAmount) { ew::log::InfoValue("Hit Enemy : ", damageAmount); }

// Where a shot at `shot` met the collider it touched: the point of a circle's outline nearest the
// shot, which by then has flown a little way into it; the shot's own position for other shapes.
ew::Vec3 HitPoint(const ew::Collider& hit, ew::Vec3 shot) {
    const auto* circle = dynamic_cast<const ew::CircleCollider2D*>(&hit);
    if (!circle) return shot;
    const ew::Vec2 centre = hit.gameObject().TransformPoint(hit.Offset());
    const ew::Vec2 out = (shot.xy() - centre).Normalized();
    if (out == ew::Vec2{}) return shot;
    return {centre + out * circle->WorldRadius(), shot.z};
}

} // namespace

// ---------------------------------------------------------------- Bullet

void Bullet::Describe(ew::TypeInfo<Bullet>& t) {
    t.Field("speed", &Bullet::speed)
        .Range(0, ew::limits::kMaxSpeed)
        .Field("damageAmount", &Bullet::damageAmount)
        .Field("destTime", &Bullet::destTime)
        .AtLeast(0)
        .Field("radius", &Bullet::radius)
        .Range(0, ew::limits::kMaxSize)
        .Field("Explode", &Bullet::Explode)
        .Field("isExplosion", &Bullet::isExplosion)
        .Field("knockbackPerDamage", &Bullet::knockbackPerDamage)
        .AtLeast(0)
        .Field("maxKnockback", &Bullet::maxKnockback)
        .AtLeast(0)
        .State("gameManager", &Bullet::run);
}

void Bullet::OnFirstTick() { run = Run::Of(*this); }

void Bullet::OnPhysicsTick() {
    // Straight along its own up axis: the rotation of the muzzle it left.
    gameObject().TranslateUp(speed * StepDelta());
}

void Bullet::OnTriggerContact(ew::Collider& other) {
    ew::GameObject& hit = other.gameObject();
    if (hit.Tag() == "Enemy") {
        if (isExplosion) return Blast();
        ew::GameObject& self = gameObject();
        if (Run* gm = run.Get())
            world().Spawn(gm->Effect(RunEffect::Blood), HitPoint(other, self.Position()), self.Rotation());
        if (Enemy* enemy = hit.GetComponent<Enemy>()) {
            enemy->GetDamage(damageAmount);
            Knock(hit, other);
        }
        LogHit(damageAmount);
        // Removed only at the end of the frame: a second enemy touched in the same step is hit too.
        world().Destroy(&self);
    } else if (hit.Tag() == "Object") {
        if (isExplosion) return Blast();
        ew::log::Info("Obj");
        ew::GameObject& self = gameObject();
        if (Run* gm = run.Get())
            SpawnHitEffect(world(), gm->Effect(RunEffect::Sparks), HitPoint(other, self.Position()),
                           self.Rotation());
        world().Destroy(&self);
    }
    // Anything else (the player, pickups, other bullets) is flown through.
}

void Bullet::Knock(ew::GameObject& enemy, const ew::Collider& body) {
    const float push = std::min(maxKnockback, knockbackPerDamage * std::max(damageAmount, 0.0f));
    if (!(push > 0) || enemy.PendingDestroy()) return;
    const ew::Vec2 along = ew::UpAxis(gameObject().Rotation()) * push;
    const ew::Vec3 p = enemy.Position();
    enemy.SetPosition({p.x + along.x, p.y + along.y, p.z});
    // Never into a wall, a rock or out of the arena.
    ClampToArena(enemy);
    KeepBodyOutOfScenery(world(), enemy, dynamic_cast<const ew::CircleCollider2D*>(&body));
}

void Bullet::Blast() {
    SpawnExplosion(world(), Explode, gameObject().Position(), damageAmount, radius, destTime);
    world().Destroy(&gameObject());
}

// ---------------------------------------------------------------- Bomb

void Bomb::Describe(ew::TypeInfo<Bomb>& t) {
    t.Field("timeExplode", &Bomb::timeExplode)
        .AtLeast(0)
        .Field("damageAmount", &Bomb::damageAmount)
        .Field("radius", &Bomb::radius)
        .Range(0, ew::limits::kMaxSize)
        .Field("destTime", &Bomb::destTime)
        .AtLeast(0)
        .Field("Explode", &Bomb::Explode)
        .Field("shakeForce", &Bomb::shakeForce)
        .Range(0, ew::limits::kMaxSize)
        .Field("shakeTimer", &Bomb::shakeTimer)
        .AtLeast(0)
        .State("gameManager", &Bomb::run);
}

void Bomb::OnFirstTick() { run = Run::Of(*this); }

void Bomb::OnFrameTick() {
    if (timeExplode <= 0) {
        SpawnExplosion(world(), Explode, gameObject().Position(), damageAmount, radius, destTime);
        if (Run* gm = run.Get()) gm->ShakeCamera(shakeForce, shakeTimer);
        world().Destroy(&gameObject());
        // Once: the object goes at the end of this frame.
        SetEnabled(false);
    }
    timeExplode -= FrameDelta();
}

// ---------------------------------------------------------------- Explosion

void Explosion::Describe(ew::TypeInfo<Explosion>& t) {
    t.Field("damageAmount", &Explosion::damageAmount)
        .Field("radius", &Explosion::radius)
        .Range(0, ew::limits::kMaxSize)
        .Field("smokeExplosionEffect", &Explosion::smokeExplosionEffect)
        .Field("look", &Explosion::look);
}

void Explosion::OnFirstTick() {
    // The smoke removes itself; it is not this component's to destroy.
    world().Spawn(smokeExplosionEffect, gameObject().Position(), 0);
    if (ew::CircleCollider2D* area = gameObject().GetComponent<ew::CircleCollider2D>())
        area->SetRadius(radius);
    // The picture covers what the blast hurts: its half width is the radius, whatever the spawner's.
    if (ew::SpriteRenderer* picture = look.Get())
        if (picture->sprite && picture->sprite->width > 0) {
            const float scale = radius / (picture->sprite->WorldSize().x / 2);
            picture->gameObject().SetLocalScale({scale, scale, 1});
        }
}

void Explosion::OnTriggerOverlap(ew::Collider& other) {
    ew::GameObject& hit = other.gameObject();
    if (hit.Tag() != "Enemy") return;
    if (Enemy* enemy = hit.GetComponent<Enemy>()) enemy->GetDamage(damageAmount);
    LogHit(damageAmount);
}

} // namespace game
