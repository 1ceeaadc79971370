#pragma once
// Pickups and their effects: the pickup itself, its fading feedback sprite, and ItemEvent, which
// turns a taken pickup into its effect and runs the stored items' use buttons.

#include "engine/Assets.h"
#include "engine/AudioComponents.h"
#include "engine/Object.h"
#include "engine/PhysicsComponents.h"
#include "engine/Reflection.h"
#include "engine/Render2D.h"

#include <string>

namespace game {

class GameManager;

enum class ItemType : int32_t { RealtimeCount = 0, Select = 1, Count = 2 };

class Item final : public ew::Component {
public:
    struct Effects {
        ew::Template itemIns;
        float timeDelay = 0;
        static void Describe(ew::TypeInfo<Effects>& t);
    };
    ItemType itemType = ItemType::Count;
    ew::Asset<ew::AudioClip> audioClip;
    ew::Template audioSourceGO;
    std::string m_name;
    int Count = 0;
    Effects Eff;
    static void Describe(ew::TypeInfo<Item>& t);

private:
    void OnFirstTick() override;
    void OnPhysicsTick() override;
    void OnFrameTick() override;
    void OnTriggerContact(ew::Collider& other) override;
    ew::CompRef<ew::AudioSource> audioSource;
};

class ItemEff final : public ew::Component {
public:
    ew::CompRef<ew::SpriteRenderer> spriteRenderer;
    static void Describe(ew::TypeInfo<ItemEff>& t);

private:
    void OnPhysicsTick() override;
};

class ItemEvent final : public ew::Component {
public:
    ew::Template BombPrefab;
    void TakeItem(ItemType itemType, std::string name, int value);
    void UseItem(std::string name);
    static void Describe(ew::TypeInfo<ItemEvent>& t);

private:
    void OnFirstTick() override;
    void OnFrameTick() override;
    ew::CompRef<GameManager> gameManager;
};

} // namespace game

template <>
struct ew::EnumNames<game::ItemType> {
    static constexpr std::pair<game::ItemType, const char*> values[] = {
        {game::ItemType::RealtimeCount, "RealtimeCount"},
        {game::ItemType::Select, "Select"},
        {game::ItemType::Count, "Count"}};
};
