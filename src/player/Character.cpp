/*
 * Keeps the player's health and protection timer and turns hits into damage, flashes and the end
 * of the run. The first tick takes the health from the selected character's shop row and remembers
 * the row's index, which later picks the sprite to flash. Hits lower the health directly, and the
 * next frame tick draws the bar and brings the value back into range. The bar, the camera shake
 * and the report of going down pass through the run handle and are skipped without a run.
 */
#include "player/Character.h"

#include "data/PlayerSettings.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "engine/render/Render2D.h"
#include "engine/ui/UiComponents.h"
#include "game/HitFlash.h"
#include "game/Run.h"
#include "player/CharacterSelect.h"
#include "player/HitHud.h"

#include <algorithm>

namespace game {

namespace {
constexpr float kHitShakeAmount = 0.08f;
constexpr float kHitShakeTime = 0.08f;
} // namespace

void Character::Describe(ew::TypeInfo<Character>& t) {
    t.Field("curHealth", &Character::curHealth)
        .Field("protectionValue", &Character::protectionValue)
        .AtLeast(0)
        .Field("ProtectionObj", &Character::ProtectionObj)
        .Field("maxHealth", &Character::maxHealth)
        .State("gameManager", &Character::run)
        .State("edgeFlash", &Character::edgeFlash)
        .State("indexSr", &Character::indexSr)
        .State("downedBy", &Character::downedBy)
        .Operation("GetDamage", &Character::GetDamage);
}

// Without a run, player data or a matching row, the health values and indexSr stay as they were.
void Character::OnFirstTick() {
    run = Run::Of(*this);
    Run* gm = run.Get();
    if (!gm || !gm->PlayerData()) return;
    const DataManager::ShopData& shop = gm->PlayerData()->shopData;
    // Every row is visited: a later row of the same name wins.
    for (size_t i = 0; i < shop.characterShop.size(); ++i) {
        const auto& row = shop.characterShop[i];
        if (row.name != shop.selectedCharacter) continue;
        curHealth = row.maxHealth;
        maxHealth = row.maxHealth;
        indexSr = static_cast<int>(i);
    }
}

void Character::OnFrameTick() {
    // The bar is drawn from the health before the clamp below.
    if (Run* gm = run.Get())
        if (ew::Image* bar = gm->HealthBar()) bar->SetFillAmount(curHealth / maxHealth);

    if (ew::GameObject* shield = ProtectionObj.Get()) shield->SetActive(protectionValue > 0);
    // The shield was switched just above from the value before this countdown, so a timer that
    // slips below zero here hides it one frame later.
    if (protectionValue > 0)
        protectionValue -= FrameDelta();
    else
        protectionValue = 0;

    // The inner bound matters for a negative maxHealth: with maxHealth -5 and health 3, the result
    // is 0, not -5.
    if (curHealth > maxHealth)
        curHealth = std::max(maxHealth, 0.0f);
    else if (curHealth < 0)
        curHealth = 0;
}

void Character::GetDamage(float damageAmount) { HitBy(damageAmount, {}, {}); }

// Going down takes a hit that finds the health already spent: at 10 health, a hit of 15 leaves -5,
// and the next unprotected hit calls PlayerDown.
void Character::HitBy(float damageAmount, const std::string& from, std::optional<ew::Vec2> source) {
    if (protectionValue > 0) return;
    Run* gm = run.Get();
    if (curHealth <= 0) {
        // Further hits may land here while the player is down; the first non-empty cause is kept.
        if (downedBy.empty()) downedBy = from;
        if (gm) gm->PlayerDown();
        ew::log::Info("Die");
        return;
    }
    world().StartRoutine(*this, DamageEffect());
    // The play screen's edges: found on the first hit, when the screen is up.
    if (!edgeFlash) edgeFlash = scene().FindObjectOfType<EdgeFlash>();
    if (EdgeFlash* edges = edgeFlash.Get())
        edges->Flash(source ? *source - gameObject().Position().xy() : ew::Vec2{}, damageAmount);
    if (gm) gm->ShakeCamera(kHitShakeAmount, kHitShakeTime);
    curHealth -= damageAmount;
    ew::log::InfoValue("health decrease : ", damageAmount);
}

ew::SpriteRenderer* Character::FlashRenderer() const {
    const Run* gm = run.Get();
    const CharacterSelect* looks = gm ? gm->Looks() : nullptr;
    // A look list that does not cover the selected row has no renderer to flash.
    if (!looks || indexSr < 0 || static_cast<size_t>(indexSr) >= looks->characterRenderer.size())
        return nullptr;
    return looks->characterRenderer[static_cast<size_t>(indexSr)].Get();
}

ew::Routine Character::DamageEffect() {
    if (ew::SpriteRenderer* sr = FlashRenderer()) sr->color = HitFlashColor(world());
    co_await ew::WaitSeconds{kHitFlashSeconds};
    // Looked up again: the look may have gone meanwhile.
    if (ew::SpriteRenderer* sr = FlashRenderer()) sr->color = kHitRestColor;
}

} // namespace game
