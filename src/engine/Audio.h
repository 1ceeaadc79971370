#pragma once
// Audio system: the optional sound device behind audio sources. Headless (or with no device) the
// sources keep their state and nothing is heard.

namespace ew {

class World;

class AudioSystem {
public:
    explicit AudioSystem(World& world) : world_(world) {}
    bool HasDevice() const { return false; }

private:
    World& world_;
};

} // namespace ew
