#pragma once
// 2D physics over Box2D 2.4, gravity zero: the service behind Rigidbody2D and the colliders
// (PhysicsComponents.h).
//
// How a body moves through it. A rigid body gets a record here and a Box2D body when its object
// becomes active in a live scene, and loses them when the object is deactivated or destroyed (or the
// component disabled). A collider becomes a fixture of the rigid body on its object or nearest
// ancestor; a collider with no rigid body gets a static body of its own. Then, in each step (Step,
// once per fixed physics step, after the physics ticks), in the service's named parts:
//   1. body syncing (PhysicsSync.cpp): an object whose world transform was written since its body
//      last wrote it moves its body;
//   2. the Box2D world (PhysicsWorld.h): a kinematic or static body with a solid collider is switched
//      on in Box2D while a dynamic fixture is near it, off otherwise; one without (a shot, an
//      explosion) never is, since Box2D makes contacts only where a dynamic body takes part;
//   3. the pair pass (PairPass.h): the trigger pairs Box2D does not make (between two non-dynamic
//      bodies, or with a body switched off) are found in the service's own grids;
//   4. Box2D steps;
//   5. body syncing again: every body that moved in the step writes its position and angle back to
//      its object (a kinematic body switched off is moved here, by its velocity);
//   6. the contact events (ContactEvents.h) go out, as below.
// Box2D's body user data holds the object's packed ObjectId; a fixture's holds the slot of the
// collider's record (PhysicsRecords.h). Nothing in Box2D points at an engine object.
//
// Contact events, delivered in step 6 to the components of both objects involved (the collider's
// object and, when the collider sits on a child, the rigid body's object too), each receiving the
// OTHER collider; only components that are enabled, started and on active objects get them:
// - trigger contact: once, on the step a collider first overlaps a trigger; again only after the
//   pair has separated (or one side was deactivated) and overlaps anew;
// - trigger overlap: on every step a collider overlaps a trigger, the step of entry included (that
//   step delivers the contact first, then the overlap);
// - collision contact: once, on the step two solid colliders first touch (at least one body
//   dynamic, as Box2D decides).
// A pair is a trigger pair when either collider is a trigger, whatever the body types. All
// contacts of a step go out first, then all overlaps, each list in the order of the pair's collider
// records, so a seeded run replays bit for bit. Handlers may spawn, destroy (deferred to the end of
// the frame, so a doomed object still gets its remaining events) or deactivate objects; every
// delivery re-checks that both colliders are still in the world.

#include "engine/core/Math.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class b2World;

namespace ew {

class World;
class Scene;
class Rigidbody2D;
class Collider;
class GameObject;

class Physics {
public:
    explicit Physics(World& world);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    /// One fixed step of `dt` seconds: pushes moved objects into their bodies, steps the world,
    /// writes the bodies' positions back and delivers the contact events (see above).
    void Step(Scene& scene, float dt);
    /// Drops every body (scene unload).
    void Clear();

    // ---- called by the components (Rigidbody2D, Collider) as their objects come and go
    void AddBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    /// Re-reads the collider's shape (size, radius, offset, the object's scale) into its fixture now.
    void ShapeChanged(Collider& c);
    /// Kinematic body `rb`, in the world, was given velocity `v` (it may carry a solid toward a
    /// dynamic body).
    void KinematicVelocitySet(const Rigidbody2D& rb, Vec2 v);
    /// `v` when a body may move at it (each part finite and within 100 x limits::kMaxSpeed); otherwise
    /// zero, and `rb`'s object is reported (once).
    Vec2 Bounded(const Rigidbody2D& rb, Vec2 v);
    /// The rigid body whose Box2D body carries `c`'s fixture, or null (static body of its own, or
    /// not in the world).
    Rigidbody2D* BodyOf(const Collider& c) const;

    // ---- queries
    /// Where a circle of `radius` (0 for a point) centred at `center` lies clear of every solid
    /// collider on a static body, the colliders of objects about to be destroyed excepted: each one
    /// it overlaps pushes it straight out the shortest way, in turn, for a few rounds (a corner of
    /// two). `center` itself when it overlaps none. Poses as of the last step or move.
    Vec2 ClearOfStatic(Vec2 center, float radius);
    /// The object of the first solid collider on a static body that the segment from `from` to `to`
    /// crosses (the nearest `from`), the colliders of objects about to be destroyed excepted; null
    /// when the way is clear. A shape the segment starts inside does not count.
    GameObject* FirstStaticOnSegment(Vec2 from, Vec2 to);

    // ---- inspection (tests, tools)
    /// Box2D bodies alive, the colliders' own static bodies included.
    size_t BodyCount() const;
    /// Pairs of colliders overlapping or touching right now.
    size_t TouchingPairCount() const;
    /// The Box2D world, every body's pose brought up to date first (those switched off included).
    b2World& Box2DWorld();

private:
    // The parts, each in files of its own beside Physics.cpp.
    class PhysicsWorld;
    class PairPass;
    class ContactEvents;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace ew
