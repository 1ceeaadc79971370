#pragma once
// The physics service's contact events (Physics.h says which, and when): the pairs of colliders
// touching now, whether Box2D found them (through its contact listener) or the service's own pass
// (PairPass.h), and their delivery after each step to the components of both sides.

#include "engine/core/MemoryResource.h"
#include "physics/PhysicsRecords.h"

#include "engine/physics/Physics.h"

#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ew {

class Physics::ContactEvents final : public b2ContactListener {
public:
    explicit ContactEvents(const PhysicsRecords& records) : records_(records) {}

    /// The colliders in record slots `a` and `b` began to touch (a pair already touching stays so).
    void Begin(uint32_t a, uint32_t b);
    /// They no longer touch, or one of them left the world.
    void End(uint32_t a, uint32_t b);
    /// After a step: the contacts begun since the last delivery, then the overlaps of every trigger
    /// pair touching now, each list in the order of the pairs' records.
    void Deliver();
    /// Pairs touching now.
    size_t Touching() const { return pairs_.size(); }
    void Clear();

private:
    enum class Kind : uint8_t { TriggerContact, TriggerOverlap, CollisionContact };
    struct Pair {
        uint32_t lo, hi, genLo, genHi;
        bool trigger;
    };

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void DeliverPair(Kind kind, const Pair& p);
    void DeliverTo(Kind kind, uint32_t self, uint32_t selfGen, uint32_t other, uint32_t otherGen);

    const PhysicsRecords& records_;
    // Touching pairs come and go every step; their nodes come from a pool that keeps freed ones, so
    // once a run is warm a new pair costs no heap allocation.
    std::pmr::unsynchronized_pool_resource pairPool_;
    std::pmr::unordered_map<uint64_t, Pair> pairs_{&pairPool_};
    std::vector<Pair> fresh_, begun_;
    std::vector<Pair> overlaps_; // trigger pairs in key order
    bool overlapsDirty_ = false;
};

} // namespace ew
