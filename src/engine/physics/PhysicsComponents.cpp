/*
 * Ties the rigid body and collider components to the physics service of their world: activation,
 * removal and field edits by scripts become calls that add, remove or reshape what the service
 * holds. The service sets `slot_` while a component is in it, and `body_` while a rigid body has
 * its Box2D body. A velocity or impulse given before that waits in the pending fields, which the
 * service's AddBody hands back to SetVelocity and AddImpulse.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

namespace ew {

namespace {
// Null while the scene is not live, so its components never enter physics; callers test the
// result.
Physics* ServiceOf(const Component& c) {
    Scene& s = c.scene();
    return s.Live() ? &s.GetWorld().GetPhysics() : nullptr;
}
} // namespace

// ---------------------------------------------------------------- rigid body

Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : Component(o), bodyType_(o.bodyType_), mass_(o.mass_), linearDrag_(o.linearDrag_),
      angularDrag_(o.angularDrag_), fixedRotation_(o.fixedRotation_), bullet_(o.bullet_),
      pendingVelocity_(o.pendingVelocity_), pendingImpulse_(o.pendingImpulse_),
      hasPendingVelocity_(o.hasPendingVelocity_) {}
Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::Describe(TypeInfo<Rigidbody2D>& t) {
    const auto rebuild = &Rigidbody2D::SettingsChanged;
    t.Field("bodyType", &Rigidbody2D::bodyType_)
        .OnScriptSet(rebuild)
        .Field("mass", &Rigidbody2D::mass_)
        .Range(limits::kMinMass, limits::kMaxMass)
        .OnScriptSet(rebuild)
        .Field("linearDrag", &Rigidbody2D::linearDrag_)
        .Range(0, limits::kMaxDrag)
        .OnScriptSet(rebuild)
        .Field("angularDrag", &Rigidbody2D::angularDrag_)
        .Range(0, limits::kMaxDrag)
        .OnScriptSet(rebuild)
        .Field("fixedRotation", &Rigidbody2D::fixedRotation_)
        .OnScriptSet(rebuild)
        .Field("bullet", &Rigidbody2D::bullet_)
        .OnScriptSet(rebuild);
}

// Without a slot nothing needs doing, as the next AddBody reads the fields afresh.
void Rigidbody2D::SettingsChanged() {
    if (slot_ < 0) return;
    if (Physics* p = ServiceOf(*this)) {
        // If active colliders hang on the body, RemoveBody reattaches them, which already wakes
        // this one again; AddBody then returns at once. Without colliders, AddBody makes the new
        // body.
        p->RemoveBody(*this); // keeps the velocity for the new body
        p->AddBody(*this);
    }
}

Vec2 Rigidbody2D::Velocity() const {
    if (!body_) return pendingVelocity_;
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 v) {
    if (body_) {
        // A velocity out of bounds on either axis, or NaN, comes back as zero.
        v = world().GetPhysics().Bounded(*this, v);
        body_->SetLinearVelocity({v.x, v.y});
        // A kinematic body may be switched off in Box2D, which then doesn't move it, so the
        // service has to know the velocity too.
        if (bodyType_ == BodyType::Kinematic) world().GetPhysics().KinematicVelocitySet(*this, v);
        return;
    }
    // Not bounded yet: that happens when AddBody passes it through here again.
    pendingVelocity_ = v;
    hasPendingVelocity_ = true;
}

// Scales `v` up so that a dynamic body moves at `v` after damping. With a step of 0.02 and a drag
// of 5 the factor is 1.1: 10 is set as 11, and 11 / 1.1 gives 10.
void Rigidbody2D::SetVelocityThroughDrag(Vec2 v) {
    // Box2D damps each step as v / (1 + step x drag), before the body moves.
    const float drag = body_ ? body_->GetLinearDamping() : linearDrag_;
    SetVelocity(v * (1 + world().time.step * drag));
}

void Rigidbody2D::AddImpulse(Vec2 impulse) {
    if (body_) {
        // What Box2D would make of it (only a dynamic body takes impulses): a body pushed past what
        // physics takes is stopped instead.
        const float mass = body_->GetMass();
        const Vec2 v = Velocity();
        if (bodyType_ == BodyType::Dynamic && mass > 0) {
            // Mass 2, velocity (1, 0) and impulse (6, 0) give (4, 0).
            const Vec2 after = v + impulse * (1 / mass);
            // Bounded returns its argument unchanged when it is acceptable, so any difference
            // means out of bounds.
            if (world().GetPhysics().Bounded(*this, after) != after) return SetVelocity({0, 0});
        }
        // `true` wakes a sleeping body, which would otherwise ignore the impulse.
        body_->ApplyLinearImpulseToCenter({impulse.x, impulse.y}, true);
        return;
    }
    // Impulses add up while waiting; AddBody applies the sum after the waiting velocity, whichever
    // was given first.
    pendingImpulse_ = pendingImpulse_ + impulse;
}

void Rigidbody2D::OnActivation(bool active) {
    if (Physics* p = ServiceOf(*this)) {
        // The body may be in already, woken by a collider whose activation came first; AddBody
        // then does nothing.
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

Collider::Collider(const Collider& o) : Component(o), isTrigger_(o.isTrigger_), offset_(o.offset_) {}
Collider::~Collider() = default;

// BodyOf gives null for a collider on a static body of its own or waiting for one; the object's
// hierarchy is asked then.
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

// The fixture is reshaped in place, so its contacts carry on.
void Collider::ShapeChanged() {
    if (InWorld())
        if (Physics* p = ServiceOf(*this)) p->ShapeChanged(*this);
}

// The trigger flag is read only when a collider is added, so a change takes it out and in again,
// and its contacts start over.
void Collider::KindChanged() {
    if (InWorld())
        if (Physics* p = ServiceOf(*this)) {
            p->RemoveCollider(*this);
            p->AddCollider(*this);
        }
}

template <class T>
TypeInfo<T>& Collider::DescribeCommon(TypeInfo<T>& t) {
    return t.Field("isTrigger", &T::isTrigger_)
        .OnScriptSet(&T::KindChanged)
        .Field("offset", &T::offset_)
        .Range(-limits::kMaxSize, limits::kMaxSize)
        .OnScriptSet(&T::ShapeChanged);
}

void BoxCollider2D::Describe(TypeInfo<BoxCollider2D>& t) {
    DescribeCommon(t)
        .Field("size", &BoxCollider2D::size_)
        .Range(limits::kMinSize, limits::kMaxSize)
        .OnScriptSet(&BoxCollider2D::ShapeChanged);
}

void CircleCollider2D::SetRadius(float r) {
    radius_ = r;
    ShapeChanged();
}

// Uses the larger axis, as the service does for the fixture, since a circle stays a circle under
// uneven scale: radius 0.5 at scale (2, -3) gives 1.5.
float CircleCollider2D::WorldRadius() const {
    const Vec3 s = gameObject().Scale();
    return radius_ * std::max(std::fabs(s.x), std::fabs(s.y));
}

void CircleCollider2D::Describe(TypeInfo<CircleCollider2D>& t) {
    DescribeCommon(t)
        .Field("radius", &CircleCollider2D::radius_)
        .Range(limits::kMinSize, limits::kMaxSize)
        .OnScriptSet(&CircleCollider2D::ShapeChanged);
}

void RegisterPhysicsTypes(TypeRegistry& types) {
    types.Add<Rigidbody2D>("Rigidbody2D");
    types.Add<BoxCollider2D>("BoxCollider2D");
    types.Add<CircleCollider2D>("CircleCollider2D");
}

} // namespace ew
