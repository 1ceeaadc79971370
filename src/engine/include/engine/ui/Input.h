#pragma once
// Input state: keys, the raw axes "Horizontal" and "Vertical", the pointer (mouse or touch) and its
// buttons, gamepads, and named actions bound to any of them.
//
// The platform (the SDL window) or a scenario script feeds events between frames; World::Frame calls
// BeginFrame first, which turns them into this frame's state. Everything components read stays the
// same for the whole frame. Pointer presses, moves and releases are also kept in arrival order as
// this frame's pointer events, so the UI system sees a press and a release that came within one
// frame both, in order.
//
// Pointers: the mouse is pointer 0; each touch point gets its own pointer id (1 and up) for as long
// as it touches. The first touch that lands while no other touches also drives the pointer position
// and mouse button 0, so the game reads a single finger like a mouse.
//
// Input names, as bindings, scripts and recordings spell them: keyboard keys by their plain names
// ("a".."z", "0".."9", "up", "space", "escape", "return", "shift", "f1" ...); the mouse buttons
// "mouse:left", "mouse:right" and "mouse:middle"; gamepad buttons as SDL names them behind "pad:"
// ("pad:a", "pad:start", "pad:dpup", "pad:rightshoulder" ...), and keys the gamepad's axes make:
// "pad:lefttrigger" and "pad:righttrigger" (a trigger pulled past half way) and "pad:lsup",
// "pad:lsdown", "pad:lsleft", "pad:lsright" (the left stick pushed past half way). Gamepad buttons
// are fed as keys (KeyDown("pad:a")); every gamepad plugged in counts as one.
//
// Actions: a name ("pause", "fire", "move-up" ...) bound to a list of input names. The raw axes read
// actions: "Horizontal" is "move-right" minus "move-left", "Vertical" is "move-up" minus
// "move-down". An Input starts with the keyboard-and-mouse defaults (WASD or the arrows move, the
// left mouse button fires); Bind replaces an action's list.

#include "engine/core/Math.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

union SDL_Event;

namespace ew {

/// One pointer event, as fed between two frames.
struct PointerRecord {
    enum class Kind { Down, Move, Up };
    Kind kind = Kind::Move;
    int pointerId = 0; ///< 0 the mouse, 1 and up a touch point
    int button = 0;    ///< mouse button (0 left, 1 right, 2 middle); 0 for touches
    Vec2 position;     ///< screen pixels, (0, 0) at the top-left corner, y down
};

/// One feeding call of Input (KeyDown ... ReleaseAll), as `Input::onFeed` reports it.
struct InputCall {
    enum class Kind {
        KeyDown,
        KeyUp,
        PointerMove,
        PointerDown,
        PointerUp,
        TouchDown,
        TouchMove,
        TouchUp,
        ReleaseAll,
        FocusLost,
        FocusGained,
        PadConnected,
        PadDisconnected,
        PadAxis
    };
    Kind kind = Kind::PointerMove;
    std::string key;    ///< KeyDown, KeyUp: the key name as fed; PadAxis: the axis
    int button = 0;     ///< PointerDown, PointerUp
    int64_t finger = 0; ///< TouchDown, TouchMove, TouchUp; PadConnected, PadDisconnected: the pad
    Vec2 position;      ///< PointerMove and the touches: screen pixels; PadAxis: x is the value
};

/// The kind of device the player used last (Input::LastDevice).
enum class InputDevice { None, KeyboardMouse, Touch, Gamepad };

class Input {
public:
    static constexpr int kMouse = 0;
    /// Fingers down at once that are followed (as many as a real screen reports); a touch beyond
    /// them is ignored, with one warning.
    static constexpr size_t kMaxTouches = 10;
    static constexpr int kButtons = 3;

    Input();

    /// Whether `name` (lower case) is an input name a binding may hold (see the top of this file).
    static bool IsInputName(std::string_view name);
    /// Whether `name` (lower case) is one of the keyboard keys ("a", "7", "up", "space", "shift", "f5" ...).
    static bool IsKeyboardKey(std::string_view name);
    /// Whether `name` is a gamepad button or axis as SDL names them ("a", "start", "dpup" ...;
    /// "leftx" ... "righttrigger"), without the "pad:" of input names.
    static bool IsPadButton(std::string_view name);
    static bool IsPadAxis(std::string_view name);
    /// The mouse button an input name stands for (0 "mouse:left", 1 right, 2 middle), or -1.
    static int MouseButtonOf(std::string_view name);

    // ---- fed by the platform or a script, between frames
    /// A key went down or up. Names are case-insensitive: "a", "d", "left", "up", "space", "f11".
    void KeyDown(std::string_view key);
    void KeyUp(std::string_view key);
    /// Mouse position in screen pixels, (0, 0) at the top-left corner.
    void PointerMove(Vec2 screen);
    /// A mouse button (0 left, 1 right, 2 middle) went down or up at the current mouse position.
    void PointerDown(int button = 0);
    void PointerUp(int button = 0);
    /// A touch point `finger` (any id the platform gives, e.g. SDL's finger id) landed, moved or
    /// lifted at `screen` pixels. A platform that feeds touches must drop the mouse events it
    /// synthesises from them (SDL marks those with SDL_TOUCH_MOUSEID), or the press comes twice.
    void TouchDown(int64_t finger, Vec2 screen);
    void TouchMove(int64_t finger, Vec2 screen);
    void TouchUp(int64_t finger, Vec2 screen);
    /// Drops every held key, button and touch, as releases.
    void ReleaseAll();
    /// The window lost the keyboard focus or was minimised: every held key, button and touch is
    /// released, and HasFocus reads false from the next frame on, until FocusGained.
    void FocusLost();
    void FocusGained();
    /// A gamepad was plugged in or unplugged (`pad`: any id the platform gives, SDL's instance id).
    /// Unplugging one releases every gamepad button and centres every axis, and PadUnplugged reads
    /// true for the next frame.
    void PadConnected(int pad);
    void PadDisconnected(int pad);
    /// A gamepad axis moved: "leftx", "lefty", "rightx", "righty" in -1..1 (y grows downward, as SDL
    /// gives it), "lefttrigger", "righttrigger" in 0..1. Values are held to those ranges; other names
    /// are ignored.
    void PadAxis(std::string_view axis, float value);

    /// Feeds one SDL event (keys, mouse, touch). `windowToScreen` scales window coordinates to screen
    /// pixels (drawable size / window size; 1 without high-DPI); `screenSize` is the drawable size in
    /// pixels, for touch points, which SDL gives as 0..1 of the window. Returns true when the event
    /// was an input event.
    bool HandleSdlEvent(const SDL_Event& e, Vec2 windowToScreen, Vec2 screenSize);

    /// Observes feeding (recorders of runs): called with each call of KeyDown ... ReleaseAll as it
    /// arrives, before it takes effect, so feeding the reported calls again in order gives the same
    /// input. Calls made from inside another (the releases of ReleaseAll, the end of a lost touch in
    /// TouchDown) are not reported; the calls HandleSdlEvent makes are.
    std::function<void(const InputCall&)> onFeed;

    /// Called by the world at the start of each frame: this frame's state becomes what was fed since
    /// the last frame (held keys and buttons, edges, the pointer position, the pointer events).
    void BeginFrame();

    // ---- read by components during a frame
    /// Raw axis: -1, 0 or 1, unsmoothed. "Horizontal": the action "move-right" minus "move-left"
    /// (D or Right minus A or Left by default); "Vertical": "move-up" minus "move-down" (W or Up minus
    /// S or Down). Opposite keys cancel to 0; an unknown axis reads 0.
    float GetAxisRaw(std::string_view axis) const;
    /// The key is held in this frame.
    bool KeyHeld(std::string_view key) const;
    /// The key went down since the last frame (true for exactly one frame per press).
    bool KeyPressed(std::string_view key) const;
    /// Every key (keyboard and gamepad) that went down since the last frame, by name.
    const std::set<std::string, std::less<>>& PressedKeys() const { return pressed_; }
    /// Mouse (or primary touch) position in screen pixels, top-left origin, at the start of this frame.
    Vec2 PointerPosition() const { return pointer_; }
    /// The button is held at the start of this frame.
    bool MouseButton(int button) const;
    /// The button went down since the last frame (one frame per press; true also when it went down
    /// and up again between two frames).
    bool MouseButtonDown(int button) const;
    /// The button went up since the last frame.
    bool MouseButtonUp(int button) const;
    /// The mouse itself pressed the button since the last frame, whether or not the user interface
    /// took the press; a touch never counts.
    bool MousePressed(int button) const;
    /// This frame's pointer events in arrival order (consecutive moves of one pointer are merged).
    const std::vector<PointerRecord>& PointerEvents() const { return events_; }
    /// The window has had the keyboard focus since the last frame: false also for the one frame
    /// after a focus lost and regained in between. Always true headless, unless a script says so.
    bool HasFocus() const { return focus_; }
    /// Gamepads plugged in now.
    int PadCount() const { return pads_; }
    /// A gamepad was unplugged since the last frame.
    bool PadUnplugged() const { return unplugged_; }
    /// A gamepad axis at the start of this frame (see PadAxis); 0 for an unknown axis.
    float PadAxisValue(std::string_view axis) const;
    /// The kind of device last used: a key or the mouse, a touch, or a gamepad button or an axis
    /// pushed past half way. None until one is used.
    InputDevice LastDevice() const { return device_; }

    /// The user interface took the press of `pointerId` (the mouse, or the touch that drives mouse
    /// button 0): from now until that button's release, MouseButton(0), MouseButtonDown(0) and
    /// MouseButtonUp(0) read false, so a click on a button never reaches the game as a click.
    void ClaimPress(int pointerId);

    /// Named actions ("pause", "item1" ...) and the input names that trigger them; an action with no
    /// names is never pressed. Replaces the action's names.
    void Bind(std::string_view action, std::vector<std::string> keys);
    /// The input names bound to `action` (lower case), empty when it has none.
    std::vector<std::string> Keys(std::string_view action) const;
    /// One of the action's inputs went down since the last frame. A mouse button counts as the game
    /// reads it (a press the user interface took does not count).
    bool ActionPressed(std::string_view action) const;
    /// One of the action's inputs is held in this frame.
    bool ActionHeld(std::string_view action) const;
    /// An input of any action went down since the last frame.
    bool AnyActionPressed() const;
    /// Any key or mouse button went down since the last frame (most frames: none, and the actions
    /// need no looking at).
    bool AnythingPressed() const { return !pressed_.empty() || down_[0] || down_[1] || down_[2]; }

private:
    struct Touch {
        int64_t finger;
        int pointerId;
    };
    void Push(PointerRecord r);
    /// Reports the outermost feeding call to onFeed; the returned guard marks its extent.
    struct Feeding {
        int& depth;
        ~Feeding() { --depth; }
    };
    Feeding Report(InputCall call);
    int feeding_ = 0; // depth of feeding calls, so nested ones are not reported twice
    static std::string Lower(std::string_view s);
    struct Bound {
        std::string name;
        int mouse; // the mouse button it names, or -1 for a key
    };
    bool Held(const Bound& b) const { return b.mouse >= 0 ? MouseButton(b.mouse) : held_.count(b.name) != 0; }
    bool Went(const Bound& b) const {
        return b.mouse >= 0 ? MouseButtonDown(b.mouse) : pressed_.count(b.name) != 0;
    }
    void Press(std::string name);
    void Release(std::string_view name);
    void Derive(const char* key, bool on); // a key an axis makes: on past half way, off below a third
    void Used(InputDevice d) { deviceNow_ = d; }

    // Fed since the last frame began.
    std::set<std::string, std::less<>> heldNow_;
    std::set<std::string, std::less<>> pressedSeen_;
    Vec2 pointerNow_;
    bool buttonNow_[kButtons] = {};
    bool downSeen_[kButtons] = {};
    bool upSeen_[kButtons] = {};
    std::vector<PointerRecord> pending_;
    std::vector<Touch> touches_;
    int primaryTouch_ = -1; // pointer id of the touch that drives the mouse state, -1 for none
    bool tooManyTouchesTold_ = false;
    bool focusNow_ = true;
    bool focusLostSeen_ = false;
    bool claimed_ = false;          // the UI holds the press of mouse button 0 until its release
    bool mouseSeen_[kButtons] = {}; // presses of the mouse itself
    int pads_ = 0;
    bool unpluggedSeen_ = false;
    float axesNow_[6] = {};
    InputDevice deviceNow_ = InputDevice::None;
    std::map<std::string, std::vector<Bound>, std::less<>> bindings_;

    // This frame's state.
    std::set<std::string, std::less<>> held_;
    std::set<std::string, std::less<>> pressed_;
    Vec2 pointer_;
    bool button_[kButtons] = {};
    bool down_[kButtons] = {};
    bool up_[kButtons] = {};
    std::vector<PointerRecord> events_;
    bool focus_ = true;
    bool mouse_[kButtons] = {};
    bool unplugged_ = false;
    float axes_[6] = {};
    InputDevice device_ = InputDevice::None;
};

} // namespace ew
