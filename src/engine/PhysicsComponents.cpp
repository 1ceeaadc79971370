/*
 * Connects rigid bodies and colliders to the physics service. Activation and removal hooks hand a
 * component to the service or take it back, but only in a live scene; elsewhere they do nothing.
 * Velocity and impulse calls go straight to the Box2D body when there is one, and otherwise wait
 * in pending fields.
 */
#include "engine/PhysicsComponents.h"

#include "engine/Physics.h"
#include "engine/Reflection.h"
#include "engine/Scene.h"
#include "engine/World.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace ew {

namespace {
Physics* ServiceOf(const Component& c) {
    Scene& s = c.scene();
    return s.Live() ? &s.GetWorld().GetPhysics() : nullptr;
}
} // namespace

// ---------------------------------------------------------------- rigid body

Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : Component(o), bodyType(o.bodyType), mass(o.mass), linearDrag(o.linearDrag), angularDrag(o.angularDrag),
      fixedRotation(o.fixedRotation), bullet(o.bullet), pendingVelocity_(o.pendingVelocity_),
      pendingImpulse_(o.pendingImpulse_), hasPendingVelocity_(o.hasPendingVelocity_) {}
Rigidbody2D::~Rigidbody2D() = default;

// Each limit applies to the field named just before it: mass must be greater than zero, while both
// drags may be zero.
void Rigidbody2D::Describe(TypeInfo<Rigidbody2D>& t) {
    t.Field("bodyType", &Rigidbody2D::bodyType)
        .Field("mass", &Rigidbody2D::mass)
        .Above(0)
        .Field("linearDrag", &Rigidbody2D::linearDrag)
        .AtLeast(0)
        .Field("angularDrag", &Rigidbody2D::angularDrag)
        .AtLeast(0)
        .Field("fixedRotation", &Rigidbody2D::fixedRotation)
        .Field("bullet", &Rigidbody2D::bullet);
}

// Without a body this reports the velocity set so far; a pending impulse is not included.
Vec2 Rigidbody2D::Velocity() const {
    if (!body_) return pendingVelocity_;
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (body_) {
        body_->SetLinearVelocity({v.x, v.y});
        if (bodyType == BodyType::Kinematic) world().GetPhysics().KinematicVelocitySet(*this, v);
        return;
    }
    // A later call replaces this value. The flag keeps a requested velocity of zero distinct from
    // none requested.
    pendingVelocity_ = v;
    hasPendingVelocity_ = true;
}

// Scales the velocity up so that one step of damping brings it back to v. With a step of 0.02 and
// a drag of 5 the factor is 1.1: 10 is set as 11, and 11 / 1.1 is 10 again.
void Rigidbody2D::SetVelocityThroughDrag(Vec2 v) {
    // Box2D damps each step as v / (1 + step x drag), before the body moves.
    const float drag = body_ ? body_->GetLinearDamping() : linearDrag;
    SetVelocity(v * (1 + world().time.step * drag));
}

void Rigidbody2D::AddImpulse(Vec2 impulse) {
    if (body_) {
        // The last argument wakes a sleeping body, which would otherwise ignore the impulse.
        body_->ApplyLinearImpulseToCenter({impulse.x, impulse.y}, true);
        return;
    }
    // Impulses add up, unlike the pending velocity: (1, 0) and then (2, 0) leave (3, 0).
    pendingImpulse_ = pendingImpulse_ + impulse;
}

void Rigidbody2D::OnActivation(bool active) {
    if (Physics* p = ServiceOf(*this)) {
        if (active)
            p->AddBody(*this);
        else
            p->RemoveBody(*this);
    }
}

void Rigidbody2D::OnRemoved() {
    if (slot_ >= 0)
        if (Physics* p = ServiceOf(*this)) p->RemoveBody(*this);
}

// ---------------------------------------------------------------- colliders

Collider::Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), offset(o.offset) {}
Collider::~Collider() = default;

// Asks the service first, and falls back to searching the object hierarchy when the collider has
// no slot, the scene is not live or the service names no body.
Rigidbody2D* Collider::AttachedRigidbody() const {
    if (slot_ >= 0)
        if (Physics* p = ServiceOf(*this))
            if (Rigidbody2D* rb = p->BodyOf(*this)) return rb;
    return gameObject().GetComponentInParent<Rigidbody2D>();
}

void Collider::OnActivation(bool active) {
    if (Physics* p = ServiceOf(*this)) {
        if (active)
            p->AddCollider(*this);
        else
            p->RemoveCollider(*this);
    }
}

void Collider::OnRemoved() {
    if (slot_ >= 0)
        if (Physics* p = ServiceOf(*this)) p->RemoveCollider(*this);
}

void BoxCollider2D::Describe(TypeInfo<BoxCollider2D>& t) {
    t.Field("isTrigger", &BoxCollider2D::isTrigger)
        .Field("offset", &BoxCollider2D::offset)
        .Field("size", &BoxCollider2D::size)
        .Above(0);
}

void CircleCollider2D::SetRadius(float r) {
    radius = r;
    if (InWorld())
        if (Physics* p = ServiceOf(*this)) p->ShapeChanged(*this);
}

// The larger axis decides, since a circle cannot follow uneven scale, and the sign of a mirrored
// axis is dropped: radius 0.5 at scale (-3, 2) gives 1.5.
float CircleCollider2D::WorldRadius() const {
    const Vec3 s = gameObject().Scale();
    return radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

void CircleCollider2D::Describe(TypeInfo<CircleCollider2D>& t) {
    t.Field("isTrigger", &CircleCollider2D::isTrigger)
        .Field("offset", &CircleCollider2D::offset)
        .Field("radius", &CircleCollider2D::radius)
        .Above(0);
}

void RegisterPhysicsTypes(TypeRegistry& types) {
    types.Add<Rigidbody2D>("Rigidbody2D");
    types.Add<BoxCollider2D>("BoxCollider2D");
    types.Add<CircleCollider2D>("CircleCollider2D");
}

} // namespace ew
