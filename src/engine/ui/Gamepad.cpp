/*
 * Brings SDL game controllers into Input as key and axis calls, and can plug in a virtual pad
 * whose buttons and axes are set by name. Open starts SDL's controller subsystem, and events are
 * ignored until it has succeeded. They then arrive through HandleSdlEvent, either one by one from
 * a caller or drained from SDL's queue by Poll. Added and Removed keep the list of open pads,
 * which also decides whose buttons and axes get through. The virtual pad takes the same road: its
 * setters change SDL's joystick state, which reaches Input once SDL has turned it into events.
 */
#include "engine/ui/Gamepad.h"

#include "engine/core/Log.h"
#include "engine/ui/Input.h"

#include <SDL.h>

#include <algorithm>

namespace ew {

namespace {

// Gives the name Input knows a button by: SDL's own name behind "pad:", so the A button is
// "pad:a". SDL returns null for a button it has no name for, and a string must not be built from
// null.
std::string PadKey(SDL_GameControllerButton button) {
    const char* name = SDL_GameControllerGetStringForButton(button);
    return std::string("pad:") + (name ? name : "?");
}

bool IsTrigger(int axis) {
    return axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
}

// SDL's axis value as Input reads it: sticks -1..1, triggers 0..1.
float AxisValue(int axis, Sint16 raw) {
    // The raw range is lopsided: 32767 gives exactly 1, but -32768 gives slightly less than -1,
    // hence the lower bound.
    float v = std::max(-1.0f, static_cast<float>(raw) / 32767.0f);
    return IsTrigger(axis) ? std::max(0.0f, v) : v;
}

// Finds the device index of the joystick with `instance`, or -1.
int DeviceIndexOf(int instance) {
    // SDL renumbers device indexes as devices come and go, so the index is looked up from the
    // lasting instance id each time it is needed.
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == instance) return i;
    return -1;
}

} // namespace

// Works from the users of a device down to the subsystem: controllers are closed first, then the
// virtual joystick is closed and detached, and the subsystem goes last because all the other calls
// need it.
Gamepads::~Gamepads() {
    if (!open_) return;
    for (const Pad& p : pads_) SDL_GameControllerClose(p.controller);
    pads_.clear();
    if (virtualPad_) {
        SDL_JoystickClose(virtualPad_);
        if (int index = DeviceIndexOf(virtualInstance_); index >= 0) SDL_JoystickDetachVirtual(index);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Only the first call does anything; later ones return its result, even after a failure, and their
// `virtualOnly` has no effect. So after Open(false), the Open(true) inside ConnectVirtual leaves
// real pads admitted.
bool Gamepads::Open(bool virtualOnly) {
    if (tried_) return open_;
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log::Info(std::string("gamepads: not available (") + SDL_GetError() + ")");
        return false;
    }
    open_ = true;
    virtualOnly_ = virtualOnly;
    return true;
}

bool Gamepads::Ours(int instance) const {
    return std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.instance == instance; });
}

void Gamepads::Added(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    if (virtualOnly_ && !SDL_JoystickIsVirtual(deviceIndex)) return;
    if (Ours(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return; // reported twice
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        log::Info(std::string("gamepads: cannot open a gamepad (") + SDL_GetError() + ")");
        return;
    }
    int instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    pads_.push_back({pad, instance});
    input_.PadConnected(instance);
    // A pad plugged in with a button held or a stick pushed: what SDL sent before the pad was open
    // went nowhere, so its state counts as of now.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(b)))
            input_.KeyDown(PadKey(static_cast<SDL_GameControllerButton>(b)));
    // An axis at zero is not sent: Input keeps one value per axis name for all pads, so a resting
    // stick here would wipe out a push on another pad.
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a) {
        float v = AxisValue(a, SDL_GameControllerGetAxis(pad, static_cast<SDL_GameControllerAxis>(a)));
        if (v != 0)
            input_.PadAxis(SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(a)), v);
    }
}

// An instance that is not in the list is ignored, so Input hears of a disconnect only for a pad it
// was told had connected.
void Gamepads::Removed(int instance) {
    auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.instance == instance; });
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->controller);
    pads_.erase(it);
    input_.PadDisconnected(instance);
}

bool Gamepads::HandleSdlEvent(const SDL_Event& e) {
    if (!open_) return false;
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // For this event `which` is a device index; in the removal, button and axis events it is
        // an instance id.
        Added(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        Removed(e.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (Ours(e.cbutton.which)) {
            std::string key = PadKey(static_cast<SDL_GameControllerButton>(e.cbutton.button));
            if (e.type == SDL_CONTROLLERBUTTONDOWN)
                input_.KeyDown(key);
            else
                input_.KeyUp(key);
        }
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (Ours(e.caxis.which))
            if (const char* name =
                    SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis)))
                input_.PadAxis(name, AxisValue(e.caxis.axis, e.caxis.value));
        return true;
    default:
        // The remaining controller event types are claimed without being acted on.
        return e.type >= SDL_CONTROLLERAXISMOTION && e.type < SDL_FINGERDOWN;
    }
}

void Gamepads::Poll() {
    if (!open_) return;
    SDL_PumpEvents();
    SDL_Event e;
    // Takes only controller events, leaving keys, mouse and window events queued for others. The
    // upper bound is inclusive, hence the minus one.
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_FINGERDOWN - 1) > 0)
        HandleSdlEvent(e);
    // The joystick view of the same pads: nobody reads it, so it must not pile up.
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_CONTROLLERAXISMOTION - 1);
}

// Attaching only creates the device. It becomes a pad for Input when SDL's added event comes
// through HandleSdlEvent, which opens it a second time as a controller.
bool Gamepads::ConnectVirtual(std::string& error) {
    if (virtualPad_) {
        error = "the virtual gamepad is plugged in already";
        return false;
    }
    if (!Open(true)) {
        error = "gamepads are not available";
        return false;
    }
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    // With as many axes and buttons as a controller has, the setters below can pass controller
    // numbers directly as joystick numbers.
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Edgewave virtual gamepad";
    int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0 || !(virtualPad_ = SDL_JoystickOpen(index))) {
        // The error text is taken before the detach, which could replace it. The detach keeps a
        // device that attached but would not open from staying behind.
        error = std::string("SDL refused the virtual gamepad: ") + SDL_GetError();
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        return false;
    }
    virtualInstance_ = SDL_JoystickInstanceID(virtualPad_);
    return true;
}

bool Gamepads::SetVirtualAxis(std::string_view axis, float value, std::string& error) {
    if (!virtualPad_) {
        error = "no virtual gamepad is plugged in (pad connect)";
        return false;
    }
    SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(std::string(axis).c_str());
    if (a == SDL_CONTROLLER_AXIS_INVALID) {
        error = "unknown gamepad axis \"" + std::string(axis) + "\"";
        return false;
    }
    // A trigger's joystick axis runs over the whole range, from released to pulled.
    float raw = IsTrigger(a) ? -32768.0f + std::clamp(value, 0.0f, 1.0f) * 65535.0f
                             : std::clamp(value, -1.0f, 1.0f) * 32767.0f;
    // A trigger at 0 becomes -32768 and at 1 becomes 32767; a stick at 0.5 becomes 16383.5, cut to
    // 16383.
    if (SDL_JoystickSetVirtualAxis(virtualPad_, a, static_cast<Sint16>(raw)) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

bool Gamepads::SetVirtualButton(std::string_view button, bool down, std::string& error) {
    if (!virtualPad_) {
        error = "no virtual gamepad is plugged in (pad connect)";
        return false;
    }
    SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(std::string(button).c_str());
    if (b == SDL_CONTROLLER_BUTTON_INVALID) {
        error = "unknown gamepad button \"" + std::string(button) + "\"";
        return false;
    }
    if (SDL_JoystickSetVirtualButton(virtualPad_, b, down ? 1 : 0) != 0) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

bool Gamepads::DisconnectVirtual(std::string& error) {
    if (!virtualPad_) {
        error = "no virtual gamepad is plugged in (pad connect)";
        return false;
    }
    SDL_JoystickClose(virtualPad_);
    // The handle is dropped before the detach is tried, so even when that fails the setters refuse
    // and ConnectVirtual may be called again.
    virtualPad_ = nullptr;
    int index = DeviceIndexOf(virtualInstance_);
    virtualInstance_ = -1;
    if (index < 0 || SDL_JoystickDetachVirtual(index) != 0) {
        error = std::string("SDL did not unplug the virtual gamepad: ") + SDL_GetError();
        return false;
    }
    return true;
}

} // namespace ew
