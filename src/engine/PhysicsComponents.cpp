#include "PhysicsComponents.h"

namespace ew {

Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : Component(o), bodyType(o.bodyType), mass(o.mass), linearDrag(o.linearDrag), angularDrag(o.angularDrag),
      fixedRotation(o.fixedRotation), bullet(o.bullet) {}
Rigidbody2D::~Rigidbody2D() = default;

void Rigidbody2D::Describe(TypeInfo<Rigidbody2D>& t) {
    t.Field("bodyType", &Rigidbody2D::bodyType)
        .Field("mass", &Rigidbody2D::mass)
        .Field("linearDrag", &Rigidbody2D::linearDrag)
        .Field("angularDrag", &Rigidbody2D::angularDrag)
        .Field("fixedRotation", &Rigidbody2D::fixedRotation)
        .Field("bullet", &Rigidbody2D::bullet);
}

Vec2 Rigidbody2D::Velocity() const { return pendingVelocity; }
void Rigidbody2D::SetVelocity(Vec2 v) {
    pendingVelocity = v;
    hasPendingVelocity = true;
}
void Rigidbody2D::AddImpulse(Vec2 impulse) { pendingImpulse = pendingImpulse + impulse; }
void Rigidbody2D::OnActivation(bool) {}
void Rigidbody2D::OnRemoved() {}

Collider::Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger), offset(o.offset) {}
Collider::~Collider() = default;
Rigidbody2D* Collider::AttachedRigidbody() const { return gameObject().GetComponentInParent<Rigidbody2D>(); }
void Collider::OnActivation(bool) {}
void Collider::OnRemoved() {}

void BoxCollider2D::Describe(TypeInfo<BoxCollider2D>& t) {
    t.Field("isTrigger", &BoxCollider2D::isTrigger).Field("offset", &BoxCollider2D::offset).Field("size", &BoxCollider2D::size);
}

void CircleCollider2D::SetRadius(float r) {
    radius = r;
    shapeDirty = true;
}

void CircleCollider2D::Describe(TypeInfo<CircleCollider2D>& t) {
    t.Field("isTrigger", &CircleCollider2D::isTrigger)
        .Field("offset", &CircleCollider2D::offset)
        .Field("radius", &CircleCollider2D::radius);
}

void RegisterPhysicsTypes(TypeRegistry& types) {
    types.Add<Rigidbody2D>("Rigidbody2D");
    types.Add<BoxCollider2D>("BoxCollider2D");
    types.Add<CircleCollider2D>("CircleCollider2D");
}

} // namespace ew
