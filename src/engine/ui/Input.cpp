/*
 * Collects keyboard, mouse, touch and gamepad input as it arrives and hands the game a picture
 * that stays the same for a whole frame. The feeding calls, made by HandleSdlEvent or from
 * outside, write the "Now" fields (the present state) and the "Seen" fields (what happened since
 * the last frame). BeginFrame copies both into the fields the queries read and empties the "Seen"
 * ones, so it must run once per frame before anything is asked. Actions are names bound to lists
 * of keys, and the game asks about those. Each feeding call is also reported to onFeed before it
 * takes effect.
 */
#include "engine/ui/Input.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ew {

namespace {

// The position in this table is the index into the axis arrays. The triggers must stay last, as
// PadAxis takes every index from kLeftTrigger on for a trigger with range 0 to 1.
constexpr const char* kAxes[6] = {"leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};
constexpr int kLeftX = 0, kLeftY = 1, kLeftTrigger = 4, kRightTrigger = 5;

int AxisIndex(std::string_view axis) {
    for (int i = 0; i < 6; ++i)
        if (axis == kAxes[i]) return i;
    return -1;
}

bool OneOf(std::string_view name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

} // namespace

// The four move actions are the ones GetAxisRaw reads. Bind replaces a list rather than adding to
// it, so rebinding one of these drops its default keys.
Input::Input() {
    // The keyboard-and-mouse controls, until a binding says otherwise.
    Bind("move-up", {"w", "up"});
    Bind("move-down", {"s", "down"});
    Bind("move-left", {"a", "left"});
    Bind("move-right", {"d", "right"});
    Bind("fire", {"mouse:left"});
}

bool Input::IsKeyboardKey(std::string_view name) {
    if (name.size() == 1) return (name[0] >= 'a' && name[0] <= 'z') || (name[0] >= '0' && name[0] <= '9');
    // Accepts f1 to f12 written without a leading zero: "f10" gives 10 and passes, "f13" is out of
    // range, and "f05" gives 5 but is refused for its zero. A lone "f" was settled above as a
    // letter.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f') {
        int n = 0;
        for (char c : name.substr(1)) {
            if (c < '0' || c > '9') return false;
            n = n * 10 + (c - '0');
        }
        return n >= 1 && n <= 12 && name[1] != '0';
    }
    return OneOf(name, {"up", "down", "left", "right", "space", "escape", "return", "tab", "backspace",
                        "shift", "ctrl", "alt"});
}

int Input::MouseButtonOf(std::string_view name) {
    if (name == "mouse:left") return 0;
    if (name == "mouse:right") return 1;
    if (name == "mouse:middle") return 2;
    return -1;
}

bool Input::IsPadButton(std::string_view name) {
    return OneOf(name, {"a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick",
                        "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft", "dpright"});
}

bool Input::IsPadAxis(std::string_view name) { return AxisIndex(name) >= 0; }

// Expects lower case, as Bind stores names. Besides the real buttons, the pad names include the
// presses PadAxis derives from the triggers and the left stick; the right stick has none.
bool Input::IsInputName(std::string_view name) {
    if (IsKeyboardKey(name) || MouseButtonOf(name) >= 0) return true;
    if (name.substr(0, 4) != "pad:") return false;
    std::string_view pad = name.substr(4);
    return IsPadButton(pad) ||
           OneOf(pad, {"lefttrigger", "righttrigger", "lsup", "lsdown", "lsleft", "lsright"});
}

std::string Input::Lower(std::string_view s) {
    std::string out(s);
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Only the change from up to down counts as a press, so repeated reports of a held key add
// nothing. The press is noted apart from the held state, so a key tapped and let go between two
// frames is still seen as pressed.
void Input::Press(std::string name) {
    if (heldNow_.insert(name).second) pressedSeen_.insert(std::move(name));
}

void Input::Release(std::string_view name) {
    if (auto it = heldNow_.find(name); it != heldNow_.end()) heldNow_.erase(it);
}

void Input::KeyDown(std::string_view key) {
    auto feeding = Report({InputCall::Kind::KeyDown, std::string(key)});
    std::string k = Lower(key);
    Used(k.rfind("pad:", 0) == 0 ? InputDevice::Gamepad : InputDevice::KeyboardMouse);
    Press(std::move(k));
}

void Input::KeyUp(std::string_view key) {
    auto feeding = Report({InputCall::Kind::KeyUp, std::string(key)});
    Release(Lower(key));
}

void Input::PadConnected(int pad) {
    auto feeding = Report({InputCall::Kind::PadConnected, {}, 0, pad});
    ++pads_;
}

// Key names do not say which pad they came from, so all pad keys are let go and all axes go to
// rest; otherwise a button held while the cable was pulled would stay down for good.
void Input::PadDisconnected(int pad) {
    auto feeding = Report({InputCall::Kind::PadDisconnected, {}, 0, pad});
    pads_ = std::max(0, pads_ - 1);
    std::erase_if(heldNow_, [](const std::string& k) { return k.rfind("pad:", 0) == 0; });
    for (float& a : axesNow_) a = 0;
    unpluggedSeen_ = true;
}

void Input::Derive(const char* key, bool on) {
    if (on)
        Press(key);
    else
        Release(key);
}

void Input::PadAxis(std::string_view axis, float value) {
    auto feeding = Report({InputCall::Kind::PadAxis, std::string(axis), 0, 0, {value, 0}});
    int i = AxisIndex(axis);
    // NaN has to be stopped here, as clamp would let it through into the stored axis.
    if (i < 0 || std::isnan(value)) return;
    const bool trigger = i >= kLeftTrigger;
    value = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
    axesNow_[i] = value;
    // Past half way counts as a press; it lets go only below a third, so a stick held near the
    // threshold does not flicker.
    auto past = [&](const char* key, float v) {
        // Readings of 0.4, 0.5, 0.4 and 0.3 give: not pressed, pressed, still held, let go.
        bool held = heldNow_.count(std::string_view(key)) != 0;
        return held ? v > 1.0f / 3 : v >= 0.5f;
    };
    // A small reading does not make the gamepad the current device, so a drifting stick cannot
    // take over from the keyboard.
    if (std::abs(value) >= 0.5f) Used(InputDevice::Gamepad);
    if (i == kLeftX) {
        // Both directions are tested on every reading, so a stick that jumps from 1 to -1 lets go
        // of right and presses left in the same call.
        Derive("pad:lsright", past("pad:lsright", value));
        Derive("pad:lsleft", past("pad:lsleft", -value));
    } else if (i == kLeftY) {
        // A positive y is down, as SDL reports it.
        Derive("pad:lsdown", past("pad:lsdown", value));
        Derive("pad:lsup", past("pad:lsup", -value));
    } else if (i == kLeftTrigger) {
        Derive("pad:lefttrigger", past("pad:lefttrigger", value));
    } else if (i == kRightTrigger) {
        Derive("pad:righttrigger", past("pad:righttrigger", value));
    }
}

float Input::PadAxisValue(std::string_view axis) const {
    int i = AxisIndex(axis);
    return i < 0 ? 0.0f : axes_[i];
}

// Counts how deep feeding calls are nested, and each caller keeps the returned Feeding until it
// ends. onFeed hears only the outermost: FocusLost is reported, but not the ReleaseAll and TouchUp
// it makes, which a listener repeating the calls would otherwise carry out twice.
Input::Feeding Input::Report(InputCall call) {
    if (feeding_++ == 0 && onFeed) onFeed(call);
    return Feeding{feeding_};
}

void Input::Push(PointerRecord r) {
    // Only the last position of a run of moves matters to anyone; merging keeps a busy mouse cheap.
    if (r.kind == PointerRecord::Kind::Move && !pending_.empty()) {
        // Only the newest record is looked at, so a press between two moves keeps them apart and
        // the order of events holds. Move, move, down becomes move, down; moves of two fingers
        // taking turns are not merged.
        PointerRecord& last = pending_.back();
        if (last.kind == PointerRecord::Kind::Move && last.pointerId == r.pointerId) {
            last.position = r.position;
            return;
        }
    }
    pending_.push_back(r);
}

void Input::PointerMove(Vec2 screen) {
    auto feeding = Report({InputCall::Kind::PointerMove, {}, 0, 0, screen});
    Used(InputDevice::KeyboardMouse);
    pointerNow_ = screen;
    Push({PointerRecord::Kind::Move, kMouse, 0, screen});
}

void Input::PointerDown(int button) {
    auto feeding = Report({InputCall::Kind::PointerDown, {}, button});
    if (button < 0 || button >= kButtons) return;
    Used(InputDevice::KeyboardMouse);
    buttonNow_[button] = true;
    downSeen_[button] = true;
    // Set by the real mouse alone; a touch drives button 0 but leaves this be, which is how
    // MousePressed tells them apart.
    mouseSeen_[button] = true;
    Push({PointerRecord::Kind::Down, kMouse, button, pointerNow_});
}

// The early return for a button that is not down also lets ReleaseAll call this for every button
// without producing stray ups.
void Input::PointerUp(int button) {
    auto feeding = Report({InputCall::Kind::PointerUp, {}, button});
    if (button < 0 || button >= kButtons) return;
    if (!buttonNow_[button]) return; // an up without its down (focus came back with the button held)
    buttonNow_[button] = false;
    upSeen_[button] = true;
    Push({PointerRecord::Kind::Up, kMouse, button, pointerNow_});
}

// Every accepted finger gets its own pointer records. The first one also acts as the left mouse
// button, so code that knows only the mouse works with touch.
void Input::TouchDown(int64_t finger, Vec2 screen) {
    auto feeding = Report({InputCall::Kind::TouchDown, {}, 0, finger, screen});
    Used(InputDevice::Touch);
    if (std::any_of(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.finger == finger; }))
        TouchUp(finger, screen); // a lost lift: end the old touch first
    if (touches_.size() >= kMaxTouches) {
        // No screen reports more; a flood of fingers (a damaged replay) would only slow every frame.
        if (!tooManyTouchesTold_)
            log::Warning("more than " + std::to_string(kMaxTouches) +
                         " fingers on the screen at once: the others are ignored");
        tooManyTouchesTold_ = true;
        return;
    }
    // The lowest pointer id no touch holds (ids run from 1 to kMaxTouches).
    bool taken[kMaxTouches + 1] = {};
    for (const Touch& t : touches_) taken[t.pointerId] = true;
    // With ids 1 and 3 held, the new touch gets 2. The loop must end, because the check above
    // leaves fewer than kMaxTouches ids taken.
    int id = 1;
    while (taken[id]) ++id;
    touches_.push_back({finger, id});
    Push({PointerRecord::Kind::Down, id, 0, screen});
    // A finger becomes primary only if it lands alone. When the primary lifts while a second
    // finger stays, neither that one nor a later one takes over the button until the screen has
    // been clear.
    if (primaryTouch_ < 0 && touches_.size() == 1) {
        primaryTouch_ = id;
        pointerNow_ = screen;
        buttonNow_[0] = true;
        downSeen_[0] = true;
    }
}

void Input::TouchMove(int64_t finger, Vec2 screen) {
    auto feeding = Report({InputCall::Kind::TouchMove, {}, 0, finger, screen});
    auto it =
        std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.finger == finger; });
    // A finger that was turned away for being one too many has no entry, so its moves and its lift
    // end here.
    if (it == touches_.end()) return;
    Push({PointerRecord::Kind::Move, it->pointerId, 0, screen});
    if (it->pointerId == primaryTouch_) pointerNow_ = screen;
}

void Input::TouchUp(int64_t finger, Vec2 screen) {
    auto feeding = Report({InputCall::Kind::TouchUp, {}, 0, finger, screen});
    auto it =
        std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.finger == finger; });
    if (it == touches_.end()) return;
    // The id is copied first, since the erase invalidates `it`.
    int id = it->pointerId;
    touches_.erase(it);
    Push({PointerRecord::Kind::Up, id, 0, screen});
    if (id == primaryTouch_) {
        primaryTouch_ = -1;
        pointerNow_ = screen;
        buttonNow_[0] = false;
        upSeen_[0] = true;
    }
}

void Input::ReleaseAll() {
    auto feeding = Report({InputCall::Kind::ReleaseAll});
    while (!touches_.empty()) {
        // The lift needs a position: the last one recorded for this touch since the previous
        // frame, or the pointer's position if it has none.
        Vec2 at = pointerNow_;
        for (const PointerRecord& r : pending_)
            if (r.pointerId == touches_.back().pointerId) at = r.position;
        TouchUp(touches_.back().finger, at);
    }
    // Comes after the touches: lifting the primary one has already cleared button 0, so no second
    // up is made for it.
    for (int b = 0; b < kButtons; ++b) PointerUp(b);
    // Only the held state is cleared. Keys pressed since the last frame still count as pressed in
    // the next one.
    heldNow_.clear();
}

void Input::FocusLost() {
    auto feeding = Report({InputCall::Kind::FocusLost});
    ReleaseAll();
    focusNow_ = false;
    focusLostSeen_ = true;
}

void Input::FocusGained() {
    auto feeding = Report({InputCall::Kind::FocusGained});
    focusNow_ = true;
}

// Called by whoever takes a press away from the game, after BeginFrame, as it alters this frame's
// fields. It does nothing for a pointer that is not driving button 0: the mouse drives it while
// there is no primary touch, and otherwise only that touch does. `mouse_` is left alone, so
// MousePressed still reports a claimed click.
void Input::ClaimPress(int pointerId) {
    bool drivesButton = pointerId == kMouse ? primaryTouch_ < 0 : pointerId == primaryTouch_;
    if (!drivesButton) return;
    claimed_ = true;
    button_[0] = down_[0] = up_[0] = false;
}

void Input::Bind(std::string_view action, std::vector<std::string> keys) {
    std::vector<Bound> bound;
    for (const std::string& k : keys) {
        std::string name = Lower(k);
        // Looked up once here, and before `name` is moved away on the next line.
        int mouse = MouseButtonOf(name);
        bound.push_back({std::move(name), mouse});
    }
    bindings_[std::string(action)] = std::move(bound);
}

std::vector<std::string> Input::Keys(std::string_view action) const {
    std::vector<std::string> out;
    if (auto it = bindings_.find(action); it != bindings_.end())
        for (const Bound& b : it->second) out.push_back(b.name);
    return out;
}

// One pressed key of the list is enough. An action that was never bound counts as not pressed.
bool Input::ActionPressed(std::string_view action) const {
    auto it = bindings_.find(action);
    if (it == bindings_.end()) return false;
    for (const Bound& b : it->second)
        if (Went(b)) return true;
    return false;
}

bool Input::ActionHeld(std::string_view action) const {
    auto it = bindings_.find(action);
    if (it == bindings_.end()) return false;
    for (const Bound& b : it->second)
        if (Held(b)) return true;
    return false;
}

bool Input::AnyActionPressed() const {
    if (!AnythingPressed()) return false; // most frames
    for (const auto& [action, keys] : bindings_)
        for (const Bound& b : keys)
            if (Went(b)) return true;
    return false;
}

// Returns whether the event was input handled here. Mouse positions are scaled from window units
// by `windowToScreen`; finger positions come from SDL as fractions of the window, so 0.5 on a
// screen 1280 wide is 640.
bool Input::HandleSdlEvent(const SDL_Event& e, Vec2 windowToScreen, Vec2 screenSize) {
    auto mouseButton = [](Uint8 b) {
        // SDL numbers the buttons left 1, middle 2, right 3, while Input uses left 0, right 1,
        // middle 2. Other buttons give -1 and are swallowed.
        return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1;
    };
    switch (e.type) {
    case SDL_KEYDOWN:
        // Repeats from a key held down are dropped but still count as handled. SDL's names have
        // capitals ("Space"), which KeyDown lowers.
        if (!e.key.repeat) KeyDown(SDL_GetKeyName(e.key.keysym.sym));
        return true;
    case SDL_KEYUP:
        KeyUp(SDL_GetKeyName(e.key.keysym.sym));
        return true;
    case SDL_MOUSEMOTION:
        // Touches come as finger events below; the mouse copies SDL makes of them would press twice.
        if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
        PointerMove({e.motion.x * windowToScreen.x, e.motion.y * windowToScreen.y});
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return true;
        int b = mouseButton(e.button.button);
        if (b < 0) return true;
        // The pointer is moved first because PointerDown and PointerUp record their event at the
        // last known position.
        PointerMove({e.button.x * windowToScreen.x, e.button.y * windowToScreen.y});
        if (e.type == SDL_MOUSEBUTTONDOWN)
            PointerDown(b);
        else
            PointerUp(b);
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true; // touches SDL makes from the mouse
        Vec2 at{e.tfinger.x * screenSize.x, e.tfinger.y * screenSize.y};
        if (e.type == SDL_FINGERDOWN)
            TouchDown(e.tfinger.fingerId, at);
        else if (e.type == SDL_FINGERMOTION)
            TouchMove(e.tfinger.fingerId, at);
        else
            TouchUp(e.tfinger.fingerId, at);
        return true;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
            FocusLost();
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            FocusGained();
        // Focus changes are noted but not claimed, so the caller can still act on the window
        // event.
        return false;
    default:
        return false;
    }
}

void Input::BeginFrame() {
    held_ = heldNow_;
    // Cleared before the swap, so that the set handed back for collecting is empty; otherwise old
    // presses would return a frame later.
    pressed_.clear();
    pressed_.swap(pressedSeen_);
    pointer_ = pointerNow_;
    for (int i = 0; i < kButtons; ++i) {
        button_[i] = buttonNow_[i];
        down_[i] = downSeen_[i];
        up_[i] = upSeen_[i];
        downSeen_[i] = upSeen_[i] = false;
    }
    // A press the UI took stays the UI's until the button is up; a new press is the game's again
    // unless the UI takes that one too.
    if (claimed_) {
        // While a claimed button stays down, it reads as up on every frame. On the frame it is let
        // go the claim ends, but the up is hidden too, as the game never saw the press. If a new
        // press came in since the last frame, the claim ends and that press shows as usual.
        if (down_[0] || !button_[0]) claimed_ = false;
        if (!down_[0]) button_[0] = up_[0] = false;
    }
    for (int i = 0; i < kButtons; ++i) {
        mouse_[i] = mouseSeen_[i];
        mouseSeen_[i] = false;
    }
    // A focus lost and back between two frames (a page hidden while no frame ran) still counts.
    focus_ = focusNow_ && !focusLostSeen_;
    focusLostSeen_ = false;
    unplugged_ = unpluggedSeen_;
    unpluggedSeen_ = false;
    std::copy(std::begin(axesNow_), std::end(axesNow_), std::begin(axes_));
    device_ = deviceNow_;
    events_.clear();
    events_.swap(pending_);
}

// Gives -1, 0 or 1, and opposite keys held together cancel out. Up is positive here, unlike the
// pad's own y axis. A stick counts only through bound names such as "pad:lsright"; its analog
// value comes from PadAxisValue.
float Input::GetAxisRaw(std::string_view axis) const {
    auto held = [&](const char* action) { return ActionHeld(action) ? 1.0f : 0.0f; };
    if (axis == "Horizontal") return held("move-right") - held("move-left");
    if (axis == "Vertical") return held("move-up") - held("move-down");
    return 0;
}

bool Input::KeyHeld(std::string_view key) const { return held_.count(Lower(key)) != 0; }
bool Input::KeyPressed(std::string_view key) const { return pressed_.count(Lower(key)) != 0; }
// Button 0 also answers for the primary touch, and reads as up while its press is claimed.
bool Input::MouseButton(int button) const { return button >= 0 && button < kButtons && button_[button]; }
bool Input::MouseButtonDown(int button) const { return button >= 0 && button < kButtons && down_[button]; }
bool Input::MouseButtonUp(int button) const { return button >= 0 && button < kButtons && up_[button]; }
bool Input::MousePressed(int button) const { return button >= 0 && button < kButtons && mouse_[button]; }

} // namespace ew
