/*
 * Gathers key, mouse, touch and focus events as they arrive and turns them into a state that stays
 * steady for a whole frame. HandleSdlEvent translates SDL events into the same feed methods a
 * script can call; these change the live and "seen" fields and queue pointer records. BeginFrame
 * copies that state into the fields the queries read and starts a new collection. The mouse and
 * the first finger down share one pointer position and button 0, so a game that reads only the
 * mouse also works by touch.
 */
#include "Input.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

namespace ew {

std::string Input::Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold in non-ASCII names.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void Input::KeyDown(std::string_view key) {
    auto feeding = Report({InputCall::Kind::KeyDown, std::string(key)});
    std::string k = Lower(key);
    // Only a key that was not already held counts as a press, so a second down without an up adds
    // nothing. A key tapped and lifted between two frames stays in pressedSeen_, and so still
    // reads as pressed.
    if (heldNow_.insert(k).second) pressedSeen_.insert(std::move(k));
}

void Input::KeyUp(std::string_view key) {
    auto feeding = Report({InputCall::Kind::KeyUp, std::string(key)});
    if (auto it = heldNow_.find(Lower(key)); it != heldNow_.end()) heldNow_.erase(it);
}

Input::Feeding Input::Report(InputCall call) {
    // Only a call that finds the count at zero reaches onFeed. FocusLost, for instance, is
    // reported and raises it to 1, so the ReleaseAll it makes while holding its Feeding is not
    // reported a second time.
    if (feeding_++ == 0 && onFeed) onFeed(call);
    return Feeding{feeding_};
}

void Input::Push(PointerRecord r) {
    // Only the last position of a run of moves matters to anyone; merging keeps a busy mouse cheap.
    if (r.kind == PointerRecord::Kind::Move && !pending_.empty()) {
        PointerRecord& last = pending_.back();
        // Moves merge only when they are adjacent and from the same pointer. Mouse, finger, mouse
        // stays three records, and a Down between two moves keeps its place in the order.
        if (last.kind == PointerRecord::Kind::Move && last.pointerId == r.pointerId) {
            last.position = r.position;
            return;
        }
    }
    pending_.push_back(r);
}

void Input::PointerMove(Vec2 screen) {
    auto feeding = Report({InputCall::Kind::PointerMove, {}, 0, 0, screen});
    pointerNow_ = screen;
    Push({PointerRecord::Kind::Move, kMouse, 0, screen});
}

void Input::PointerDown(int button) {
    auto feeding = Report({InputCall::Kind::PointerDown, {}, button});
    if (button < 0 || button >= kButtons) return;
    buttonNow_[button] = true;
    downSeen_[button] = true;
    Push({PointerRecord::Kind::Down, kMouse, button, pointerNow_});
}

void Input::PointerUp(int button) {
    auto feeding = Report({InputCall::Kind::PointerUp, {}, button});
    if (button < 0 || button >= kButtons) return;
    // ReleaseAll also relies on this check: it calls PointerUp for all buttons, and those not held
    // queue nothing.
    if (!buttonNow_[button]) return; // an up without its down (focus came back with the button held)
    buttonNow_[button] = false;
    upSeen_[button] = true;
    Push({PointerRecord::Kind::Up, kMouse, button, pointerNow_});
}

void Input::TouchDown(int64_t finger, Vec2 screen) {
    auto feeding = Report({InputCall::Kind::TouchDown, {}, 0, finger, screen});
    if (std::any_of(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.finger == finger; }))
        TouchUp(finger, screen); // a lost lift: end the old touch first
    // Takes the lowest free id from 1 up: with 1 and 2 down, lifting 1 gives the next finger 1
    // again.
    int id = 1;
    while (std::any_of(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.pointerId == id; }))
        ++id;
    touches_.push_back({finger, id});
    Push({PointerRecord::Kind::Down, id, 0, screen});
    // Only a finger that lands while no other is down drives the pointer and button 0. If it lifts
    // while a second finger stays, neither that one nor a third takes over until all are up.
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
    if (it == touches_.end()) return;
    Push({PointerRecord::Kind::Move, it->pointerId, 0, screen});
    if (it->pointerId == primaryTouch_) pointerNow_ = screen;
}

void Input::TouchUp(int64_t finger, Vec2 screen) {
    auto feeding = Report({InputCall::Kind::TouchUp, {}, 0, finger, screen});
    auto it =
        std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.finger == finger; });
    if (it == touches_.end()) return;
    // Copied out first, because the erase invalidates the iterator.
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
        Vec2 at = pointerNow_;
        // A Touch holds no position, so the lift is placed at the finger's latest queued record,
        // or at the shared pointer position if none is queued.
        for (const PointerRecord& r : pending_)
            if (r.pointerId == touches_.back().pointerId) at = r.position;
        TouchUp(touches_.back().finger, at);
    }
    for (int b = 0; b < kButtons; ++b) PointerUp(b);
    // pressedSeen_ is left alone, so a key pressed before the release still counts as pressed in
    // the next frame.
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

void Input::ClaimPress(int pointerId) {
    // Button 0 belongs to the primary touch while there is one, otherwise to the mouse. A claim by
    // another pointer changes nothing.
    bool drivesButton = pointerId == kMouse ? primaryTouch_ < 0 : pointerId == primaryTouch_;
    if (!drivesButton) return;
    claimed_ = true;
    button_[0] = down_[0] = up_[0] = false;
}

void Input::Bind(std::string_view action, std::vector<std::string> keys) {
    // Key names are lowered here because pressed_ holds lowered names, which the action queries
    // compare directly.
    for (std::string& k : keys) k = Lower(k);
    bindings_[std::string(action)] = std::move(keys);
}

bool Input::ActionPressed(std::string_view action) const {
    auto it = bindings_.find(action);
    if (it == bindings_.end()) return false;
    for (const std::string& k : it->second)
        if (pressed_.count(k)) return true;
    return false;
}

bool Input::AnyActionPressed() const {
    if (pressed_.empty()) return false;
    for (const auto& [action, keys] : bindings_)
        for (const std::string& k : keys)
            if (pressed_.count(k)) return true;
    return false;
}

// Returns true for key, mouse and finger events, even those it ignores, and false for window
// events, although it acts on focus changes.
bool Input::HandleSdlEvent(const SDL_Event& e, Vec2 windowToScreen, Vec2 screenSize) {
    auto mouseButton = [](Uint8 b) {
        return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1;
    };
    switch (e.type) {
    case SDL_KEYDOWN:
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
        // PointerDown and PointerUp take their position from pointerNow_, so the move must come
        // first for the record to land where the click happened.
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
        // SDL gives finger positions as fractions of the window, so 0.5 across a screen 800 wide
        // becomes 400.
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
        return false;
    default:
        return false;
    }
}

void Input::BeginFrame() {
    held_ = heldNow_;
    pressed_.clear();
    // The swap after the clear hands over the collected presses and leaves pressedSeen_ empty for
    // the next frame.
    pressed_.swap(pressedSeen_);
    pointer_ = pointerNow_;
    for (int i = 0; i < kButtons; ++i) {
        button_[i] = buttonNow_[i];
        // Edges are kept apart from the live state, so a click that begins and ends between two
        // frames gives down and up both true with the button not held.
        down_[i] = downSeen_[i];
        up_[i] = upSeen_[i];
        downSeen_[i] = upSeen_[i] = false;
    }
    // A press the UI took stays the UI's until the button is up; a new press is the game's again
    // unless the UI takes that one too.
    if (claimed_) {
        // The claim must be tested before the next line clears button_[0]. While a claimed press
        // is held, the button reads as up; on release the claim ends, but up_ is still hidden for
        // that frame. A new down ends the claim and passes through untouched.
        if (down_[0] || !button_[0]) claimed_ = false;
        if (!down_[0]) button_[0] = up_[0] = false;
    }
    // A focus lost and back between two frames (a page hidden while no frame ran) still counts.
    focus_ = focusNow_ && !focusLostSeen_;
    focusLostSeen_ = false;
    events_.clear();
    events_.swap(pending_);
}

float Input::GetAxisRaw(std::string_view axis) const {
    auto held = [&](const char* a, const char* b) { return held_.count(a) != 0 || held_.count(b) != 0; };
    // Opposite keys cancel: D and A together give 1 - 1 = 0. An axis name other than the two known
    // ones also gives 0.
    if (axis == "Horizontal") return (held("d", "right") ? 1.0f : 0.0f) - (held("a", "left") ? 1.0f : 0.0f);
    if (axis == "Vertical") return (held("w", "up") ? 1.0f : 0.0f) - (held("s", "down") ? 1.0f : 0.0f);
    return 0;
}

bool Input::KeyHeld(std::string_view key) const { return held_.count(Lower(key)) != 0; }
bool Input::KeyPressed(std::string_view key) const { return pressed_.count(Lower(key)) != 0; }
// The range test comes first, so a button number outside the array reads as false instead of
// indexing past it.
bool Input::MouseButton(int button) const { return button >= 0 && button < kButtons && button_[button]; }
bool Input::MouseButtonDown(int button) const { return button >= 0 && button < kButtons && down_[button]; }
bool Input::MouseButtonUp(int button) const { return button >= 0 && button < kButtons && up_[button]; }

} // namespace ew
