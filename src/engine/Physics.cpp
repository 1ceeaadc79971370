#include "Physics.h"

#include "MemoryResource.h"
#include "PairGrid.h"
#include "PhysicsComponents.h"
#include "Prefetch.h"
#include "Scene.h"
#include "World.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace ew {

namespace {

constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;
constexpr float kMinHalfExtent = 0.001f;
// How near (in units, beyond what it travels in a step) a dynamic fixture switches a solid
// non-dynamic body on in Box2D, and for how many steps it stays on once none is near.
constexpr float kNearMargin = 0.25f;
constexpr uint64_t kNearLingerSteps = 25;
// Rounds of ClearOfStatic: a circle wedged between two static shapes is pushed out of each in turn.
constexpr int kClearRounds = 4;

// What our own pair pass sees of a fixture, by its body:
// - Own: a trigger on a kinematic or static body that carries no solid collider. Such a body is kept
//   switched off in Box2D (no broad-phase proxy, no island), so that crowds of shots moved by position
//   cost Box2D nothing; every pair of its triggers is ours to find.
// - Shared: a trigger on a kinematic or static body that also has a solid collider. Box2D finds its
//   pairs with dynamic bodies; we find those with other non-dynamic fixtures.
// - Solid: a solid collider on a kinematic or static body.
// - Dynamic: any collider on a dynamic body; our pass only pairs it with Own triggers.
//
// Box2D makes contacts only where a dynamic body takes part, so a body with Solid or Shared
// fixtures is switched on in Box2D only while some dynamic fixture is near it (see WakeNear). A crowd
// of chasers far from the player then costs Box2D no broad-phase queries and no islands.
enum class Reach : uint8_t { Own, Shared, Solid, Dynamic };
constexpr int kReaches = 4;

// The grids a moved fixture of each kind looks in. Pairs are symmetric: whenever A looks among B's
// kind, B looks among A's.
constexpr uint8_t Bit(Reach r) { return static_cast<uint8_t>(1u << static_cast<int>(r)); }
constexpr uint8_t kLooksAt[kReaches] = {
    Bit(Reach::Own) | Bit(Reach::Shared) | Bit(Reach::Solid) | Bit(Reach::Dynamic), // Own
    Bit(Reach::Own) | Bit(Reach::Shared) | Bit(Reach::Solid),                       // Shared
    Bit(Reach::Own) | Bit(Reach::Shared),                                           // Solid
    Bit(Reach::Own),                                                                // Dynamic
};

uint64_t PairKey(uint32_t a, uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(a) << 32) | b;
}

b2BodyType ToBox2D(BodyType t) {
    switch (t) {
    case BodyType::Kinematic:
        return b2_kinematicBody;
    case BodyType::Static:
        return b2_staticBody;
    default:
        return b2_dynamicBody;
    }
}

// The object and every ancestor switched on, the component enabled and alive: the collider stays in
// the world. (During a deactivation the flag of the children is updated after the parent's
// components hear of it, so the parent chain is asked directly.)
bool StaysActive(const Component& c) {
    if (!c.Enabled() || !c.IsActiveAndEnabled()) return false;
    for (const GameObject* o = &c.gameObject(); o; o = o->Parent())
        if (!o->ActiveSelf()) return false;
    return true;
}

// Shape of a collider in its body's frame.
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

} // namespace

struct Physics::Impl : public b2ContactListener {
    enum class Kind : uint8_t { TriggerContact, TriggerOverlap, CollisionContact };

    struct BodyRec {
        GameObject* obj = nullptr;
        Rigidbody2D* rb = nullptr; // null: a collider's own static body
        b2Body* body = nullptr;
        uint32_t version = 0; // the object's TransformVersion when the body last read or wrote it
        b2Vec2 pos{0, 0};     // the body's pose as last synced or written back; while the body is
        float angle = 0;      // switched off, the pose itself (its Box2D body is not kept up to date)
        b2Rot rot;            // of `angle`, while switched off
        bool isStatic = false;
        bool hasVelocity = false; // a non-dynamic body given a velocity (ours to move while off)
        bool nonDynamic = false;
        bool enabled = false;  // switched on in Box2D: dynamic, or near a dynamic fixture
        int solids = 0;        // solid colliders on the body
        uint64_t nearStep = 0; // the last step a dynamic fixture came near it
        std::vector<uint32_t> colliders;
    };

    struct ColliderRec {
        Collider* comp = nullptr; // null: free slot
        CircleCollider2D* circle = nullptr;
        BoxCollider2D* box = nullptr;
        GameObject* obj = nullptr;
        Vec2 scale; // the object's world scale when its shape was last worked out
        uint32_t gen = 1;
        int32_t body = -1; // BodyRec index; -1 while waiting for a body
        bool ownBody = false;
        bool trigger = false;
        bool moved = false;                   // check its own-pass pairs before the next step
        uint16_t category = 1, mask = 0xFFFF; // its layer's bit, and the layers it touches
        b2Fixture* fixture = nullptr;
        Reach reach = Reach::Own;
        PairGrid::Cells cells;        // where grids[reach] lists it
        PairGrid::Cells sceneryCells; // where `scenery` lists it (a solid on a static body)
        b2AABB aabb{};                // the fixture's box at its body's pose, as last listed
        uint32_t shapeVersion = 0;    // on a child of its body's object: the child's TransformVersion then
        ShapeParams shape;
        std::vector<uint32_t> partners; // pairs found by our own pass
    };

    struct Pair {
        uint32_t lo, hi, genLo, genHi;
        bool trigger;
    };

    World& world;
    std::unique_ptr<b2World> b2;
    // Bodies switched off in Box2D live in a world of their own that is never stepped, so that the
    // stepped one walks only the bodies at work (each step walks its whole body list several times).
    std::unique_ptr<b2World> parked;
    std::vector<BodyRec> bodies;
    std::vector<uint32_t> freeBodies;
    std::vector<ColliderRec> colliders;
    std::vector<uint32_t> freeColliders;
    std::vector<uint32_t> childColliders; // colliders on a child of their body's object
    std::vector<uint32_t> orphans;        // colliders whose body went away while they stayed
    std::vector<uint32_t> orphanScratch;  // (kept for its capacity)
    std::vector<uint32_t> movedList;
    std::vector<uint32_t> dynamicBodies; // every dynamic body
    std::vector<uint32_t> wokenBodies;   // non-dynamic bodies switched on in Box2D (near a dynamic one)
    uint64_t stepCount = 0;
    float fastestKinematic = 0; // the highest speed (|x| + |y|) any kinematic body was given
    // Working lists of StillPass, kept so a step does not allocate once they have grown.
    std::vector<uint32_t> stillMoved, stillFound, stillPartners;
    // Working lists of adding and removing bodies (neither nests: both run outside any handler).
    std::vector<Collider*> belowScratch;
    std::vector<uint32_t> carriedScratch;
    // Every fixture, in a grid per kind (Reach), for the pairs Box2D does not find: a moved fixture
    // looks only in the grids of the kinds it can pair with, at the layers it touches. So a crowd of
    // solid chasers costs nothing to another chaser, and shots never meet shots. The grids share one
    // cell size, so the cells a fixture is listed by in its own grid serve its queries in the others.
    std::array<PairGrid, kReaches> grids;
    // The solid colliders on static bodies again, by themselves, for the scenery queries: among the
    // solids they are few, and a crowd of kinematic enemies would otherwise fill every cell asked.
    // Cells of eight units: a wall lies in a few of them, and a line of sight across the view in two
    // or three, where in cells of two it would be a query wider than the table (every bucket read).
    PairGrid scenery{8.0f};
    // Touching pairs come and go every step; their nodes come from a pool that keeps freed ones, so
    // once a run is warm a new pair costs no heap allocation.
    std::pmr::unsynchronized_pool_resource pairPool;
    std::pmr::unordered_map<uint64_t, Pair> pairs{&pairPool};
    std::vector<Pair> fresh, begun;
    std::vector<Pair> overlaps; // trigger pairs in key order
    bool overlapsDirty = false;
    bool newContacts = false;
    size_t bodyCount = 0;

    explicit Impl(World& w) : world(w) { Reset(); }
    ~Impl() override {
        if (b2) b2->SetContactListener(nullptr);
    }

    void Reset() {
        if (b2) b2->SetContactListener(nullptr);
        b2 = std::make_unique<b2World>(b2Vec2(0, 0));
        // A sleeping body stops updating its contacts with other sleeping ones, so bodies stay awake,
        // except a dynamic body with only triggers (a pickup at rest): it touches nothing, and its
        // triggers still meet anything awake. Each awake body is an island of its own for Box2D,
        // timers and all. A body moved by position is woken (see SyncBodies).
        b2->SetAllowSleeping(true);
        b2->SetContinuousPhysics(world.GetSettings().continuousPhysics);
        b2->SetContactListener(this);
        parked = std::make_unique<b2World>(b2Vec2(0, 0));
        for (auto& r : colliders)
            if (r.comp) r.comp->slot_ = -1;
        for (auto& b : bodies)
            if (b.rb) {
                b.rb->slot_ = -1;
                b.rb->body_ = nullptr;
            }
        bodies.clear();
        freeBodies.clear();
        colliders.clear();
        freeColliders.clear();
        childColliders.clear();
        orphans.clear();
        movedList.clear();
        dynamicBodies.clear();
        wokenBodies.clear();
        for (auto& g : grids) g.Clear();
        scenery.Clear();
        pairs.clear();
        fresh.clear();
        begun.clear();
        overlaps.clear();
        overlapsDirty = false;
        newContacts = false;
        bodyCount = 0;
        fastestKinematic = 0;
    }

    // ------------------------------------------------------------ bodies

    uint32_t NewBody(GameObject* obj, Rigidbody2D* rb) {
        uint32_t slot;
        if (!freeBodies.empty()) {
            slot = freeBodies.back();
            freeBodies.pop_back();
        } else {
            slot = static_cast<uint32_t>(bodies.size());
            bodies.emplace_back();
        }
        BodyRec& b = bodies[slot];
        b.obj = obj;
        b.rb = rb;
        b.colliders.clear();
        Vec3 p = obj->Position();
        b2BodyDef def;
        def.type = rb ? ToBox2D(rb->bodyType) : b2_staticBody;
        def.position.Set(p.x, p.y);
        def.angle = obj->Rotation() * kRadPerDeg;
        def.allowSleep = def.type == b2_dynamicBody; // until it gets a solid collider
        if (rb) {
            def.linearDamping = rb->linearDrag;
            def.angularDamping = rb->angularDrag;
            def.fixedRotation = rb->fixedRotation;
            def.bullet = rb->bullet;
        }
        def.userData.pointer = static_cast<uintptr_t>(obj->Id().Packed());
        // A non-dynamic body starts switched off in Box2D, until a dynamic fixture comes near.
        b.nonDynamic = def.type != b2_dynamicBody;
        b.enabled = !b.nonDynamic;
        b.solids = 0;
        b.nearStep = 0;
        def.enabled = b.enabled;
        b.body = (b.enabled ? b2 : parked)->CreateBody(&def);
        if (!b.nonDynamic) dynamicBodies.push_back(slot);
        b.pos = b.body->GetPosition();
        b.angle = b.body->GetAngle();
        b.rot.Set(b.angle);
        b.isStatic = def.type == b2_staticBody;
        b.hasVelocity = false;
        b.version = obj->TransformVersion();
        ++bodyCount;
        return slot;
    }

    void FreeBody(uint32_t slot) {
        BodyRec& b = bodies[slot];
        if (!b.nonDynamic)
            std::erase(dynamicBodies, slot);
        else if (b.enabled)
            std::erase(wokenBodies, slot);
        b.body->GetWorld()->DestroyBody(b.body);
        b.body = nullptr;
        b.obj = nullptr;
        b.rb = nullptr;
        b.colliders.clear();
        freeBodies.push_back(slot);
        --bodyCount;
    }

    // Density from mass over the colliders' areas, so the body weighs what the content says.
    void UpdateMass(BodyRec& b) {
        if (!b.rb || b.body->GetType() != b2_dynamicBody) return;
        float mass = std::max(b.rb->mass, 1e-4f);
        float area = 0;
        for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext()) {
            b2MassData md;
            f->GetShape()->ComputeMass(&md, 1.0f);
            area += md.mass;
        }
        if (area > 0) {
            for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext()) f->SetDensity(mass / area);
            b.body->ResetMassData();
        } else {
            b2MassData md;
            md.mass = mass;
            md.center.SetZero();
            md.I = 0;
            b.body->SetMassData(&md);
        }
    }

    void AddBody(Rigidbody2D& rb) {
        if (rb.slot_ >= 0) return;
        uint32_t slot = NewBody(&rb.gameObject(), &rb);
        rb.slot_ = static_cast<int32_t>(slot);
        rb.body_ = bodies[slot].body;
        // Colliders already in the world below this body (it was switched on after them) move to it.
        std::vector<Collider*>& below = belowScratch;
        below.clear();
        rb.gameObject().CollectInChildren(below);
        for (Collider* c : below) {
            if (c->slot_ < 0) continue;
            ColliderRec& r = colliders[static_cast<size_t>(c->slot_)];
            if (r.body == static_cast<int32_t>(slot) || FindBody(*c, false) != static_cast<int32_t>(slot))
                continue;
            Detach(static_cast<uint32_t>(c->slot_));
            Attach(static_cast<uint32_t>(c->slot_), static_cast<int32_t>(slot));
        }
        UpdateMass(bodies[slot]);
        b2Body* body = bodies[slot].body;
        if (rb.hasPendingVelocity_) {
            body->SetLinearVelocity({rb.pendingVelocity_.x, rb.pendingVelocity_.y});
            if (body->GetType() == b2_kinematicBody) VelocitySet(rb, rb.pendingVelocity_);
        }
        if (rb.pendingImpulse_.x != 0 || rb.pendingImpulse_.y != 0)
            body->ApplyLinearImpulseToCenter({rb.pendingImpulse_.x, rb.pendingImpulse_.y}, true);
        rb.pendingImpulse_ = {};
        rb.hasPendingVelocity_ = false;
    }

    void RemoveBody(Rigidbody2D& rb) {
        if (rb.slot_ < 0) return;
        uint32_t slot = static_cast<uint32_t>(rb.slot_);
        // The velocity waits for the body's return (a later activation).
        b2Vec2 v = rb.body_->GetLinearVelocity();
        rb.pendingVelocity_ = {v.x, v.y};
        rb.hasPendingVelocity_ = true;
        std::vector<uint32_t>& carried = carriedScratch;
        carried.assign(bodies[slot].colliders.begin(), bodies[slot].colliders.end());
        for (uint32_t c : carried) Detach(c);
        FreeBody(slot);
        rb.slot_ = -1;
        rb.body_ = nullptr;
        // Colliders that stay in the world go to the next body up (or one of their own).
        for (uint32_t c : carried) {
            // A collider whose object is being destroyed leaves next, not worth a body of its own.
            if (StaysActive(*colliders[c].comp) && !colliders[c].obj->PendingDestroy())
                Attach(c, FindBody(*colliders[c].comp, true));
            else
                orphans.push_back(c);
        }
    }

    /// The body record a collider belongs to: the first rigid body up the chain that is in the world
    /// (or, with `wake`, about to be: its activation report may come after the collider's).
    int32_t FindBody(const Collider& c, bool wake) {
        for (GameObject* o = &c.gameObject(); o; o = o->Parent()) {
            Rigidbody2D* rb = o->GetComponent<Rigidbody2D>();
            if (!rb) continue;
            if (rb->slot_ >= 0) return rb->slot_;
            if (wake && StaysActive(*rb)) {
                AddBody(*rb);
                return rb->slot_;
            }
        }
        return -1;
    }

    // ------------------------------------------------------------ colliders and fixtures

    // Also notes in `r` what the shape was worked out from: its object's world scale and, for a
    // collider on a child, the child's transform version (see SyncBodies).
    ShapeParams ComputeShape(ColliderRec& r, const BodyRec& b) const {
        ShapeParams s;
        const Collider& c = *r.comp;
        Vec3 scale = r.obj->Scale();
        r.scale = scale.xy();
        r.shapeVersion = r.obj->TransformVersion();
        float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
        if (r.obj == b.obj) {
            s.center.Set(c.offset.x * scale.x, c.offset.y * scale.y);
        } else {
            Vec2 w = r.obj->TransformPoint(c.offset);
            Vec3 bp = b.obj->Position();
            Vec2 local = Rotate(w - bp.xy(), -b.obj->Rotation());
            s.center.Set(local.x, local.y);
            s.angle = (r.obj->Rotation() - b.obj->Rotation()) * kRadPerDeg;
        }
        if (r.box) {
            s.hx = std::max(0.5f * r.box->size.x * sx, kMinHalfExtent);
            s.hy = std::max(0.5f * r.box->size.y * sy, kMinHalfExtent);
        } else if (r.circle) {
            s.radius = std::max(r.circle->radius * std::max(sx, sy), 0.0f);
        }
        return s;
    }

    void WriteShape(const ColliderRec& r, b2Shape* shape) const {
        if (r.box)
            static_cast<b2PolygonShape*>(shape)->SetAsBox(r.shape.hx, r.shape.hy, r.shape.center,
                                                          r.shape.angle);
        else {
            auto* circle = static_cast<b2CircleShape*>(shape);
            circle->m_p = r.shape.center;
            circle->m_radius = r.shape.radius;
        }
    }

    void Attach(uint32_t slot, int32_t bodySlot) {
        ColliderRec& r = colliders[slot];
        if (bodySlot < 0) {
            bodySlot = static_cast<int32_t>(NewBody(r.obj, nullptr));
            r.ownBody = true;
        } else {
            r.ownBody = false;
        }
        r.body = bodySlot;
        BodyRec& b = bodies[static_cast<size_t>(bodySlot)];
        if (!r.trigger && ++b.solids == 1) {
            if (b.nonDynamic)
                OwnChanged(b);
            else
                b.body->SetSleepingAllowed(false);
        }
        b.colliders.push_back(slot);
        r.shape = ComputeShape(r, b);
        b2CircleShape circle;
        b2PolygonShape poly;
        b2Shape* shape = r.box ? static_cast<b2Shape*>(&poly) : static_cast<b2Shape*>(&circle);
        WriteShape(r, shape);
        b2FixtureDef def;
        def.shape = shape;
        def.isSensor = r.trigger;
        def.density = 1;
        r.category = static_cast<uint16_t>(1u << (r.obj->layer & 15));
        r.mask = world.LayerMask(r.obj->layer);
        def.filter.categoryBits = r.category;
        def.filter.maskBits = r.mask;
        def.userData.pointer = slot;
        r.fixture = b.body->CreateFixture(&def);
        UpdateMass(b);
        if (r.obj != b.obj) childColliders.push_back(slot);
        AddProxy(slot, b);
        newContacts = true;
    }

    Reach ReachOf(const ColliderRec& r, const BodyRec& b) const {
        if (!b.nonDynamic) return Reach::Dynamic;
        if (!r.trigger) return Reach::Solid;
        return Own(b) ? Reach::Own : Reach::Shared;
    }

    // The fixture's shape, or for a circle a copy made from `r.shape`: the fixture's shape is always
    // written from it (WriteShape), and a copy on the stack spares a wait for the fixture's and the
    // shape's memory, elsewhere on the heap.
    static const b2Shape* ShapeOf(const ColliderRec& r, b2CircleShape& scratch) {
        if (!r.circle) return r.fixture->GetShape();
        scratch.m_p = r.shape.center;
        scratch.m_radius = r.shape.radius;
        return &scratch;
    }

    b2AABB BoxOf(const ColliderRec& r) const {
        b2AABB box;
        b2CircleShape scratch;
        ShapeOf(r, scratch)->ComputeAABB(&box, Pose(bodies[static_cast<size_t>(r.body)]), 0);
        return box;
    }

    PairGrid& Grid(Reach r) { return grids[static_cast<size_t>(r)]; }

    void AddProxy(uint32_t slot, const BodyRec& b) {
        ColliderRec& r = colliders[slot];
        r.reach = ReachOf(r, b);
        r.aabb = BoxOf(r);
        Grid(r.reach).Insert(slot, r.obj->layer, r.aabb, r.cells);
        if (r.reach == Reach::Solid && b.isStatic) scenery.Insert(slot, r.obj->layer, r.aabb, r.sceneryCells);
        MarkMoved(slot);
    }

    void DropProxy(uint32_t slot) {
        ColliderRec& r = colliders[slot];
        while (!r.partners.empty()) RemoveOwnPair(slot, r.partners.back());
        Grid(r.reach).Remove(slot, r.cells);
        scenery.Remove(slot, r.sceneryCells);
    }

    // A non-dynamic body with no solid collider: only our pass pairs it (see Reach).
    static bool Own(const BodyRec& b) { return b.nonDynamic && b.solids == 0; }

    // A non-dynamic body lost its last solid collider (it is switched off in Box2D for good) or got
    // its first (WakeNear may switch it on). Its triggers change kind, so their pairs start over: one
    // still inside reports a new trigger contact.
    void OwnChanged(BodyRec& b) {
        if (Own(b) && b.enabled) {
            Switch(b, false);
            std::erase(wokenBodies, static_cast<uint32_t>(&b - bodies.data()));
        }
        for (uint32_t c : b.colliders) {
            if (!colliders[c].trigger) continue;
            DropProxy(c);
            AddProxy(c, b);
        }
        newContacts = true;
    }

    void Detach(uint32_t slot) {
        ColliderRec& r = colliders[slot];
        if (r.body < 0) return;
        DropProxy(slot);
        r.moved = false;
        BodyRec& b = bodies[static_cast<size_t>(r.body)];
        b.body->DestroyFixture(r.fixture); // ends its Box2D contacts through EndContact
        r.fixture = nullptr;
        std::erase(b.colliders, slot);
        if (r.obj != b.obj) std::erase(childColliders, slot);
        int32_t bodySlot = r.body;
        r.body = -1;
        if (r.ownBody) {
            FreeBody(static_cast<uint32_t>(bodySlot));
        } else {
            UpdateMass(b);
            if (!r.trigger && --b.solids == 0) {
                if (b.nonDynamic)
                    OwnChanged(b);
                else
                    b.body->SetSleepingAllowed(true);
            }
        }
        r.ownBody = false;
    }

    void AddCollider(Collider& c) {
        if (c.slot_ >= 0) return;
        uint32_t slot;
        if (!freeColliders.empty()) {
            slot = freeColliders.back();
            freeColliders.pop_back();
        } else {
            slot = static_cast<uint32_t>(colliders.size());
            colliders.emplace_back().partners.reserve(8); // an enemy in a hail of shots has several
        }
        c.slot_ = static_cast<int32_t>(slot);
        {
            ColliderRec& r = colliders[slot];
            r.comp = &c;
            r.obj = &c.gameObject();
            r.circle = dynamic_cast<CircleCollider2D*>(&c);
            r.box = dynamic_cast<BoxCollider2D*>(&c);
            r.trigger = c.isTrigger;
            r.partners.clear();
        }
        int32_t body = FindBody(c, true); // may add a body record, so `r` is taken again below
        Attach(slot, body);
    }

    void RemoveCollider(Collider& c) {
        if (c.slot_ < 0) return;
        uint32_t slot = static_cast<uint32_t>(c.slot_);
        Detach(slot);
        ColliderRec& r = colliders[slot];
        r.comp = nullptr;
        r.circle = nullptr;
        r.box = nullptr;
        r.obj = nullptr;
        if (++r.gen == 0) r.gen = 1;
        freeColliders.push_back(slot);
        std::erase(orphans, slot);
        c.slot_ = -1;
    }

    // Re-reads the shape; the fixture is changed in place so that its contacts, and the pairs already
    // overlapping, carry on.
    void RefreshShape(uint32_t slot, bool force) {
        ColliderRec& r = colliders[slot];
        if (r.body < 0) return;
        BodyRec& b = bodies[static_cast<size_t>(r.body)];
        ShapeParams s = ComputeShape(r, b);
        if (!force && s == r.shape) return;
        r.shape = s;
        WriteShape(r, r.fixture->GetShape());
        // Re-placing the body at its own pose refreshes the fixtures' broad-phase boxes.
        if (b.enabled) b.body->SetTransform(b.body->GetPosition(), b.body->GetAngle());
        UpdateMass(b);
        newContacts = true;
        ProxiesMoved(b);
    }

    // ------------------------------------------------------------ pairs

    void MarkMoved(uint32_t slot) {
        ColliderRec& r = colliders[slot];
        if (r.moved) return;
        r.moved = true;
        movedList.push_back(slot);
    }

    // The body moved or reshaped: its fixtures' boxes follow, and their own-pass pairs are checked
    // before the next step.
    void ProxiesMoved(BodyRec& b) {
        for (uint32_t c : b.colliders) {
            ColliderRec& r = colliders[c];
            if (!r.cells.listed) continue;
            r.aabb = BoxOf(r);
            Grid(r.reach).Move(c, r.aabb, r.cells);
            if (r.sceneryCells.listed) scenery.Move(c, r.aabb, r.sceneryCells);
            MarkMoved(c);
        }
    }

    void AddPair(uint32_t a, uint32_t b) {
        const ColliderRec& ra = colliders[a];
        const ColliderRec& rb = colliders[b];
        uint32_t lo = std::min(a, b), hi = std::max(a, b);
        Pair p{lo, hi, colliders[lo].gen, colliders[hi].gen, ra.trigger || rb.trigger};
        if (!pairs.emplace(PairKey(a, b), p).second) return;
        fresh.push_back(p);
        if (p.trigger) overlapsDirty = true;
    }

    void RemovePair(uint32_t a, uint32_t b) {
        auto it = pairs.find(PairKey(a, b));
        if (it == pairs.end()) return;
        if (it->second.trigger) overlapsDirty = true;
        pairs.erase(it);
    }

    void RemoveOwnPair(uint32_t a, uint32_t b) {
        std::erase(colliders[a].partners, b);
        std::erase(colliders[b].partners, a);
        RemovePair(a, b);
    }

    uint32_t Slot(b2Fixture* f) const { return static_cast<uint32_t>(f->GetUserData().pointer); }
    void BeginContact(b2Contact* contact) override {
        AddPair(Slot(contact->GetFixtureA()), Slot(contact->GetFixtureB()));
    }
    void EndContact(b2Contact* contact) override {
        RemovePair(Slot(contact->GetFixtureA()), Slot(contact->GetFixtureB()));
    }

    // Box2D makes no contacts between two non-dynamic bodies, nor any for a body switched off in it;
    // those trigger pairs are found here, re-checked only for the fixtures that moved (or appeared, or
    // changed shape) since the last step.
    // Adds `other` to `found` when its fixture overlaps `slot`'s and their layers touch.
    void TestPair(uint32_t slot, uint32_t other, std::vector<uint32_t>& found) const {
        if (other == slot) return;
        const ColliderRec& a = colliders[slot];
        const ColliderRec& b = colliders[other];
        if (a.body == b.body || !(a.category & b.mask) || !(b.category & a.mask)) return;
        // (The grid has tested the boxes.) Tested in one order whichever side moved, so both sides
        // agree at the boundary.
        const ColliderRec& lo = slot < other ? a : b;
        const ColliderRec& hi = slot < other ? b : a;
        b2CircleShape loCircle, hiCircle;
        if (b2TestOverlap(ShapeOf(lo, loCircle), 0, ShapeOf(hi, hiCircle), 0,
                          Pose(bodies[static_cast<size_t>(lo.body)]),
                          Pose(bodies[static_cast<size_t>(hi.body)])))
            found.push_back(other);
    }

    void StillPass() {
        // Colliders marked while this pass runs wait in movedList for the next one.
        stillMoved.clear();
        stillMoved.swap(movedList);
        std::vector<uint32_t>& found = stillFound;
        for (uint32_t slot : stillMoved) {
            ColliderRec& r = colliders[slot];
            if (!r.moved) continue;
            r.moved = false;
            if (!r.cells.listed) continue;
            found.clear();
            uint8_t looks = kLooksAt[static_cast<int>(r.reach)];
            for (int k = 0; k < kReaches; ++k)
                if (looks & (1u << k))
                    grids[static_cast<size_t>(k)].Query(
                        r.aabb, r.cells, r.mask, [&](uint32_t other) { TestPair(slot, other, found); });
            stillPartners.assign(colliders[slot].partners.begin(), colliders[slot].partners.end());
            for (uint32_t p : stillPartners)
                if (std::find(found.begin(), found.end(), p) == found.end()) RemoveOwnPair(slot, p);
            for (uint32_t f : found) {
                auto& partners = colliders[slot].partners;
                if (std::find(partners.begin(), partners.end(), f) != partners.end()) continue;
                partners.push_back(f);
                colliders[f].partners.push_back(slot);
                AddPair(slot, f);
            }
        }
    }

    // ------------------------------------------------------------ the step

    void SyncBodies() {
        if (!orphans.empty()) {
            orphanScratch.swap(orphans);
            for (uint32_t slot : orphanScratch)
                if (colliders[slot].comp && colliders[slot].body < 0)
                    Attach(slot, FindBody(*colliders[slot].comp, true));
            orphanScratch.clear();
        }

        for (size_t i = 0; i < bodies.size(); ++i) {
            // Objects and collider lists lie scattered on the heap. Each object's pose is asked for
            // eight bodies ahead; four ahead, once it has come, the collider list of a body that moved.
            if (i + 8 < bodies.size() && bodies[i + 8].body) PrefetchPose(bodies[i + 8].obj);
            if (i + 4 < bodies.size()) {
                const BodyRec& ahead = bodies[i + 4];
                if (ahead.body && ahead.obj->TransformVersion() != ahead.version)
                    __builtin_prefetch(ahead.colliders.data());
            }
            BodyRec& b = bodies[i];
            if (!b.body) continue;
            uint32_t v = b.obj->TransformVersion();
            if (v == b.version) continue;
            b.version = v;
            Vec3 p = b.obj->Position();
            b2Vec2 pos(p.x, p.y);
            float angle = b.obj->Rotation() * kRadPerDeg;
            if (pos.x != b.pos.x || pos.y != b.pos.y || angle != b.angle) {
                if (b.enabled) {
                    b.body->SetTransform(pos, angle);
                    if (!b.nonDynamic) b.body->SetAwake(true);
                    newContacts = true;
                } else if (angle != b.angle) {
                    b.rot.Set(angle);
                }
                b.pos = pos;
                b.angle = angle;
                ProxiesMoved(b);
            }
            // A changed scale reshapes the colliders on the body's own object. Their shapes follow
            // nothing else of the object (a collider's own settings change through ShapeChanged), so
            // a body that only moved does not read its colliders.
            if (b.colliders.empty()) continue;
            const Vec2 scale = b.obj->Scale().xy();
            for (size_t i = 0; i < b.colliders.size(); ++i) {
                uint32_t c = b.colliders[i];
                if (colliders[c].obj == b.obj && colliders[c].scale != scale) RefreshShape(c, false);
            }
        }
        // Colliders on children follow their object's pose relative to the body.
        for (size_t i = 0; i < childColliders.size(); ++i) {
            uint32_t c = childColliders[i];
            if (colliders[c].shapeVersion != colliders[c].obj->TransformVersion()) RefreshShape(c, false);
        }
    }

    void WriteBack(float dt) {
        for (BodyRec& b : bodies) {
            if (!b.body || b.isStatic) continue;
            b2Vec2 pos;
            float angle;
            if (b.enabled) {
                pos = b.body->GetPosition();
                angle = b.body->GetAngle();
            } else {
                // Box2D does not move a body switched off in it: a kinematic one's velocity is ours
                // (a linear one: nothing gives a kinematic body a turn rate).
                if (!b.hasVelocity) continue;
                pos = b.pos + dt * b.body->GetLinearVelocity();
                angle = b.angle;
            }
            if (pos.x == b.pos.x && pos.y == b.pos.y && angle == b.angle) continue;
            GameObject* obj = b.obj;
            obj->SetPosition({pos.x, pos.y, obj->Position().z});
            if (angle != b.angle) obj->SetRotation(angle * kDegPerRad); // only a body switched on turns
            b.pos = pos;
            b.angle = angle;
            b.version = obj->TransformVersion();
            ProxiesMoved(b);
        }
    }

    bool Live(uint32_t slot, uint32_t gen) const {
        const ColliderRec& r = colliders[slot];
        return r.gen == gen && r.comp && r.fixture;
    }

    // Delivers one event to the components of `self`'s object (and its body's object), with the
    // other collider as the argument; stops as soon as either side leaves the world.
    void DeliverTo(Kind kind, uint32_t self, uint32_t selfGen, uint32_t other, uint32_t otherGen) {
        GameObject* targets[2] = {colliders[self].obj, nullptr};
        const ColliderRec& r = colliders[self];
        if (r.body >= 0 && bodies[static_cast<size_t>(r.body)].obj != r.obj)
            targets[1] = bodies[static_cast<size_t>(r.body)].obj;
        for (GameObject* t : targets) {
            if (!t) continue;
            for (size_t i = 0; i < t->Components().size(); ++i) {
                if (!Live(self, selfGen) || !Live(other, otherGen)) return;
                Component* c = t->Components()[i].get();
                bool wants = kind == Kind::TriggerContact   ? c->wantsTriggerContact_
                             : kind == Kind::TriggerOverlap ? c->wantsTriggerOverlap_
                                                            : c->wantsCollisionContact_;
                if (!wants || !c->Started() || !c->IsActiveAndEnabled()) continue;
                Collider& arg = *colliders[other].comp;
                switch (kind) {
                case Kind::TriggerContact:
                    c->OnTriggerContact(arg);
                    break;
                case Kind::TriggerOverlap:
                    c->OnTriggerOverlap(arg);
                    break;
                case Kind::CollisionContact:
                    c->OnCollisionContact(arg);
                    break;
                }
            }
        }
    }

    void DeliverPair(Kind kind, const Pair& p) {
        if (!Live(p.lo, p.genLo) || !Live(p.hi, p.genHi)) return;
        DeliverTo(kind, p.lo, p.genLo, p.hi, p.genHi);
        DeliverTo(kind, p.hi, p.genHi, p.lo, p.genLo);
    }

    static bool KeyLess(const Pair& a, const Pair& b) { return a.lo != b.lo ? a.lo < b.lo : a.hi < b.hi; }

    void Deliver() {
        if (!fresh.empty()) {
            // Pairs begun by handlers during delivery wait in `fresh` for the next step; both lists
            // keep their capacity, so a step with contacts does not allocate.
            begun.clear();
            begun.swap(fresh);
            std::sort(begun.begin(), begun.end(), KeyLess);
            for (const Pair& p : begun) {
                // A pair that began and ended within the step, or whose collider left, is skipped.
                auto it = pairs.find(PairKey(p.lo, p.hi));
                if (it == pairs.end() || it->second.genLo != p.genLo || it->second.genHi != p.genHi) continue;
                DeliverPair(p.trigger ? Kind::TriggerContact : Kind::CollisionContact, p);
            }
        }
        if (overlapsDirty) {
            overlaps.clear();
            for (const auto& [key, p] : pairs)
                if (p.trigger) overlaps.push_back(p);
            std::sort(overlaps.begin(), overlaps.end(), KeyLess);
            overlapsDirty = false;
        }
        // Handlers may change `pairs` (deactivating, spawning); `overlaps` stays as it is until the
        // next step, and each delivery checks that both colliders are still there.
        for (size_t i = 0; i < overlaps.size(); ++i) DeliverPair(Kind::TriggerOverlap, overlaps[i]);
    }

    // Switches on in Box2D every non-dynamic body with a solid collider that a dynamic fixture could
    // touch in this step, and off again those no dynamic fixture has come near for a while. Box2D
    // collides at the start of a step, from the poses at hand, so a body switched on now has its
    // contact in this very step, as if it had been on all along.
    void WakeNear(float dt) {
        ++stepCount;
        for (uint32_t d : dynamicBodies) {
            const BodyRec& b = bodies[d];
            b2Vec2 v = b.body->GetLinearVelocity();
            // Room for what it and the fastest kinematic body travel in the step, twice over.
            float margin = kNearMargin + 2 * dt * (std::abs(v.x) + std::abs(v.y) + fastestKinematic);
            for (uint32_t c : b.colliders) {
                const ColliderRec& r = colliders[c];
                if (!r.cells.listed) continue;
                b2AABB box = r.aabb;
                box.lowerBound -= b2Vec2(margin, margin);
                box.upperBound += b2Vec2(margin, margin);
                auto wake = [&](uint32_t other) {
                    const ColliderRec& o = colliders[other];
                    if (!(o.category & r.mask) || !(r.category & o.mask)) return; // (boxes: the grid's)
                    BodyRec& ob = bodies[static_cast<size_t>(o.body)];
                    ob.nearStep = stepCount;
                    if (ob.enabled) return;
                    Switch(ob, true);
                    wokenBodies.push_back(static_cast<uint32_t>(o.body));
                    newContacts = true;
                };
                Grid(Reach::Solid).Query(box, r.mask, wake);
                Grid(Reach::Shared).Query(box, r.mask, wake);
            }
        }
        for (size_t i = 0; i < wokenBodies.size();) {
            BodyRec& b = bodies[wokenBodies[i]];
            if (stepCount - b.nearStep <= kNearLingerSteps || Touching(b)) {
                ++i;
                continue;
            }
            Switch(b, false);
            wokenBodies[i] = wokenBodies.back();
            wokenBodies.pop_back();
        }
    }

    Vec2 ClearOfStatic(Vec2 center, float radius) {
        b2CircleShape probe;
        probe.m_radius = std::max(radius, 0.0f);
        for (int round = 0; round < kClearRounds; ++round) {
            b2AABB box;
            probe.ComputeAABB(&box, b2Transform(b2Vec2(center.x, center.y), b2Rot(0)), 0);
            bool pushed = false;
            scenery.Query(box, 0xFFFF, [&](uint32_t id) {
                const ColliderRec& r = colliders[id];
                if (r.obj->PendingDestroy()) return;
                const BodyRec& b = bodies[static_cast<size_t>(r.body)];
                const b2Transform pose = Pose(b);
                const b2Transform at(b2Vec2(center.x, center.y), b2Rot(0));
                b2CircleShape scratch;
                const b2Shape* shape = ShapeOf(r, scratch);
                b2Manifold m;
                if (r.circle)
                    b2CollideCircles(&m, static_cast<const b2CircleShape*>(shape), pose, &probe, at);
                else
                    b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(shape), pose, &probe,
                                              at);
                if (m.pointCount == 0) return;
                b2WorldManifold wm;
                wm.Initialize(&m, pose, shape->m_radius, at, probe.m_radius);
                const float depth = -wm.separations[0];
                if (depth <= 0) return;
                center = center + Vec2{wm.normal.x, wm.normal.y} * depth;
                pushed = true;
            });
            if (!pushed) break;
        }
        return center;
    }

    GameObject* FirstStaticOnSegment(Vec2 from, Vec2 to) {
        b2RayCastInput ray;
        ray.p1.Set(from.x, from.y);
        ray.p2.Set(to.x, to.y);
        ray.maxFraction = 1;
        b2AABB box;
        box.lowerBound = b2Min(ray.p1, ray.p2);
        box.upperBound = b2Max(ray.p1, ray.p2);
        GameObject* first = nullptr;
        float nearest = 2;
        scenery.Query(box, 0xFFFF, [&](uint32_t id) {
            const ColliderRec& r = colliders[id];
            if (r.obj->PendingDestroy()) return;
            b2CircleShape scratch;
            b2RayCastOutput hit;
            if (!ShapeOf(r, scratch)->RayCast(&hit, ray, Pose(bodies[static_cast<size_t>(r.body)]), 0) ||
                hit.fraction >= nearest)
                return;
            nearest = hit.fraction;
            first = r.obj;
        });
        return first;
    }

    // The transform of a body's fixtures: Box2D's while it is switched on, ours while it is off.
    b2Transform Pose(const BodyRec& b) const {
        return b.enabled ? b.body->GetTransform() : b2Transform(b.pos, b.rot);
    }

    // Brings the Box2D bodies switched off up to their poses (for those who look into Box2D).
    void PoseParked() {
        for (BodyRec& b : bodies)
            if (b.body && !b.enabled) b.body->SetTransform(b.pos, b.angle);
    }

    void VelocitySet(const Rigidbody2D& rb, Vec2 v) {
        if (rb.slot_ >= 0) bodies[static_cast<size_t>(rb.slot_)].hasVelocity = v.x != 0 || v.y != 0;
        float speed = std::abs(v.x) + std::abs(v.y);
        if (speed > fastestKinematic) fastestKinematic = speed;
    }

    // Moves a non-dynamic body into the stepped world (on) or out to the parked one (off): a new
    // Box2D body with the same pose, motion and fixtures. Leaving ends its contacts (EndContact).
    void Switch(BodyRec& b, bool on) {
        b2Body* old = b.body;
        b2BodyDef def;
        def.type = old->GetType();
        def.position = b.pos;
        def.angle = b.angle;
        def.linearVelocity = old->GetLinearVelocity();
        def.angularVelocity = old->GetAngularVelocity();
        def.linearDamping = old->GetLinearDamping();
        def.angularDamping = old->GetAngularDamping();
        def.fixedRotation = old->IsFixedRotation();
        def.bullet = old->IsBullet();
        def.allowSleep = false;
        def.userData = old->GetUserData();
        def.enabled = on;
        b2Body* body = (on ? b2 : parked)->CreateBody(&def);
        for (uint32_t c : b.colliders) {
            ColliderRec& r = colliders[c];
            b2FixtureDef fd;
            fd.shape = r.fixture->GetShape();
            fd.isSensor = r.fixture->IsSensor();
            fd.density = r.fixture->GetDensity();
            fd.friction = r.fixture->GetFriction();
            fd.restitution = r.fixture->GetRestitution();
            fd.filter = r.fixture->GetFilterData();
            fd.userData = r.fixture->GetUserData();
            r.fixture = body->CreateFixture(&fd);
        }
        old->GetWorld()->DestroyBody(old);
        b.body = body;
        b.enabled = on;
        if (!on) b.rot.Set(b.angle);
        if (b.rb) b.rb->body_ = body;
        if (on) newContacts = true;
    }

    static bool Touching(const BodyRec& b) {
        for (const b2ContactEdge* e = b.body->GetContactList(); e; e = e->next)
            if (e->contact->IsTouching()) return true;
        return false;
    }

    void Step(float dt) {
        SyncBodies();
        WakeNear(dt);
        if (newContacts) {
            // Pairs made by moved or new fixtures are found now, so that they touch in this step
            // rather than the next (Box2D alone would find them only at the end of the step).
            const_cast<b2ContactManager&>(b2->GetContactManager()).FindNewContacts();
            newContacts = false;
        }
        StillPass();
        b2->Step(dt, kVelocityIterations, kPositionIterations);
        WriteBack(dt);
        Deliver();
    }
};

Physics::Physics(World& world) : impl_(std::make_unique<Impl>(world)) {}
Physics::~Physics() = default;

void Physics::Step(Scene& scene, float dt) {
    if (!scene.Live()) return;
    impl_->Step(dt);
}

void Physics::Clear() { impl_->Reset(); }
void Physics::AddBody(Rigidbody2D& rb) { impl_->AddBody(rb); }
void Physics::RemoveBody(Rigidbody2D& rb) { impl_->RemoveBody(rb); }
void Physics::AddCollider(Collider& c) { impl_->AddCollider(c); }
void Physics::RemoveCollider(Collider& c) { impl_->RemoveCollider(c); }

void Physics::KinematicVelocitySet(const Rigidbody2D& rb, Vec2 v) { impl_->VelocitySet(rb, v); }

void Physics::ShapeChanged(Collider& c) {
    if (c.slot_ >= 0) impl_->RefreshShape(static_cast<uint32_t>(c.slot_), true);
}

Rigidbody2D* Physics::BodyOf(const Collider& c) const {
    if (c.slot_ < 0) return nullptr;
    int32_t b = impl_->colliders[static_cast<size_t>(c.slot_)].body;
    return b < 0 ? nullptr : impl_->bodies[static_cast<size_t>(b)].rb;
}

Vec2 Physics::ClearOfStatic(Vec2 center, float radius) { return impl_->ClearOfStatic(center, radius); }
GameObject* Physics::FirstStaticOnSegment(Vec2 from, Vec2 to) {
    return impl_->FirstStaticOnSegment(from, to);
}

size_t Physics::BodyCount() const { return impl_->bodyCount; }
size_t Physics::TouchingPairCount() const { return impl_->pairs.size(); }
b2World& Physics::Box2DWorld() { return *impl_->b2; }
b2World& Physics::Box2DParkedWorld() {
    impl_->PoseParked();
    return *impl_->parked;
}

} // namespace ew
