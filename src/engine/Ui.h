#pragma once
// User-interface system: routes pointer press, drag and release to the topmost UI image under the
// pointer and runs button presses. (Widgets: see the UI components.)

namespace ew {

class World;
class Scene;
class Input;

class UiSystem {
public:
    explicit UiSystem(World& world) : world_(world) {}
    /// The "pointer events and button presses" phase of a frame.
    void DispatchPointer(Scene& scene, Input& input);

private:
    World& world_;
};

} // namespace ew
