#include "items/Item.h"

#include "engine/core/Assets.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/ui/UiComponents.h"
#include "game/Arena.h"
#include "game/Run.h"
#include "game/Saturate.h"
#include "player/Character.h"
#include "player/Movement.h"
#include "weapons/WeaponSelect.h"

namespace game {

namespace {

constexpr float kSoundObjectLife = 1.5f; // seconds the sound object outlives the taken pickup
constexpr float kFadeRate = 5;           // fraction of the alpha lost per second of step time
constexpr float kRiseSpeed = 1.5f;       // world units per second
constexpr float kSpeedStep = 0.25f;
constexpr int kFullHealthBonus = 200;
constexpr float kPickupProtection = 10; // seconds
constexpr float kStoredProtection = 20; // seconds

const char* TypeName(ItemType type) {
    for (const auto& [value, name] : ew::EnumNames<ItemType>::values)
        if (value == type) return name;
    return "?";
}

} // namespace

// ---------------------------------------------------------------- Item

void Item::Effects::Describe(ew::TypeInfo<Effects>& t) {
    t.Field("itemIns", &Effects::itemIns).Field("timeDelay", &Effects::timeDelay).AtLeast(0);
}

void Item::Describe(ew::TypeInfo<Item>& t) {
    t.Field("itemType", &Item::itemType)
        .Field("audioClip", &Item::audioClip)
        .Field("audioSourceGO", &Item::audioSourceGO)
        .Field("m_name", &Item::m_name)
        .Field("Count", &Item::Count)
        .AtLeast(0)
        .Field("Eff", &Item::Eff)
        .State("audioSource", &Item::audioSource);
}

void Item::OnFirstTick() {
    // The sound object stays where it was made: it outlives the pickup to finish the sound.
    if (ew::GameObject* sound = world().Spawn(audioSourceGO, gameObject().Position(), 0))
        audioSource = sound->GetComponent<ew::AudioSource>();
}

void Item::OnPhysicsTick() {
    ClampToArena(gameObject());
    // Thrown into a rock or placed on one, a pickup would lie where the player cannot reach it, and
    // the item spawner would wait for it for good: it is kept out, its centre on the free floor, and
    // a throw into the rock stops there (it slides along it).
    const ew::Vec2 out = KeepOutOfScenery(world(), gameObject(), 0).Normalized();
    if (out == ew::Vec2{}) return;
    if (auto* body = gameObject().GetComponent<ew::Rigidbody2D>()) {
        const ew::Vec2 v = body->Velocity();
        const float in = v.x * out.x + v.y * out.y;
        if (in < 0) body->SetVelocity(v - out * in);
    }
}

void Item::OnFrameTick() {
    if (Eff.timeDelay > 0) Eff.timeDelay -= FrameDelta();
}

void Item::OnTriggerContact(ew::Collider& other) {
    if (other.gameObject().Tag() != "Player" || Eff.timeDelay > 0) return;

    if (ew::AudioSource* source = audioSource.Get()) {
        source->clip = audioClip;
        source->Play();
    }
    if (ItemEvent* events = scene().FindObjectOfType<ItemEvent>()) events->TakeItem(itemType, m_name, Count);

    if (ew::GameObject* feedback = world().Spawn(Eff.itemIns, gameObject().Position(), 0)) {
        ItemEff* eff = feedback->GetComponent<ItemEff>();
        ew::SpriteRenderer* shown = eff ? eff->spriteRenderer.Get() : nullptr;
        const ew::SpriteRenderer* look = gameObject().GetComponentInChildren<ew::SpriteRenderer>();
        if (shown && look) shown->sprite = look->sprite;
    }

    world().Destroy(audioSource.Object(), kSoundObjectLife);
    world().Destroy(&gameObject());
    taken_ = true;
}

void Item::OnRemoved() {
    // A pickup removed without being taken (a trimmed run, a cleared arena) takes its sound object
    // along, or the object would stay for good.
    if (!taken_)
        if (ew::GameObject* sound = audioSource.Object().Get()) world().Destroy(sound);
}

// ---------------------------------------------------------------- ItemEff

void ItemEff::Describe(ew::TypeInfo<ItemEff>& t) { t.Field("spriteRenderer", &ItemEff::spriteRenderer); }

void ItemEff::OnPhysicsTick() {
    const float dt = StepDelta();
    ew::SpriteRenderer* renderer = spriteRenderer.Get();
    if (!renderer) {
        // Nothing to fade: a feedback without a look would otherwise stay for good.
        world().Destroy(&gameObject());
        return;
    }
    const ew::Color c = renderer->color;
    const ew::Color clear{c.r, c.g, c.b, 0};
    renderer->color = c.Lerp(clear, kFadeRate * dt);
    if (renderer->color.Near(clear)) world().Destroy(&gameObject());
    gameObject().TranslateUp(kRiseSpeed * dt);
}

// ---------------------------------------------------------------- ItemEvent

void ItemEvent::Describe(ew::TypeInfo<ItemEvent>& t) {
    t.Field("BombPrefab", &ItemEvent::BombPrefab)
        .State("gameManager", &ItemEvent::run)
        .Operation("UseItem", &ItemEvent::UseItem);
}

void ItemEvent::OnFirstTick() { run = Run::Of(*this); }

void ItemEvent::OnFrameTick() {
    Run* gm = run.Get();
    if (!gm || !gm->PlayerData()) return;
    const auto& rows = gm->PlayerData()->shopData.items;
    for (size_t i = 0; i < rows.size(); ++i)
        if (ew::Text* label = gm->ItemCountLabel(i)) label->SetText(ew::FormatInt(rows[i].count));
}

void ItemEvent::TakeItem(ItemType itemType, std::string name, int value) {
    Run* gm = run.Get();
    DataManager* data = gm ? gm->PlayerData().get() : nullptr;
    switch (itemType) {
    case ItemType::Count:
        if (!data) break;
        for (auto& row : data->shopData.items) {
            if (row.name == name) {
                row.count = AddSaturated(row.count, value);
                break;
            }
            if (name == "Coin") {
                gm->AddScore(2LL * value);
                data->shopData.coin = AddSaturated(data->shopData.coin, value);
                break;
            }
        }
        break;
    case ItemType::Select:
        if (WeaponSelect* weapons = scene().FindObjectOfType<WeaponSelect>())
            weapons->Select(name, value, false);
        break;
    case ItemType::RealtimeCount:
        if (!data || data->shopData.items.empty()) break;
        if (name == "Speed") {
            if (Movement* movement = scene().FindObjectOfType<Movement>()) {
                if (movement->speed < movement->maxSpeed)
                    movement->speed += kSpeedStep;
                else
                    movement->speed = movement->maxSpeed;
            }
        } else if (name == "m_Health") {
            if (Character* character = scene().FindObjectOfType<Character>()) {
                // Health above the ceiling is brought back by the player's own frame tick.
                if (character->curHealth < character->maxHealth)
                    character->curHealth += static_cast<float>(value);
                else
                    gm->AddScore(static_cast<long long>(value) + kFullHealthBonus);
            }
        } else if (name == "Protection") {
            if (Character* character = scene().FindObjectOfType<Character>())
                character->protectionValue = kPickupProtection;
        }
        break;
    }
    ew::log::Info("Get ", name, " value : ", ew::FormatInt(value), " Type : ", TypeName(itemType));
}

void ItemEvent::UseItem(std::string name) {
    if (name != "m_Health" && name != "Protection" && name != "Bomb") return;
    Run* gm = run.Get();
    if (!gm || !gm->PlayerData()) return;
    for (auto& row : gm->PlayerData()->shopData.items) {
        if (row.name != name) continue;
        if (row.count <= 0) return;
        if (name == "m_Health") {
            if (Character* character = scene().FindObjectOfType<Character>())
                if (character->curHealth < character->maxHealth) character->curHealth = character->maxHealth;
        } else if (name == "Protection") {
            if (Character* character = scene().FindObjectOfType<Character>())
                character->protectionValue = kStoredProtection;
        } else if (ew::GameObject* player = scene().FindWithTag("Player")) {
            world().Spawn(BombPrefab, player->Position(), 0);
        }
        row.count -= 1;
        return;
    }
}

} // namespace game
