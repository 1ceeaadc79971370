#include "enemies/Enemy.h"

#include "enemies/Waves.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/HitFlash.h"
#include "game/Pickup.h"
#include "game/Run.h"

namespace game {

void Enemy::Describe(ew::TypeInfo<Enemy>& t) {
    t.Field("curHealth", &Enemy::curHealth)
        .Field("shakeForce", &Enemy::shakeForce)
        .Range(0, ew::limits::kMaxSize)
        .Field("shakeTimer", &Enemy::shakeTimer)
        .AtLeast(0)
        .Field("score", &Enemy::score)
        .Field("audioSourceGO", &Enemy::audioSourceGO)
        .Field("IC", &Enemy::IC)
        .Field("dieEffect", &Enemy::dieEffect)
        .Field("count", &Enemy::count)
        .AtLeast(0)
        .Field("look", &Enemy::look)
        .State("audioSource", &Enemy::audioSource)
        .State("gameManager", &Enemy::run)
        .State("isSpawning", &Enemy::isSpawning)
        .State("isdie", &Enemy::isdie)
        .Operation("GetDamage", &Enemy::GetDamage);
}

void Enemy::OnFirstTick() {
    // The sound object is a scene object of its own: it stays where it was spawned and outlives
    // the enemy by the length of the death sound.
    ew::GameObject* sound = world().Spawn(audioSourceGO, gameObject().Position(), 0);
    audioSource = sound ? sound->GetComponent<ew::AudioSource>() : nullptr;
    isSpawning = Rng().RangeInt(0, 2);
    run = Run::Of(*this);
}

ew::Routine Enemy::DamageEffect() {
    if (ew::SpriteRenderer* sr = look.Get()) sr->color = HitFlashColor(world());
    co_await ew::WaitSeconds{kHitFlashSeconds};
    if (ew::SpriteRenderer* sr = look.Get()) sr->color = kHitRestColor;
}

Run* Enemy::Manager() {
    // A hit that arrives before the first tick (a script, a test) still finds the run.
    if (!run) run = Run::Of(*this);
    return run.Get();
}

void Enemy::GetDamage(float damageAmount) {
    if (curHealth > 0) {
        curHealth = curHealth - damageAmount;
        ew::log::InfoValue("health decrease : ", damageAmount);
        world().StartRoutine(*this, DamageEffect());
        return;
    }
    // A health at or below 0, or not a number, is spent.
    if (isdie) return;
    Die();
}

void Enemy::Die() {
    Run* gm = Manager();
    if (gm) gm->CountKill();

    if (ew::AudioSource* source = audioSource.Get()) {
        if (gm) source->clip = gm->EnemyDeathSound();
        source->Play();
        world().Destroy(&source->gameObject(), 2.0f);
    }

    SpawnEnemy* spawner = scene().FindObjectOfType<SpawnEnemy>();
    world().Spawn(dieEffect, gameObject().Position(), 0);
    if (gm) SpawnHitEffect(world(), gm->Effect(RunEffect::Burst), gameObject().Position(), 0);
    if (gm) gm->AddScore(score);
    ew::log::Info("Die");
    Drop();
    if (gm) gm->ShakeCamera(shakeForce, shakeTimer);
    if (spawner) spawner->levelCur += 1;
    isdie = true;
    world().Destroy(&gameObject());
}

void Enemy::Drop() {
    int n = Rng().RangeInt(0, count);
    // A list that is present but empty has nothing to choose from: no drop.
    if (n < 1 || isSpawning != 0 || !IC || IC->empty()) return;
    const std::vector<ew::Template>& pickups = *IC;
    const ew::Template& chosen =
        pickups[static_cast<size_t>(Rng().RangeInt(0, static_cast<int>(pickups.size())))];
    ew::GameObject* pickup = world().Spawn(chosen, gameObject().Position(), 0);
    float x = Rng().RangeFloat(-2.25f, 2.25f);
    float y = Rng().RangeFloat(-2.25f, 2.25f);
    if (!pickup) return;
    // Not to be taken for its first 0.4 s, while it jumps away from the corpse.
    if (Pickup* item = pickup->GetComponent<Pickup>()) item->HoldBack(0.4f);
    if (auto* body = pickup->GetComponent<ew::Rigidbody2D>()) body->AddImpulse({x, y});
}

} // namespace game
