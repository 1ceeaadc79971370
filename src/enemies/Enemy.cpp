#include "enemies/Enemy.h"

#include "enemies/Waves.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "flow/GameManager.h"
#include "game/HitFlash.h"
#include "items/Item.h"
#include "player/Cam.h"

#include <climits>

namespace game {

namespace {

// Counters saturate instead of overflowing (a script may have written a huge score).
int AddSaturated(int a, int b) {
    long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

} // namespace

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
        .State("gameManager", &Enemy::gameManager)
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
    gameManager = scene().FindObjectOfType<GameManager>();
}

ew::Routine Enemy::DamageEffect() {
    if (ew::SpriteRenderer* sr = look.Get()) sr->color = HitFlashColor(world());
    co_await ew::WaitSeconds{kHitFlashSeconds};
    if (ew::SpriteRenderer* sr = look.Get()) sr->color = kHitRestColor;
}

GameManager* Enemy::Manager() {
    // A hit that arrives before the first tick (a script, a test) still finds the run controller.
    if (!gameManager) gameManager = scene().FindObjectOfType<GameManager>();
    return gameManager.Get();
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
    GameManager* gm = Manager();
    if (gm) {
        int& kills = gm->playingSystem.GVRSC.enemiesKillCount;
        kills = AddSaturated(kills, 1);
    }

    if (ew::AudioSource* source = audioSource.Get()) {
        if (gm) source->clip = gm->audioClips.poof;
        source->Play();
        world().Destroy(&source->gameObject(), 2.0f);
    }

    SpawnEnemy* spawner = scene().FindObjectOfType<SpawnEnemy>();
    world().Spawn(dieEffect, gameObject().Position(), 0);
    if (gm) SpawnHitEffect(world(), gm->PSE.p_burst, gameObject().Position(), 0);
    if (gm) gm->playingSystem.score = AddSaturated(gm->playingSystem.score, score);
    ew::log::Info("Die");
    Drop();
    if (gm)
        if (Cam* cam = gm->scriptedObject.camera.Get()) cam->ShakeCamera(shakeForce, shakeTimer);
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
    if (Item* item = pickup->GetComponent<Item>()) item->Eff.timeDelay = 0.4f;
    if (auto* body = pickup->GetComponent<ew::Rigidbody2D>()) body->AddImpulse({x, y});
}

} // namespace game
