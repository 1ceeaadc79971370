#pragma once
// The physics service's Box2D world: one b2World, gravity zero, holding a Box2D body for every body
// record. Box2D makes contacts only where a dynamic body takes part (in this game: the player, and
// pickups), so a kinematic or static body is kept switched off in it (no broad-phase proxy, no
// island) until a dynamic fixture comes near, and switched off again once none has been near for a
// while; a body with no solid collider (a shot, an explosion) is never switched on, its pairs being
// the pair pass's (PairPass.h). Box2D does not move a body switched off: the service keeps its pose
// (BodyRec) and applies its velocity.

#include "physics/PhysicsRecords.h"

#include "engine/physics/Physics.h"

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ew {

class Physics::PhysicsWorld {
public:
    PhysicsWorld(PhysicsRecords& records, PairPass& pass) : records_(records), pass_(pass) {}
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// A new Box2D world that reports its contacts to `listener`.
    void Reset(bool continuousPhysics, b2ContactListener& listener);
    b2World& Box2D() { return *world_; }

    /// Makes the Box2D body of the record in `slot` from `def` (switched on for a dynamic body).
    void AddBody(uint32_t slot, b2BodyDef& def);
    void RemoveBody(uint32_t slot);
    /// A body moved by hand (SetTransform) while switched on: Box2D looks for its new pairs at the
    /// start of the next step, not at its end, so that they touch in the step they meet.
    void MovedByHand() { lookForPairs_ = true; }
    /// The kinematic body of the record in `slot` was given velocity `v`.
    void VelocitySet(uint32_t slot, Vec2 v);
    /// Switches off a non-dynamic body that lost its last solid collider.
    void OwnNow(uint32_t slot);

    /// Switches on every solid non-dynamic body that a dynamic fixture could touch in a step of
    /// `dt` seconds, and off again those no dynamic fixture has come near for a while.
    void WakeNear(float dt);
    void Step(float dt);
    /// Brings the Box2D bodies switched off to their poses (for those who look into Box2D).
    void PoseSwitchedOff();

private:
    void Switch(BodyRec& b, bool on);
    static bool Touching(const BodyRec& b);

    PhysicsRecords& records_;
    PairPass& pass_;
    std::unique_ptr<b2World> world_;
    // A static body with no fixtures, switched off: switching it on and off again has Box2D look
    // for new pairs at the start of the next step (see Step).
    b2Body* lookout_ = nullptr;
    bool lookForPairs_ = false;
    std::vector<uint32_t> dynamicBodies_; // every dynamic body
    std::vector<uint32_t> wokenBodies_;   // non-dynamic bodies switched on (near a dynamic one)
    uint64_t stepCount_ = 0;
    float fastestKinematic_ = 0; // the highest speed (|x| + |y|) any kinematic body was given
};

} // namespace ew
