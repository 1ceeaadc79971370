#include "Input.h"

namespace ew {

void Input::KeyDown(std::string_view key) { held_.insert(std::string(key)); }
void Input::KeyUp(std::string_view key) {
    if (auto it = held_.find(key); it != held_.end()) held_.erase(it);
}
void Input::PointerMove(Vec2 screen) { pointer_ = screen; }
void Input::PointerDown(int button) {
    if (button < 0 || button > 2) return;
    buttonHeld_[button] = true;
    buttonDownSeen_[button] = true;
}
void Input::PointerUp(int button) {
    if (button < 0 || button > 2) return;
    buttonHeld_[button] = false;
    buttonUpSeen_[button] = true;
}

void Input::BeginFrame() {
    for (int i = 0; i < 3; ++i) {
        buttonDown_[i] = buttonDownSeen_[i];
        buttonUp_[i] = buttonUpSeen_[i];
        buttonDownSeen_[i] = buttonUpSeen_[i] = false;
    }
}

float Input::GetAxisRaw(std::string_view axis) const {
    auto held = [&](const char* a, const char* b) { return KeyHeld(a) || KeyHeld(b); };
    float v = 0;
    if (axis == "Horizontal") v = (held("d", "right") ? 1.0f : 0.0f) - (held("a", "left") ? 1.0f : 0.0f);
    else if (axis == "Vertical") v = (held("w", "up") ? 1.0f : 0.0f) - (held("s", "down") ? 1.0f : 0.0f);
    return v;
}

bool Input::MouseButton(int button) const { return button >= 0 && button < 3 && buttonHeld_[button]; }
bool Input::MouseButtonDown(int button) const { return button >= 0 && button < 3 && buttonDown_[button]; }
bool Input::MouseButtonUp(int button) const { return button >= 0 && button < 3 && buttonUp_[button]; }

} // namespace ew
