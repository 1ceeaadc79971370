#pragma once
// Gamepads through SDL's GameController API, fed into an Input: plugging in and out, the buttons
// (as the keys "pad:a", "pad:start" ...) and the axes. And the virtual gamepad of scenario scripts:
// an SDL virtual joystick, so a script's pad takes the same SDL path as a real one, headless too.
//
// Closed until a runner opens it: a world made by a test touches no SDL subsystem. The window
// feeds its SDL events through HandleSdlEvent; a headless run has no event loop and calls Poll
// before each frame instead.

#include <string>
#include <string_view>
#include <vector>

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Joystick;

namespace ew {

class Input;

class Gamepads {
public:
    explicit Gamepads(Input& input) : input_(input) {}
    /// Closes the pads, unplugs the virtual one and lets go of SDL's subsystem.
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    /// Starts SDL's game controller subsystem; pads already plugged in arrive as plug-in events.
    /// `virtualOnly` ignores every real pad (a headless run must not hear a pad lying on the desk).
    /// Without SDL's support it logs one information line and returns false: the game runs without
    /// gamepads. Later calls return the first answer.
    bool Open(bool virtualOnly = false);
    bool IsOpen() const { return open_; }

    /// Feeds one SDL event; true when it was a game controller event.
    bool HandleSdlEvent(const SDL_Event& e);
    /// For runs without a window's event loop: pumps SDL and feeds its game controller events (the
    /// joystick events SDL also makes are dropped). Does nothing while closed.
    void Poll();

    /// The virtual pad of scenario scripts: plugs it in (opening the subsystem for virtual pads
    /// only, when closed), moves an axis ("leftx" ... as Input::PadAxis), presses or releases a
    /// button ("a", "start", "dpup" ...), unplugs it. False with `error` when there is no virtual
    /// pad (or already one, for Connect), the name is unknown, or SDL refuses.
    bool ConnectVirtual(std::string& error);
    bool SetVirtualAxis(std::string_view axis, float value, std::string& error);
    bool SetVirtualButton(std::string_view button, bool down, std::string& error);
    bool DisconnectVirtual(std::string& error);

private:
    struct Pad {
        _SDL_GameController* controller;
        int instance;
    };
    void Added(int deviceIndex);
    void Removed(int instance);
    bool Ours(int instance) const;

    Input& input_;
    bool tried_ = false;
    bool open_ = false;
    bool virtualOnly_ = false;
    std::vector<Pad> pads_;
    _SDL_Joystick* virtualPad_ = nullptr; // the script's pad, open as a joystick to be moved
    int virtualInstance_ = -1;            // its instance id while plugged in
};

} // namespace ew
