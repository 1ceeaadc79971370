#pragma once
// The physics service inside (Physics.h tells how a body moves through it): its records and its
// parts, the bodies and colliders coming and going (Physics.cpp), and the step with the body syncing
// (PhysicsSync.cpp).

#include "physics/ContactEvents.h"
#include "physics/PairPass.h"
#include "physics/PhysicsRecords.h"
#include "physics/PhysicsWorld.h"

#include "engine/physics/Physics.h"

#include <cstdint>
#include <vector>

namespace ew {

struct Physics::Impl {
    explicit Impl(World& w) : world(w) { Reset(); }
    void Reset();

    // ---- bodies and colliders (Physics.cpp)
    uint32_t NewBody(GameObject* obj, Rigidbody2D* rb);
    void FreeBody(uint32_t slot);
    void UpdateMass(BodyRec& b);
    void AddBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    int32_t FindBody(const Collider& c, bool wake);
    ShapeParams ComputeShape(ColliderRec& r, BodyRec& b);
    void WriteShape(const ColliderRec& r, b2Shape* shape) const;
    /// Attaches the collider to its body: the rigid body up its chain (woken if need be), or, with
    /// none, a static body of its own.
    void AttachToItsBody(uint32_t slot);
    void Attach(uint32_t slot, int32_t bodySlot);
    void Detach(uint32_t slot);
    void OwnChanged(uint32_t bodySlot);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void RefreshShape(uint32_t slot, bool force);

    /// Reports the body's object, once, as `what` says: something of it went beyond what Box2D
    /// takes (PhysicsRecords.h has the bounds).
    void Unsound(BodyRec& b, const char* what);
    /// Stops the body where it was last synced, its object put back there.
    void Hold(BodyRec& b);

    // ---- the step (PhysicsSync.cpp)
    void Step(float dt);
    /// Objects moved since their bodies last wrote them move their bodies.
    void SyncBodies();
    /// Bodies moved in the step move their objects.
    void WriteBack(float dt);
    /// The body moved or reshaped: its fixtures' boxes follow.
    void ProxiesMoved(BodyRec& b);

    World& world;
    PhysicsRecords records;
    ContactEvents events{records};
    PairPass pass{records, events};
    PhysicsWorld box2d{records, pass};
    std::vector<uint32_t> childColliders; // colliders on a child of their body's object
    std::vector<uint32_t> orphans;        // colliders whose body went away while they stayed
    std::vector<uint32_t> orphanScratch;  // (kept for its capacity)
    // Working lists of adding and removing bodies (neither nests: both run outside any handler).
    std::vector<Collider*> belowScratch;
    std::vector<uint32_t> carriedScratch;
};

} // namespace ew
