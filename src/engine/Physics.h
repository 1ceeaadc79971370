#pragma once
// 2D physics over Box2D 2.4, gravity zero. (Service: bodies, colliders, contact events.)
//
// Contact events are delivered after each world step to the enabled components of both objects:
// trigger contact once when a collider first overlaps a trigger, trigger overlap on every step for
// each collider that stays inside a trigger, collision contact when two solid colliders first touch.

#include "Math.h"

namespace ew {

class World;
class Scene;

class Physics {
public:
    explicit Physics(World& world);
    ~Physics();
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    /// One fixed step: pushes moved objects into their bodies, steps the world, writes the bodies'
    /// positions back and delivers the contact events.
    void Step(Scene& scene, float dt);
    /// Drops every body (scene unload).
    void Clear();

private:
    World& world_;
};

} // namespace ew
