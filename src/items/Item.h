#pragma once
// Pickups and their effects: the pickup itself, its fading feedback sprite, and ItemEvent, which
// turns a taken pickup into its effect and runs the stored items' use buttons.

#include "engine/audio/AudioComponents.h"
#include "engine/core/AssetTypes.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Render2D.h"
#include "game/Pickup.h"

#include <string>

namespace game {

class Run;

/// How a pickup takes effect.
enum class ItemType : int32_t {
    RealtimeCount = 0, ///< an instant effect on the player: "Speed", "m_Health", "Protection"
    Select = 1,        ///< a weapon: the pickup's name is the weapon's name, its amount the ammunition
    Count = 2,         ///< an amount added to a stored item's count, or coins ("Coin")
};

/// A pickup, on an object that also has a trigger collider, a rigid body and a sprite renderer (on
/// itself or a child). Kept inside the arena on every physics step; taken on a new trigger contact
/// with the object tagged "Player" once its pickup delay has run out: it plays its sound, hands
/// (itemType, m_name, Count) to the live ItemEvent, leaves its feedback object showing its sprite,
/// has its sound object removed 1.5 s later and is itself removed at the end of the frame.
class Item final : public ew::Component, public Pickup {
public:
    struct Effects {
        ew::Template itemIns; ///< the feedback object (carries ItemEff) left where the pickup was taken
        float timeDelay = 0;  ///< seconds left during which the pickup cannot be taken; droppers set 0.4
        static void Describe(ew::TypeInfo<Effects>& t);
    };
    ItemType itemType = ItemType::Count;
    ew::Asset<ew::AudioClip> audioClip; ///< played when the pickup is taken
    ew::Template audioSourceGO;         ///< the pickup's own sound object, spawned at the first tick
    std::string m_name;                 ///< a stored item's row name, "Coin", an effect or a weapon name
    int Count = 0;                      ///< units, coins, health points or ammunition
    Effects Eff;
    static void Describe(ew::TypeInfo<Item>& t);
    void HoldBack(float seconds) override { Eff.timeDelay = seconds; }

private:
    void OnFirstTick() override;
    void OnPhysicsTick() override;
    void OnFrameTick() override;
    void OnTriggerContact(ew::Collider& other) override;
    void OnRemoved() override;
    ew::CompRef<ew::AudioSource> audioSource;
    bool taken_ = false; // its sound object then goes on its own, once the sound has played
};

/// The feedback left by a taken pickup: each physics step its sprite loses the fraction
/// 5 x step of its alpha and it rises 1.5 world units per second along its own up axis; it is
/// removed once the alpha is below 0.00001 (the 110th step at 0.02 s).
class ItemEff final : public ew::Component {
public:
    ew::CompRef<ew::SpriteRenderer> spriteRenderer; ///< receives the taken pickup's sprite and fades out
    static void Describe(ew::TypeInfo<ItemEff>& t);

private:
    void OnPhysicsTick() override;
};

/// The one live component that turns taken pickups into their effects on the player's data, health,
/// speed, protection or weapon, runs the stored items' use buttons, and writes the stored-item counts
/// into the HUD labels every frame (on every screen: it is never switched off by the run controller).
class ItemEvent final : public ew::Component {
public:
    ew::Template BombPrefab; ///< the bomb placed by the stored item "Bomb"

    /// A pickup was taken. `Count`: `value` is added to the first stored row named `name`, or, for
    /// "Coin", credited at the first row (coins + value, run score + 2 x value). `Select`: the live
    /// WeaponSelect holds weapon `name` with `value` shots. `RealtimeCount` (only while the items
    /// table has a row): "Speed" +0.25 up to maxSpeed, "m_Health" + value (at full health: score +
    /// value + 200), "Protection" 10 s. Always logs "Get <name> value : <value> Type : <type>".
    void TakeItem(ItemType itemType, std::string name, int value);
    /// The HUD's stored-item buttons: spends one unit of the first row named `name` ("m_Health"
    /// refills health, "Protection" gives 20 s, "Bomb" places BombPrefab at the player); nothing
    /// when the row holds none or the name is another.
    void UseItem(std::string name);
    static void Describe(ew::TypeInfo<ItemEvent>& t);

private:
    void OnFirstTick() override;
    void OnFrameTick() override;
    ew::CompRef<Run> run;
};

} // namespace game

template <>
struct ew::EnumNames<game::ItemType> {
    static constexpr std::pair<game::ItemType, const char*> values[] = {
        {game::ItemType::RealtimeCount, "RealtimeCount"},
        {game::ItemType::Select, "Select"},
        {game::ItemType::Count, "Count"}};
};
