#include "Physics.h"

namespace ew {

Physics::Physics(World& world) : world_(world) {}
Physics::~Physics() = default;
void Physics::Step(Scene&, float) {}
void Physics::Clear() {}

} // namespace ew
