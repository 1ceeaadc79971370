#pragma once
// A spawned effect (blood, smoke) that removes itself after its lifetime.

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

namespace game {

/// Destroys its object `lifetime` seconds of game time after its first tick (at the end of that
/// frame when the lifetime is 0 or less).
class SelfDestruct final : public ew::Component {
public:
    float lifetime = 1; ///< seconds of scaled game time
    static void Describe(ew::TypeInfo<SelfDestruct>& t);

private:
    void OnFirstTick() override;
};

} // namespace game
