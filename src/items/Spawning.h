#pragma once
// Item spawning on the view's border in batches, and breakable storage crates.

#include "engine/core/AssetTypes.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/PhysicsComponents.h"

#include <vector>

namespace game {

class LevelManager;

/// Places pickups on the border of the main camera's view, one every `iN.itemSpawnTime` seconds
/// until `iN.countItemSpawn` make a full batch, then none until the arena holds no object tagged
/// "Item". On the run controller's object beside LevelManager; switched with the gameplay group.
class SpawnItem final : public ew::Component {
public:
    std::vector<ew::Template> ISO; ///< the pickup templates placed
    static void Describe(ew::TypeInfo<SpawnItem>& t);
    /// The current batch is placed in full: no more items until the arena holds none (for tools).
    bool BatchFull() const;

private:
    void OnFirstTick() override;
    void OnFrameTick() override;
    ew::CompRef<LevelManager> levelManager;
    int currentItemSpawn = 0; ///< items placed in the current batch
    ew::Vec3 position;        ///< world point of the latest placement
    int randomPosition = 0;   ///< edge of the next placement: 0 right, 1 left, 2 bottom, 3 top
    float rate = 0;           ///< seconds gathered toward the next placement
};

/// A breakable crate with a solid collider: the first collision contact with the object tagged
/// "Player" releases one random pickup of `items` where the crate stood or, in coin mode, between
/// count / 2 and count - 1 of them thrown out in random directions; every released pickup cannot be
/// taken for 0.4 s. The crate is then removed at the end of the frame. Kept inside the arena.
class StorageItem final : public ew::Component {
public:
    struct CoinMode {
        bool isCoin = false; ///< release several pickups instead of one
        int count = 0;       ///< bound of the draw: between count / 2 and count - 1 pickups
        static void Describe(ew::TypeInfo<CoinMode>& t);
    };
    std::vector<ew::Template> items; ///< the pickups the crate can release (at least one)
    CoinMode cm;
    static void Describe(ew::TypeInfo<StorageItem>& t);

private:
    void OnPhysicsTick() override;
    void OnCollisionContact(ew::Collider& other) override;
    ew::GameObject* Release(const ew::Template& pickup);
    bool isTrig = false; ///< broken: further contacts are ignored
};

} // namespace game
