#include "enemies/OriginalEnemy.h"

#include "enemies/Enemy.h"
#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "game/Arena.h"
#include "player/Character.h"

namespace game {

void OriginalEnemy::Describe(ew::TypeInfo<OriginalEnemy>& t) {
    t.Field("speed", &OriginalEnemy::speed)
        .Range(0, ew::limits::kMaxSpeed)
        .Field("damageAmount", &OriginalEnemy::damageAmount)
        .Field("distance", &OriginalEnemy::distance)
        .AtLeast(0)
        .Field("delayAttack", &OriginalEnemy::delayAttack)
        .AtLeast(0)
        .Field("objChar", &OriginalEnemy::objChar)
        .Field("attackingSound", &OriginalEnemy::attackingSound)
        .State("rate", &OriginalEnemy::rate)
        .State("target", &OriginalEnemy::target)
        .State("audioSource", &OriginalEnemy::audioSource)
        .State("animator", &OriginalEnemy::animator);
}

void OriginalEnemy::OnFirstTick() {
    ew::GameObject* look = objChar.Get();
    animator = look ? look->GetComponent<ew::Animator>() : nullptr;
    target = scene().FindWithTag("Player");
    body_ = gameObject().GetComponent<ew::CircleCollider2D>();
}

void OriginalEnemy::OnPhysicsTick() {
    // Enemies enter from outside the view; near a wall that can be outside the arena, where bullets
    // cannot reach them. Like the player, they are kept inside it, and out of the rocks and pillars.
    ClampToArena(gameObject());
    ew::GameObject* player = target.Get();
    if (!player) {
        KeepBodyOutOfScenery(world(), gameObject(), body_);
        return; // no player in the scene: nothing to walk at
    }
    const float dt = StepDelta();
    ew::GameObject& self = gameObject();
    const ew::Vec3 playerPos = player->Position();
    const float d = ew::Distance2D(self.Position(), playerPos);
    ew::Animator* anim = animator.Get();

    if (anim) anim->SetBool("walk", d > distance);
    if (d > distance) {
        ew::Vec2 next = ew::MoveTowards(self.Position().xy(), playerPos.xy(), speed * dt);
        self.SetPosition({next.x, next.y, 0});
    } else if (rate >= delayAttack) {
        if (anim) anim->Play("Attack", 0, 0);
        AttackEvent();
    }
    // A rock on the way is walked round: pushed out of it each step, the chaser slides along it.
    KeepBodyOutOfScenery(world(), self, body_);

    if (ew::GameObject* look = objChar.Get()) {
        float lookX = look->Position().x;
        if (playerPos.x > lookX)
            look->SetLocalScale({1, 1, 1});
        else if (playerPos.x < lookX)
            look->SetLocalScale({-1, 1, 1});
    }

    // The cool-down also gathers while walking, so a long walk ends in a strike on arrival.
    if (rate <= delayAttack) rate += dt;
}

void OriginalEnemy::AttackEvent() {
    Enemy* health = gameObject().GetComponent<Enemy>();
    audioSource = health ? health->audioSource : ew::CompRef<ew::AudioSource>();
    if (ew::AudioSource* source = audioSource.Get()) {
        source->clip = attackingSound;
        source->Play();
    }
    if (ew::GameObject* player = target.Get())
        if (Character* character = player->GetComponent<Character>())
            character->HitBy(damageAmount, gameObject().name, gameObject().Position().xy());
    rate = 0;
}

} // namespace game
