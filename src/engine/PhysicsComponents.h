#pragma once
// Rigid bodies and colliders: the components the physics service (Physics.h) turns into Box2D
// bodies and fixtures. Gravity is zero; positions are in world units, velocities in units per second.
//
// A collider belongs to the rigid body on its object or nearest ancestor; without one it is static.
// Writing an object's position moves its body (the service notices at the next step), so objects
// that are moved by setting their position still touch triggers.

#include "Object.h"
#include "Reflection.h"

class b2Body;
class b2Fixture;

namespace ew {

enum class BodyType { Dynamic = 0, Kinematic = 1, Static = 2 };

template <>
struct EnumNames<BodyType> {
    static constexpr std::pair<BodyType, const char*> values[] = {
        {BodyType::Dynamic, "Dynamic"}, {BodyType::Kinematic, "Kinematic"}, {BodyType::Static, "Static"}};
};

class Rigidbody2D final : public Component {
public:
    BodyType bodyType = BodyType::Dynamic;
    float mass = 1;            ///< kilograms; spread over the colliders' areas
    float linearDrag = 0;      ///< Box2D linear damping
    float angularDrag = 0.05f; ///< Box2D angular damping
    bool fixedRotation = true; ///< top-down bodies do not spin from contacts
    bool bullet = false;       ///< continuous collision for fast movers

    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D& o);
    ~Rigidbody2D() override;

    Vec2 Velocity() const;
    void SetVelocity(Vec2 v);
    /// Adds an impulse (mass times velocity change) at the centre of mass.
    void AddImpulse(Vec2 impulse);

    static void Describe(TypeInfo<Rigidbody2D>& t);

    // ---- for the physics service
    b2Body* body = nullptr;
    Vec2 pendingVelocity;      ///< velocity set before the body exists
    Vec2 pendingImpulse;
    bool hasPendingVelocity = false;

private:
    void OnActivation(bool active) override;
    void OnRemoved() override;
};

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec2 offset;               ///< centre relative to the object, in its local units

    Collider() = default;
    Collider(const Collider& o);
    ~Collider() override;

    /// The rigid body this collider moves with (self or nearest ancestor), or null.
    Rigidbody2D* AttachedRigidbody() const;

    // ---- for the physics service
    b2Fixture* fixture = nullptr;
    b2Body* ownBody = nullptr; ///< static body made for a collider with no rigid body
    bool shapeDirty = false;

private:
    void OnActivation(bool active) override;
    void OnRemoved() override;
};

class BoxCollider2D final : public Collider {
public:
    Vec2 size{1, 1};
    static void Describe(TypeInfo<BoxCollider2D>& t);
};

class CircleCollider2D final : public Collider {
public:
    float radius = 0.5f;
    /// Changes the radius at run time (the fixture is rebuilt before the next step).
    void SetRadius(float r);
    static void Describe(TypeInfo<CircleCollider2D>& t);
};

/// Registers Rigidbody2D, BoxCollider2D and CircleCollider2D.
void RegisterPhysicsTypes(TypeRegistry& types);

} // namespace ew
