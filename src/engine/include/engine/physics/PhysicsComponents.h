#pragma once
// Rigid bodies and colliders: the components the physics service (Physics.h) turns into Box2D
// bodies and fixtures. Gravity is zero; positions are in world units, angles in degrees on the
// objects (radians only inside Box2D), velocities in units per second, impulses in kg·units/s.
//
// A collider belongs to the rigid body on its object or nearest ancestor; without one it is static.
// Writing an object's position or rotation moves its body (the service notices before the next
// step), so objects that are moved by setting their position still touch triggers.
// The authored settings are read when the body or fixture is built (at activation), and code reads
// them back; a circle's radius changes at run time through SetRadius. A scenario script that sets
// one on a component in the world has it take effect: a shape (size, radius, offset) is reshaped in
// place, any other setting builds the body or fixture again, as switching it off and on would.

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

#include <cstdint>

class b2Body;

namespace ew {

enum class BodyType { Dynamic = 0, Kinematic = 1, Static = 2 };

template <>
struct EnumNames<BodyType> {
    static constexpr std::pair<BodyType, const char*> values[] = {
        {BodyType::Dynamic, "Dynamic"}, {BodyType::Kinematic, "Kinematic"}, {BodyType::Static, "Static"}};
};

class Rigidbody2D final : public Component {
public:
    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D& o);
    ~Rigidbody2D() override;

    BodyType Kind() const { return bodyType_; }
    float Mass() const { return mass_; }                  ///< kilograms, spread over the colliders' areas
    float LinearDrag() const { return linearDrag_; }      ///< Box2D linear damping, 1/s
    float AngularDrag() const { return angularDrag_; }    ///< Box2D angular damping, 1/s
    bool FixedRotation() const { return fixedRotation_; } ///< top-down bodies do not spin from contacts
    bool IsBullet() const { return bullet_; }             ///< continuous collision for fast movers

    /// Linear velocity in units per second: the body's, or the one waiting for the body to exist.
    Vec2 Velocity() const;
    /// Sets the linear velocity now, or when the body is made (at activation) if it does not exist yet.
    void SetVelocity(Vec2 v);
    /// Sets the velocity the body keeps through the coming physics step: raised by what that step's
    /// drag takes off, so that it covers exactly `v` times the step. Left alone afterwards, it slows
    /// by its drag as before.
    void SetVelocityThroughDrag(Vec2 v);
    /// Adds an impulse (mass times velocity change) at the centre of mass, now or, before the body
    /// exists, when it is made. Kinematic and static bodies ignore impulses.
    void AddImpulse(Vec2 impulse);
    /// The Box2D body while the object is active in a live scene, else null (tests, tools).
    b2Body* Body() const { return body_; }

    static void Describe(TypeInfo<Rigidbody2D>& t);

private:
    friend class Physics;
    void OnActivation(bool active) override;
    void OnRemoved() override;
    /// A setting was written by a script: the body is made again from the settings.
    void SettingsChanged();

    BodyType bodyType_ = BodyType::Dynamic;
    float mass_ = 1;
    float linearDrag_ = 0;
    float angularDrag_ = 0.05f;
    bool fixedRotation_ = true;
    bool bullet_ = false;

    b2Body* body_ = nullptr;
    int32_t slot_ = -1; ///< body record in the physics service
    Vec2 pendingVelocity_;
    Vec2 pendingImpulse_;
    bool hasPendingVelocity_ = false;
};

class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider& o);
    ~Collider() override;

    bool IsTrigger() const { return isTrigger_; } ///< a trigger (Box2D sensor) overlaps without pushing
    /// Centre relative to the object, in its local units (scaled with it).
    Vec2 Offset() const { return offset_; }
    /// The rigid body this collider moves with (self or nearest ancestor), or null.
    Rigidbody2D* AttachedRigidbody() const;
    /// In the physics world: enabled on an object active in a live scene.
    bool InWorld() const { return slot_ >= 0; }

protected:
    /// A script wrote the shape (size, radius, offset): the fixture is reshaped in place.
    void ShapeChanged();
    /// A script wrote whether it is a trigger: the fixture is made again.
    void KindChanged();
    /// The fields every kind of collider has, for its Describe.
    template <class T>
    static TypeInfo<T>& DescribeCommon(TypeInfo<T>& t);

    bool isTrigger_ = false;
    Vec2 offset_;

private:
    friend class Physics;
    void OnActivation(bool active) override;
    void OnRemoved() override;

    int32_t slot_ = -1; ///< collider record in the physics service
};

class BoxCollider2D final : public Collider {
public:
    Vec2 Size() const { return size_; } ///< full width and height in the object's local units
    static void Describe(TypeInfo<BoxCollider2D>& t);

private:
    Vec2 size_{1, 1};
};

class CircleCollider2D final : public Collider {
public:
    /// In the object's units: world units times the larger of its world scales.
    float Radius() const { return radius_; }
    /// The radius in world units: Radius() times the larger of the object's world scales.
    float WorldRadius() const;
    /// Changes the radius at run time; the fixture takes it at once, before the next step, and
    /// colliders already inside stay inside (no new trigger contact for them).
    void SetRadius(float r);
    static void Describe(TypeInfo<CircleCollider2D>& t);

private:
    float radius_ = 0.5f;
};

/// Registers Rigidbody2D, BoxCollider2D and CircleCollider2D.
void RegisterPhysicsTypes(TypeRegistry& types);

} // namespace ew
