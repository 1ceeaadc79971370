#include "items/Spawning.h"

#include "enemies/Waves.h"
#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Render2D.h"
#include "game/Arena.h"
#include "items/Item.h"

#include <algorithm>

namespace game {

namespace {
constexpr float kDropDelay = 0.4f; // seconds a released pickup cannot be taken
constexpr float kThrow = 3.35f;    // largest impulse per axis of a coin crate's pickups
} // namespace

// ---------------------------------------------------------------- SpawnItem

void SpawnItem::Describe(ew::TypeInfo<SpawnItem>& t) {
    t.Field("ISO", &SpawnItem::ISO)
        .State("levelManager", &SpawnItem::levelManager)
        .State("currentItemSpawn", &SpawnItem::currentItemSpawn)
        .State("position", &SpawnItem::position)
        .State("randomPosition", &SpawnItem::randomPosition)
        .State("rate", &SpawnItem::rate);
}

void SpawnItem::OnFirstTick() { levelManager = gameObject().GetComponent<LevelManager>(); }

bool SpawnItem::BatchFull() const {
    const LevelManager* levels = levelManager.Get();
    return levels && currentItemSpawn >= levels->iN.countItemSpawn;
}

void SpawnItem::OnFrameTick() {
    LevelManager* levels = levelManager.Get();
    if (!levels) return;
    const LevelManager::ItemNumber& iN = levels->iN;
    // Taken before any placement of this tick, so a batch whose last item lands in an empty arena
    // closes at once.
    const bool arenaEmpty = scene().FindWithTag("Item") == nullptr;

    if (rate > iN.itemSpawnTime && currentItemSpawn < iN.countItemSpawn) {
        currentItemSpawn += 1;
        const float r = Rng().RangeFloat(0, 1);
        // On the view's edge; without a camera the latest placement point is used again.
        if (const ew::Camera* cam = ew::Camera::Main(scene()))
            position = cam->ViewportToWorldPoint(ViewEdgePoint(randomPosition, r, 0));
        if (!ISO.empty()) {
            const ew::Template& chosen =
                ISO[static_cast<size_t>(Rng().RangeInt(0, static_cast<int>(ISO.size())))];
            world().Spawn(chosen, {position.x, position.y, 0}, 0);
        }
        randomPosition = Rng().RangeInt(0, 4);
        rate = 0;
    } else if (rate <= iN.itemSpawnTime) {
        // Up to and including the threshold: a timer landing exactly on it would otherwise neither
        // place (that needs it above) nor grow, and the open batch would wait for good.
        rate += FrameDelta();
    }

    if (currentItemSpawn >= iN.countItemSpawn && arenaEmpty) currentItemSpawn = 0;
}

// ---------------------------------------------------------------- StorageItem

void StorageItem::CoinMode::Describe(ew::TypeInfo<CoinMode>& t) {
    t.Field("isCoin", &CoinMode::isCoin).Field("count", &CoinMode::count).Range(0, 1000);
}

void StorageItem::Describe(ew::TypeInfo<StorageItem>& t) {
    t.Field("items", &StorageItem::items).Field("cm", &StorageItem::cm).State("isTrig", &StorageItem::isTrig);
}

void StorageItem::OnPhysicsTick() { ClampToArena(gameObject()); }

ew::GameObject* StorageItem::Release(const ew::Template& pickup) {
    ew::GameObject* copy = world().Spawn(pickup, gameObject().Position(), 0);
    if (copy)
        if (Item* item = copy->GetComponent<Item>()) item->Eff.timeDelay = kDropDelay;
    return copy;
}

void StorageItem::OnCollisionContact(ew::Collider& other) {
    if (other.gameObject().Tag() != "Player" || isTrig) return;
    const int kinds = static_cast<int>(items.size());
    if (kinds > 0) {
        if (cm.isCoin) {
            // The bound is drawn anew before every placement: the first count / 2 always happen.
            for (int i = 0; i < Rng().RangeInt(cm.count / 2, cm.count); ++i) {
                ew::GameObject* copy = Release(items[static_cast<size_t>(Rng().RangeInt(0, kinds))]);
                const float x = Rng().RangeFloat(-kThrow, kThrow);
                const float y = Rng().RangeFloat(-kThrow, kThrow);
                if (copy)
                    if (auto* body = copy->GetComponent<ew::Rigidbody2D>()) body->AddImpulse({x, y});
            }
        } else {
            Release(items[static_cast<size_t>(Rng().RangeInt(0, kinds))]);
        }
    }
    world().Destroy(&gameObject());
    isTrig = true;
}

} // namespace game
