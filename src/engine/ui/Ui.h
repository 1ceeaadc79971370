#pragma once
// User-interface system: routes pointer press, drag and release to the topmost UI image under the
// pointer, runs button presses and the keys bound to buttons, and moves the keyboard and gamepad
// focus through menus. (Widgets: see the UI components.)
//
// Draw order, which is also hit order in reverse: canvases by sortingOrder (equal orders in scene
// order), and inside a canvas the hierarchy order (a parent before its children, children in child
// order), so later siblings lie on top. Only images enabled on active objects count.

#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace ew {

class World;
class Scene;
class Input;
class Canvas;
class Image;
class Button;
class FocusGroup;

class UiSystem {
public:
    explicit UiSystem(World& world) : world_(world) {}

    /// The "pointer events and button presses" phase of a frame: walks this frame's pointer events
    /// (Input::PointerEvents) in order. A press of the left button or a touch goes to the topmost
    /// raycast-target image under it and is taken by the first object, from the image's up through
    /// its ancestors, that carries an enabled PointerHandler or Button; a press on nothing (or on an
    /// image with no taker) goes nowhere. That object keeps the pointer: its drags and its release
    /// go there wherever the pointer is. A Button shows pressed until the release and is clicked
    /// when the release lands over it again.
    /// A press the UI takes is claimed from the game's mouse reading (Input::ClaimPress).
    void DispatchPointer(Scene& scene, Input& input);
    /// Right after the pointer: every interactable Button shown on an active object whose action
    /// (Input::Bind) was pressed this frame is clicked, in scene order. Buttons that a click shows
    /// wait for the next press. Only the actions buttons named when they loaded count (KnowAction).
    /// Returns whether it clicked any.
    bool DispatchActions(Scene& scene, const Input& input);
    /// Right after the actions, unless they clicked something: when "ui-up", "ui-down", "ui-left"
    /// or "ui-right" was pressed, the focus moves to the nearest shown, interactable button of an
    /// active FocusGroup that lies that way on the screen (it stays where there is none);
    /// "ui-press" clicks the focused button; left and right keep to the focused button's row, and
    /// of two buttons as near the first in reading order wins. While no such button is focused, the
    /// first of these presses only focuses one: the button a shown group had last, else the first
    /// one (of the group first active, in scene order) of a group that `startsFocus`. With a
    /// gamepad used last, that happens without a press, as soon as a screen of buttons shows. A
    /// pointer press takes the focus away. Frames without these presses, or without an active
    /// group, walk nothing.
    void DispatchNavigation(const Input& input);
    /// Focus groups of the live scene make themselves known when first active, and go as they are
    /// removed: the focus looks for buttons below them alone, and not at all while none is active.
    void Know(FocusGroup& group);
    void Forget(const FocusGroup& group);
    /// The world is switching scenes: the presses and the focus held belong to objects about to go.
    void SceneChanging();
    /// A button's action, told as the button loads.
    void KnowAction(const std::string& action);
    /// The focused button while it is shown, else null; and the group it belongs to.
    Button* Focused() const;
    const FocusGroup* FocusedGroup() const;

    /// The topmost raycast-target image under `screen` (pixels, top-left origin), or null.
    Image* Raycast(const Scene& scene, Vec2 screen) const;
    /// The object that takes a press on `image`: the image's own object or its nearest ancestor
    /// with an enabled PointerHandler or Button (null when there is none, or no image).
    static GameObject* PressTaker(const Image* image);
    /// Active, enabled canvases in draw order (the renderer draws them in this order too).
    static std::vector<Canvas*> CanvasesInDrawOrder(const Scene& scene);
    /// The object holding the press of `pointerId` (0 the mouse), or null.
    GameObject* PressTarget(int pointerId = 0) const;

private:
    struct Capture {
        int pointerId;
        ObjRef target;
        Vec2 last;
    };
    bool Press(Scene& scene, int pointerId, Vec2 at); // true when something took it
    void Drag(int pointerId, Vec2 at);
    void Release(Scene& scene, int pointerId, Vec2 at);

    World& world_;
    std::vector<Capture> captures_;
    std::vector<std::string> buttonActions_; // the actions buttons name
    std::vector<FocusGroup*> groups_;        // in the order they first became active
    void Focus(Button* button, FocusGroup* group);
    CompRef<Button> focus_;
    CompRef<FocusGroup> focusGroup_;
    // The button each group had the focus on last, so that a screen shown again (the pause screen
    // after the settings) gives it back where the player left it.
    std::vector<std::pair<const FocusGroup*, CompRef<Button>>> lastFocus_;
    const Scene* scene_ = nullptr; // the scene the captures belong to
};

} // namespace ew
