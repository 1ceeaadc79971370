#pragma once
// A pickup as what drops it sees it (an enemy at its death, a crate): something held back for a
// moment, while it jumps away from where it came from, before the player can take it.

namespace game {

class Pickup {
public:
    virtual ~Pickup() = default;
    /// The pickup cannot be taken for the next `seconds` of game time.
    virtual void HoldBack(float seconds) = 0;
};

} // namespace game
