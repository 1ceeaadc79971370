#pragma once
// The physics service's records of its bodies and colliders, by slot (Physics.h tells how a body
// moves through the service). Every part of the service reads them: the Box2D world
// (PhysicsWorld.h), the pair pass (PairPass.h), the contact events (ContactEvents.h) and the body
// syncing (PhysicsSync.cpp). Nothing in Box2D points at an engine object: a Box2D body's user data
// is its object's packed id, a fixture's the slot of its collider's record.

#include "physics/PairGrid.h"

#include "engine/core/Limits.h"
#include "engine/core/Math.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace ew {

class GameObject;
class Rigidbody2D;
class Collider;
class CircleCollider2D;
class BoxCollider2D;

// What the service's own pair pass sees of a fixture, by its body:
// - Own: a trigger on a kinematic or static body that carries no solid collider. Such a body is kept
//   switched off in Box2D (no broad-phase proxy, no island), so that crowds of shots moved by
//   position cost Box2D nothing; every pair of its triggers is ours to find.
// - Shared: a trigger on a kinematic or static body that also has a solid collider. Box2D finds its
//   pairs with dynamic bodies; we find those with other non-dynamic fixtures.
// - Solid: a solid collider on a kinematic or static body.
// - Dynamic: any collider on a dynamic body; our pass only pairs it with Own triggers.
//
// Box2D makes contacts only where a dynamic body takes part, so a body with Solid or Shared
// fixtures is switched on in Box2D only while some dynamic fixture is near it (PhysicsWorld::WakeNear).
// A crowd of chasers far from the player then costs Box2D no broad-phase queries and no islands.
enum class Reach : uint8_t { Own, Shared, Solid, Dynamic };
constexpr int kReaches = 4;

constexpr uint8_t Bit(Reach r) { return static_cast<uint8_t>(1u << static_cast<int>(r)); }
// The kinds of fixture a moved fixture of each kind can pair with. Pairs are symmetric: whenever A
// looks among B's kind, B looks among A's.
constexpr uint8_t kLooksAt[kReaches] = {
    Bit(Reach::Own) | Bit(Reach::Shared) | Bit(Reach::Solid) | Bit(Reach::Dynamic), // Own
    Bit(Reach::Own) | Bit(Reach::Shared) | Bit(Reach::Solid),                       // Shared
    Bit(Reach::Own) | Bit(Reach::Shared),                                           // Solid
    Bit(Reach::Own),                                                                // Dynamic
};

/// The world's bounds: no body is put or moved beyond them, nor given a velocity beyond kMaxVelocity
/// (the content's speeds, with room for what drag and impulses add).
constexpr float kWorldBound = static_cast<float>(limits::kWorld);
constexpr float kMaxVelocity = static_cast<float>(100 * limits::kMaxSpeed);
constexpr float kMaxAngle = 1e6f; // radians: any finite turn is fine, a far one is kept near
/// Each coordinate within `bound` (and so finite).
inline bool Within(b2Vec2 v, float bound) { return std::fabs(v.x) <= bound && std::fabs(v.y) <= bound; }
inline bool Within(Vec2 v, float bound) { return Within(b2Vec2(v.x, v.y), bound); }
/// A body may stand there: the position within kWorldBound and the angle within kMaxAngle (finite).
inline bool PoseWithin(b2Vec2 pos, float angle) {
    return Within(pos, kWorldBound) && std::fabs(angle) <= kMaxAngle;
}

/// Shape of a collider in its body's frame.
struct ShapeParams {
    b2Vec2 center{0, 0};
    float angle = 0;
    float hx = 0, hy = 0; // box half extents
    float radius = 0;     // circle
    friend bool operator==(const ShapeParams& a, const ShapeParams& b) {
        return a.center.x == b.center.x && a.center.y == b.center.y && a.angle == b.angle && a.hx == b.hx &&
               a.hy == b.hy && a.radius == b.radius;
    }
};

struct BodyRec {
    GameObject* obj = nullptr;
    Rigidbody2D* rb = nullptr; // null: a collider's own static body
    b2Body* body = nullptr;    // null: a free slot
    uint32_t version = 0;      // the object's TransformVersion when the body last read or wrote it
    b2Vec2 pos{0, 0};          // the body's pose as last synced or written back; while the body is
    float angle = 0;           // switched off, the pose itself (its Box2D body is not kept up to date)
    b2Rot rot;                 // of `angle`, while switched off
    bool isStatic = false;
    bool hasVelocity = false; // a non-dynamic body given a velocity (ours to move while off)
    bool nonDynamic = false;
    bool enabled = false;  // switched on in Box2D: dynamic, or near a dynamic fixture
    bool told = false;     // its object was reported for a pose or velocity beyond the bounds
    int solids = 0;        // solid colliders on the body
    uint64_t nearStep = 0; // the last step a dynamic fixture came near it
    std::vector<uint32_t> colliders;

    /// A non-dynamic body with no solid collider: only our pass pairs it (see Reach).
    bool Own() const { return nonDynamic && solids == 0; }
};

struct ColliderRec {
    Collider* comp = nullptr; // null: free slot
    CircleCollider2D* circle = nullptr;
    BoxCollider2D* box = nullptr;
    GameObject* obj = nullptr;
    Vec2 scale; // the object's world scale when its shape was last worked out
    uint32_t gen = 1;
    int32_t body = -1; // BodyRec index; -1 while waiting for a body
    bool trigger = false;
    bool moved = false;                   // check its own-pass pairs before the next step
    uint16_t category = 1, mask = 0xFFFF; // its layer's bit, and the layers it touches
    b2Fixture* fixture = nullptr;
    Reach reach = Reach::Own;
    PairGrid::Cells cells;        // where the pass's grid of its reach lists it
    PairGrid::Cells sceneryCells; // where the scenery grid lists it (a solid on a static body)
    b2AABB aabb{};                // the fixture's box at its body's pose, as last listed
    uint32_t shapeVersion = 0;    // on a child of its body's object: the child's TransformVersion then
    ShapeParams shape;
    std::vector<uint32_t> partners; // pairs found by our own pass

    /// The two may touch, by their layers.
    bool LayersMeet(const ColliderRec& o) const { return (category & o.mask) && (o.category & mask); }
};

struct PhysicsRecords {
    /// A slot of `list` for a new record: a freed one, or a new one at the end.
    template <class Rec>
    static uint32_t TakeSlot(std::vector<Rec>& list, std::vector<uint32_t>& freed) {
        if (freed.empty()) {
            list.emplace_back();
            return static_cast<uint32_t>(list.size() - 1);
        }
        uint32_t slot = freed.back();
        freed.pop_back();
        return slot;
    }

    std::vector<BodyRec> bodies;
    std::vector<uint32_t> freeBodies;
    std::vector<ColliderRec> colliders;
    std::vector<uint32_t> freeColliders;

    BodyRec& BodyOf(const ColliderRec& r) { return bodies[static_cast<size_t>(r.body)]; }
    const BodyRec& BodyOf(const ColliderRec& r) const { return bodies[static_cast<size_t>(r.body)]; }

    /// The collider of generation `gen` is still in slot `slot`, in the world.
    bool Live(uint32_t slot, uint32_t gen) const {
        const ColliderRec& r = colliders[slot];
        return r.gen == gen && r.comp && r.fixture;
    }

    /// The transform of a body's fixtures: Box2D's while it is switched on, ours while it is off.
    static b2Transform Pose(const BodyRec& b) {
        return b.enabled ? b.body->GetTransform() : b2Transform(b.pos, b.rot);
    }

    /// The fixture's shape, or for a circle a copy made from `r.shape` in `scratch`: the fixture's
    /// shape is always written from it, and a copy on the stack spares a wait for the fixture's and
    /// the shape's memory, elsewhere on the heap.
    static const b2Shape* ShapeOf(const ColliderRec& r, b2CircleShape& scratch) {
        if (!r.circle) return r.fixture->GetShape();
        scratch.m_p = r.shape.center;
        scratch.m_radius = r.shape.radius;
        return &scratch;
    }

    /// The collider's box at its body's pose.
    b2AABB BoxOf(const ColliderRec& r) const {
        b2AABB box;
        b2CircleShape scratch;
        ShapeOf(r, scratch)->ComputeAABB(&box, Pose(BodyOf(r)), 0);
        return box;
    }
};

} // namespace ew
