#pragma once
// Input state: keys, the raw axes "Horizontal" and "Vertical", the pointer (mouse or touch) and its
// buttons. The platform (SDL) or a scenario script feeds events; BeginFrame turns them into this
// frame's state.

#include "Math.h"

#include <set>
#include <string>
#include <string_view>

namespace ew {

class Input {
public:
    // ---- fed by the platform or a script, between frames
    void KeyDown(std::string_view key);
    void KeyUp(std::string_view key);
    /// Pointer position in screen pixels, (0, 0) at the top-left corner.
    void PointerMove(Vec2 screen);
    void PointerDown(int button = 0);
    void PointerUp(int button = 0);

    /// Called by the world at the start of each frame: latches the edges seen since the last frame.
    void BeginFrame();

    // ---- read by components
    /// Raw axis in -1, 0 or 1: "Horizontal" (A/D, Left/Right) or "Vertical" (S/W, Down/Up).
    float GetAxisRaw(std::string_view axis) const;
    bool KeyHeld(std::string_view key) const { return held_.count(std::string(key)) != 0; }
    Vec2 PointerPosition() const { return pointer_; }
    bool MouseButton(int button) const;
    bool MouseButtonDown(int button) const;
    bool MouseButtonUp(int button) const;

private:
    std::set<std::string, std::less<>> held_;
    Vec2 pointer_;
    bool buttonHeld_[3] = {};
    bool buttonDownSeen_[3] = {}; // went down since the last frame began
    bool buttonUpSeen_[3] = {};
    bool buttonDown_[3] = {};     // this frame's edges
    bool buttonUp_[3] = {};
};

} // namespace ew
