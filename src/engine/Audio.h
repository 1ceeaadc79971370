#pragma once
// Audio system: the optional sound device behind audio sources. Headless (or with no device) the
// sources keep their state and nothing is heard.

namespace ew {

class World;
class Scene;

class AudioSystem {
public:
    explicit AudioSystem(World& world) : world_(world) {}
    bool HasDevice() const { return false; }
    /// Once per frame, after the frame ticks: advances every playing source by `dt` seconds of real
    /// time and (with a device) mirrors the sources' state in the mixer.
    void Update(Scene& scene, float dt);

private:
    World& world_;
};

} // namespace ew
