// The physics service: the bodies and colliders coming and going, and the service's face. The step
// is in PhysicsSync.cpp, the parts in files of their own (Physics.h names them).

#include "physics/PhysicsImpl.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace ew {

namespace {

constexpr float kMinHalfExtent = 0.001f;
// Below this area (a circle of radius 0.00002) a collider adds no mass of its own: its density would
// be more than a float holds.
constexpr float kMinArea = 1e-9f;

// `v` within [lo, hi] (a NaN taken as the value nearest 0); `fitted` notes a change.
float Fit(float v, float lo, float hi, bool& fitted) {
    if (v >= lo && v <= hi) return v;
    fitted = true;
    return v > hi ? hi : v < lo ? lo : std::clamp(0.0f, lo, hi);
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

} // namespace

void Physics::Impl::Reset() {
    for (auto& r : records.colliders)
        if (r.comp) r.comp->slot_ = -1;
    for (auto& b : records.bodies)
        if (b.rb) {
            b.rb->slot_ = -1;
            b.rb->body_ = nullptr;
        }
    records = {};
    childColliders.clear();
    orphans.clear();
    box2d.Reset(world.GetSettings().continuousPhysics, events);
    events.Clear();
    pass.Clear();
}

// ---------------------------------------------------------------- bodies

uint32_t Physics::Impl::NewBody(GameObject* obj, Rigidbody2D* rb) {
    uint32_t slot = PhysicsRecords::TakeSlot(records.bodies, records.freeBodies);
    BodyRec& b = records.bodies[slot];
    b.obj = obj;
    b.rb = rb;
    b.colliders.clear();
    b.told = false;
    Vec3 p = obj->Position();
    b2BodyDef def;
    def.type = rb ? ToBox2D(rb->Kind()) : b2_staticBody;
    bool fitted = false;
    def.position.Set(Fit(p.x, -kWorldBound, kWorldBound, fitted),
                     Fit(p.y, -kWorldBound, kWorldBound, fitted));
    def.angle = Fit(obj->Rotation() * kRadPerDeg, -kMaxAngle, kMaxAngle, fitted);
    if (fitted) Unsound(b, "its position is beyond the world's bounds; the body starts inside them");
    def.allowSleep = def.type == b2_dynamicBody; // until it gets a solid collider
    if (rb) {
        def.linearDamping = rb->LinearDrag();
        def.angularDamping = rb->AngularDrag();
        def.fixedRotation = rb->FixedRotation();
        def.bullet = rb->IsBullet();
    }
    def.userData.pointer = static_cast<uintptr_t>(obj->Id().Packed());
    // A non-dynamic body starts switched off in Box2D, until a dynamic fixture comes near.
    b.nonDynamic = def.type != b2_dynamicBody;
    b.enabled = !b.nonDynamic;
    b.solids = 0;
    b.nearStep = 0;
    box2d.AddBody(slot, def);
    b.pos = b.body->GetPosition();
    b.angle = b.body->GetAngle();
    b.rot.Set(b.angle);
    b.isStatic = def.type == b2_staticBody;
    b.hasVelocity = false;
    b.version = obj->TransformVersion();
    return slot;
}

void Physics::Impl::FreeBody(uint32_t slot) {
    box2d.RemoveBody(slot);
    BodyRec& b = records.bodies[slot];
    b.obj = nullptr;
    b.rb = nullptr;
    b.colliders.clear();
    records.freeBodies.push_back(slot);
}

// Density from mass over the colliders' areas, so the body weighs what the content says.
void Physics::Impl::UpdateMass(BodyRec& b) {
    if (!b.rb || b.body->GetType() != b2_dynamicBody) return;
    float mass = std::max(b.rb->Mass(), 1e-4f);
    float area = 0, turning = 0;
    b2Vec2 moment(0, 0);
    for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext()) {
        b2MassData md;
        f->GetShape()->ComputeMass(&md, 1.0f);
        area += md.mass;
        moment += md.mass * md.center;
        turning += md.I;
    }
    // Box2D takes the inertia about the centre of mass as the inertia about the body's origin less
    // mass x distance squared: for a speck far off the origin that difference is lost to rounding,
    // which Box2D refuses. Such a body gets its mass without inertia, as a body of points does.
    const b2Vec2 center = area > 0 ? (1 / area) * moment : b2Vec2(0, 0);
    const bool turns = turning - area * b2Dot(center, center) > 1e-5f * turning;
    if (area >= kMinArea && (turns || b.body->IsFixedRotation())) {
        for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext()) f->SetDensity(mass / area);
        b.body->ResetMassData();
    } else {
        b2MassData md;
        md.mass = mass;
        md.center = area >= kMinArea ? center : b2Vec2(0, 0);
        md.I = 0;
        b.body->SetMassData(&md);
    }
}

void Physics::Impl::AddBody(Rigidbody2D& rb) {
    if (rb.slot_ >= 0) return;
    uint32_t slot = NewBody(&rb.gameObject(), &rb);
    rb.slot_ = static_cast<int32_t>(slot);
    rb.body_ = records.bodies[slot].body;
    // Colliders already in the world below this body (it was switched on after them) move to it.
    std::vector<Collider*>& below = belowScratch;
    below.clear();
    rb.gameObject().CollectInChildren(below);
    for (Collider* c : below) {
        if (c->slot_ < 0) continue;
        ColliderRec& r = records.colliders[static_cast<size_t>(c->slot_)];
        if (r.body == static_cast<int32_t>(slot) || FindBody(*c, false) != static_cast<int32_t>(slot))
            continue;
        Detach(static_cast<uint32_t>(c->slot_));
        Attach(static_cast<uint32_t>(c->slot_), static_cast<int32_t>(slot));
    }
    UpdateMass(records.bodies[slot]);
    // What was given the body before it existed, given again now that it does.
    if (rb.hasPendingVelocity_) rb.SetVelocity(rb.pendingVelocity_);
    if (rb.pendingImpulse_.x != 0 || rb.pendingImpulse_.y != 0) rb.AddImpulse(rb.pendingImpulse_);
    rb.pendingImpulse_ = {};
    rb.hasPendingVelocity_ = false;
}

void Physics::Impl::RemoveBody(Rigidbody2D& rb) {
    if (rb.slot_ < 0) return;
    uint32_t slot = static_cast<uint32_t>(rb.slot_);
    // The velocity waits for the body's return (a later activation).
    b2Vec2 v = rb.body_->GetLinearVelocity();
    rb.pendingVelocity_ = {v.x, v.y};
    rb.hasPendingVelocity_ = true;
    std::vector<uint32_t>& carried = carriedScratch;
    carried.assign(records.bodies[slot].colliders.begin(), records.bodies[slot].colliders.end());
    for (uint32_t c : carried) Detach(c);
    FreeBody(slot);
    rb.slot_ = -1;
    rb.body_ = nullptr;
    // Colliders that stay in the world go to the next body up (or one of their own).
    for (uint32_t c : carried) {
        // A collider whose object is being destroyed leaves next, not worth a body of its own.
        ColliderRec& r = records.colliders[c];
        if (StaysActive(*r.comp) && !r.obj->PendingDestroy())
            AttachToItsBody(c);
        else
            orphans.push_back(c);
    }
}

/// The body record a collider belongs to: the first rigid body up the chain that is in the world
/// (or, with `wake`, about to be: its activation report may come after the collider's).
int32_t Physics::Impl::FindBody(const Collider& c, bool wake) {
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

// ---------------------------------------------------------------- colliders and fixtures

// A rigid body woken by FindBody takes every collider below it that waits for a body (AddBody), this
// one among them; only a collider still waiting is attached here.
void Physics::Impl::AttachToItsBody(uint32_t slot) {
    int32_t bodySlot = FindBody(*records.colliders[slot].comp, true);
    if (records.colliders[slot].body < 0) Attach(slot, bodySlot);
}

// Also notes in `r` what the shape was worked out from: its object's world scale and, for a collider
// on a child, the child's transform version (see SyncBodies).
ShapeParams Physics::Impl::ComputeShape(ColliderRec& r, BodyRec& b) {
    ShapeParams s;
    const Collider& c = *r.comp;
    Vec3 scale = r.obj->Scale();
    r.scale = scale.xy();
    r.shapeVersion = r.obj->TransformVersion();
    float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
    if (r.obj == b.obj) {
        s.center.Set(c.Offset().x * scale.x, c.Offset().y * scale.y);
    } else {
        Vec2 w = r.obj->TransformPoint(c.Offset());
        Vec3 bp = b.obj->Position();
        Vec2 local = Rotate(w - bp.xy(), -b.obj->Rotation());
        s.center.Set(local.x, local.y);
        s.angle = (r.obj->Rotation() - b.obj->Rotation()) * kRadPerDeg;
    }
    bool fitted = false;
    if (r.box) {
        s.hx =
            Fit(std::max(0.5f * r.box->Size().x * sx, kMinHalfExtent), kMinHalfExtent, kWorldBound, fitted);
        s.hy =
            Fit(std::max(0.5f * r.box->Size().y * sy, kMinHalfExtent), kMinHalfExtent, kWorldBound, fitted);
    } else if (r.circle) {
        s.radius = Fit(r.circle->Radius() * std::max(sx, sy), 0.0f, kWorldBound, fitted);
    }
    s.center.Set(Fit(s.center.x, -kWorldBound, kWorldBound, fitted),
                 Fit(s.center.y, -kWorldBound, kWorldBound, fitted));
    s.angle = Fit(s.angle, -kMaxAngle, kMaxAngle, fitted);
    if (fitted) Unsound(b, "a collider is larger or farther out than physics takes; it is kept within");
    return s;
}

void Physics::Impl::WriteShape(const ColliderRec& r, b2Shape* shape) const {
    if (r.box) {
        static_cast<b2PolygonShape*>(shape)->SetAsBox(r.shape.hx, r.shape.hy, r.shape.center, r.shape.angle);
    } else {
        auto* circle = static_cast<b2CircleShape*>(shape);
        circle->m_p = r.shape.center;
        circle->m_radius = r.shape.radius;
    }
}

void Physics::Impl::Attach(uint32_t slot, int32_t bodySlot) {
    ColliderRec& r = records.colliders[slot];
    if (bodySlot < 0) bodySlot = static_cast<int32_t>(NewBody(r.obj, nullptr)); // a static body of its own
    r.body = bodySlot;
    BodyRec& b = records.BodyOf(r);
    if (!r.trigger && ++b.solids == 1) {
        if (b.nonDynamic)
            OwnChanged(static_cast<uint32_t>(bodySlot));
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
    r.category = static_cast<uint16_t>(1u << (r.obj->Layer() & 15));
    r.mask = world.LayerMask(r.obj->Layer());
    def.filter.categoryBits = r.category;
    def.filter.maskBits = r.mask;
    def.userData.pointer = slot;
    r.fixture = b.body->CreateFixture(&def);
    UpdateMass(b);
    if (r.obj != b.obj) childColliders.push_back(slot);
    pass.Add(slot);
}

// A non-dynamic body lost its last solid collider (it is switched off in Box2D for good) or got its
// first (WakeNear may switch it on). Its triggers change kind, so their pairs start over: one still
// inside reports a new trigger contact.
void Physics::Impl::OwnChanged(uint32_t bodySlot) {
    box2d.OwnNow(bodySlot);
    for (uint32_t c : records.bodies[bodySlot].colliders) {
        if (!records.colliders[c].trigger) continue;
        pass.Drop(c);
        pass.Add(c);
    }
}

void Physics::Impl::Detach(uint32_t slot) {
    ColliderRec& r = records.colliders[slot];
    if (r.body < 0) return;
    pass.Drop(slot);
    BodyRec& b = records.BodyOf(r);
    b.body->DestroyFixture(r.fixture); // ends its Box2D contacts through EndContact
    r.fixture = nullptr;
    std::erase(b.colliders, slot);
    if (r.obj != b.obj) std::erase(childColliders, slot);
    int32_t bodySlot = r.body;
    r.body = -1;
    if (!b.rb) { // its own static body, which goes with it
        FreeBody(static_cast<uint32_t>(bodySlot));
    } else {
        UpdateMass(b);
        if (!r.trigger && --b.solids == 0) {
            if (b.nonDynamic)
                OwnChanged(static_cast<uint32_t>(bodySlot));
            else
                b.body->SetSleepingAllowed(true);
        }
    }
}

void Physics::Impl::AddCollider(Collider& c) {
    if (c.slot_ >= 0) return;
    uint32_t slot = PhysicsRecords::TakeSlot(records.colliders, records.freeColliders);
    c.slot_ = static_cast<int32_t>(slot);
    ColliderRec& r = records.colliders[slot];
    if (r.partners.capacity() == 0) r.partners.reserve(8); // an enemy in a hail of shots has several
    r.comp = &c;
    r.obj = &c.gameObject();
    r.circle = dynamic_cast<CircleCollider2D*>(&c);
    r.box = dynamic_cast<BoxCollider2D*>(&c);
    r.trigger = c.IsTrigger();
    r.partners.clear();
    AttachToItsBody(slot);
}

void Physics::Impl::RemoveCollider(Collider& c) {
    if (c.slot_ < 0) return;
    uint32_t slot = static_cast<uint32_t>(c.slot_);
    Detach(slot);
    ColliderRec& r = records.colliders[slot];
    r.comp = nullptr;
    r.circle = nullptr;
    r.box = nullptr;
    r.obj = nullptr;
    if (++r.gen == 0) r.gen = 1;
    records.freeColliders.push_back(slot);
    std::erase(orphans, slot);
    c.slot_ = -1;
}

// Re-reads the shape; the fixture is changed in place so that its contacts, and the pairs already
// overlapping, carry on.
void Physics::Impl::RefreshShape(uint32_t slot, bool force) {
    ColliderRec& r = records.colliders[slot];
    if (r.body < 0) return;
    BodyRec& b = records.BodyOf(r);
    ShapeParams s = ComputeShape(r, b);
    if (!force && s == r.shape) return;
    r.shape = s;
    WriteShape(r, r.fixture->GetShape());
    if (b.enabled) {
        // Placing the body at its own pose again refreshes the fixtures' broad-phase boxes.
        b.body->SetTransform(b.body->GetPosition(), b.body->GetAngle());
        box2d.MovedByHand();
    }
    UpdateMass(b);
    ProxiesMoved(b);
}

void Physics::Impl::Unsound(BodyRec& b, const char* what) {
    if (!b.told) log::Error("physics: " + b.obj->Path() + ": " + what);
    b.told = true;
}

void Physics::Impl::Hold(BodyRec& b) {
    GameObject& obj = *b.obj;
    obj.SetPosition({b.pos.x, b.pos.y, obj.Position().z});
    obj.SetRotation(b.angle * kDegPerRad);
    b.version = obj.TransformVersion();
    b.body->SetLinearVelocity({0, 0});
    b.body->SetAngularVelocity(0);
    b.hasVelocity = false;
    if (b.enabled) b.body->SetTransform(b.pos, b.angle);
}

// ---------------------------------------------------------------- the service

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

void Physics::KinematicVelocitySet(const Rigidbody2D& rb, Vec2 v) {
    impl_->box2d.VelocitySet(static_cast<uint32_t>(rb.slot_), v);
}

Vec2 Physics::Bounded(const Rigidbody2D& rb, Vec2 v) {
    if (Within(v, kMaxVelocity)) return v;
    if (rb.slot_ >= 0)
        impl_->Unsound(impl_->records.bodies[static_cast<size_t>(rb.slot_)],
                       "its velocity is beyond what physics takes; the body is stopped");
    return {0, 0};
}

void Physics::ShapeChanged(Collider& c) {
    if (c.slot_ >= 0) impl_->RefreshShape(static_cast<uint32_t>(c.slot_), true);
}

Rigidbody2D* Physics::BodyOf(const Collider& c) const {
    if (c.slot_ < 0) return nullptr;
    const ColliderRec& r = impl_->records.colliders[static_cast<size_t>(c.slot_)];
    return r.body < 0 ? nullptr : impl_->records.BodyOf(r).rb;
}

// The grids hold only what lies inside the world's bounds.
Vec2 Physics::ClearOfStatic(Vec2 center, float radius) {
    if (!Within(center, kWorldBound) || !(radius >= 0 && radius <= kWorldBound)) return center;
    return impl_->pass.ClearOfStatic(center, radius);
}
GameObject* Physics::FirstStaticOnSegment(Vec2 from, Vec2 to) {
    if (!Within(from, kWorldBound) || !Within(to, kWorldBound)) return nullptr;
    return impl_->pass.FirstStaticOnSegment(from, to);
}

// Every body slot not freed.
size_t Physics::BodyCount() const { return impl_->records.bodies.size() - impl_->records.freeBodies.size(); }
size_t Physics::TouchingPairCount() const { return impl_->events.Touching(); }
b2World& Physics::Box2DWorld() {
    impl_->box2d.PoseSwitchedOff();
    return impl_->box2d.Box2D();
}

} // namespace ew
