#pragma once
// User-interface widgets on a screen-space canvas: rectangles, images, text labels, buttons, and
// the pointer handlers (on-screen sticks) that the UI system routes press, drag and release to.
//
// Canvas units are the reference resolution's pixels (1280 x 720 by default), y up, with (0, 0) at
// the canvas's bottom-left; the canvas is fitted into the screen keeping its aspect (letterboxed).

#include "engine/core/AssetTypes.h"
#include "engine/core/Object.h"
#include "engine/core/Translate.h"
#include "engine/core/TypeInfo.h"

#include <optional>
#include <string>

namespace ew {

class Camera;

/// How a canvas meets a screen whose aspect differs from its reference resolution.
enum class CanvasScale {
    Fit = 0,    ///< the reference rectangle, fitted whole and centred: bars at two edges
    Expand = 1, ///< as large a scale as Fit, the canvas grown in one direction to cover the screen,
                ///< so what is anchored to an edge stays at that edge of the screen
};
template <>
struct EnumNames<CanvasScale> {
    static constexpr std::pair<CanvasScale, const char*> values[] = {{CanvasScale::Fit, "Fit"},
                                                                     {CanvasScale::Expand, "Expand"}};
};

/// The root of a screen-space overlay UI. Its children's RectTransforms lay out inside it.
class Canvas final : public Component {
public:
    Vec2 referenceResolution{1280, 720};
    int sortingOrder = 0;
    CanvasScale scaleMode = CanvasScale::Fit;
    static void Describe(TypeInfo<Canvas>& t);

    /// Screen pixels per canvas unit: the reference rectangle fits whole into the screen keeping
    /// its aspect. Follows World::screenSize at every call.
    float ScaleFactor() const;
    /// The canvas's size in canvas units: the reference resolution (Fit), or the screen measured in
    /// canvas units (Expand), at least as large as the reference in both directions.
    Vec2 Size() const;
    /// Pixels from the screen's left and bottom edges to the canvas's bottom-left corner (the bars).
    Vec2 ScreenOffset() const;
    /// Screen pixels (top-left origin, y down) to canvas units (bottom-left origin, y up), and back.
    Vec2 ScreenToCanvas(Vec2 screen) const;
    Vec2 CanvasToScreen(Vec2 canvas) const;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0; ///< bottom-left corner and size
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

/// A UI rectangle, laid out in its parent rectangle (the nearest ancestor with a RectTransform, or
/// the canvas). All values are canvas units, y up:
/// - anchorMin / anchorMax: corners of the anchor area as fractions (0..1) of the parent rectangle;
///   equal anchors pin the rectangle to one point, different anchors stretch it with the parent;
/// - pivot: the rectangle's own reference point as a fraction of its size ((0, 0) bottom-left);
/// - anchoredPosition: where the pivot sits, measured from the pivot's place inside the anchor area;
/// - sizeDelta: the size beyond the anchor area (the plain size when the anchors are equal).
/// The object carrying the Canvas always covers the whole canvas, whatever its own RectTransform says.
class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};
    static void Describe(TypeInfo<RectTransform>& t);

    /// The rectangle in canvas units, computed now through the parent chain (the values may change
    /// at any time, so nothing is cached). An empty rectangle at the origin when no canvas is above.
    Rect CanvasRect() const;
    /// Width and height in canvas units.
    Vec2 Size() const;
    /// The pivot's position in canvas units.
    Vec2 PivotCanvasPoint() const;
    /// Converts a screen point (pixels, top-left origin, y down) into a point relative to this
    /// rectangle's pivot, in canvas units, y up. `camera` is the camera of the press, null for the
    /// overlay canvas (the only kind there is: it is not used). Succeeds also outside the rectangle
    /// (there is no containment test); fails, leaving `local` alone, only when there is no canvas
    /// on this object or above it.
    bool ScreenPointToLocalPoint(Vec2 screen, const Camera* camera, Vec2& local) const;
    /// The canvas on this object or the nearest ancestor, or null.
    Canvas* GetCanvas() const;

private:
    struct Layout {
        Rect rect;
        Vec2 pivotPoint;
    };
    Layout ComputeLayout() const;
};

enum class FillMethod { None = 0, Horizontal = 1 };
template <>
struct EnumNames<FillMethod> {
    static constexpr std::pair<FillMethod, const char*> values[] = {{FillMethod::None, "None"},
                                                                    {FillMethod::Horizontal, "Horizontal"}};
};

class Image final : public Component {
public:
    Asset<Sprite> sprite;
    Color color{1, 1, 1, 1};
    FillMethod fillMethod = FillMethod::None;
    bool raycastTarget = true; ///< takes pointer presses
    static void Describe(TypeInfo<Image>& t);

    /// The fill, 0 (empty) to 1 (full), of a filled image (fillMethod Horizontal: filled from the
    /// left). Always in 0..1, also when content or a script wrote something else.
    float FillAmount() const;
    /// Sets the fill; held to 0..1, and a NaN fill counts as 0. Seen by the renderer the same frame.
    void SetFillAmount(float f);

private:
    float fillAmount_ = 1;
};

enum class TextAlign { Left = 0, Center = 1, Right = 2 };
template <>
struct EnumNames<TextAlign> {
    static constexpr std::pair<TextAlign, const char*> values[] = {
        {TextAlign::Left, "Left"}, {TextAlign::Center, "Center"}, {TextAlign::Right, "Right"}};
};

class Text final : public Component {
public:
    std::string text;
    int fontSize = 28; ///< canvas units
    Color color{1, 1, 1, 1};
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
    static void Describe(TypeInfo<Text>& t);

    /// Replaces the label's text. Writing the same text again is not a change.
    void SetText(std::string s);
    /// Replaces the label's text with `phrase` in English, and keeps the phrase to draw it in the
    /// player's language (the text a format and its parts make, not the English text translated).
    void SetPhrase(const Phrase& phrase);
    /// SetPhrase of `format` and its `parts` (each drawn translated when a catalogue has it; a
    /// number never is), cheap when the text stays the same.
    void SetFormat(std::string_view format, std::initializer_list<std::string_view> parts);
    /// The text as drawn: `text` in the player's language, through the phrase it was set with as
    /// long as nothing has written another text since.
    std::string Shown() const;
    /// Counts the real changes of `text` (through SetText, or written directly by content or a
    /// script, noticed when this is read), so the renderer rasterises the label again only when the
    /// number moves.
    uint32_t Version() const;

private:
    mutable std::string seen_; // the text Version last counted
    Phrase phrase_;            // how `phraseText_` was made
    std::string phraseText_;
    mutable uint32_t version_ = 0;
};

/// Fades a piece of the UI as a whole: `alpha` (0 invisible .. 1 as drawn) multiplies the alpha of
/// every Image and Text on its object and its descendants when the renderer draws them; nested
/// groups multiply. Drawing only: presses still reach the images under it.
class CanvasGroup final : public Component {
public:
    float alpha = 1;
    static void Describe(TypeInfo<CanvasGroup>& t);
};

/// One bound call of a button: an operation of a component, with an optional string argument.
struct ButtonCall {
    CompRef<Component> target;
    std::string operation;
    std::optional<std::string> argument;
    static void Describe(TypeInfo<ButtonCall>& t);
};

/// A button on an image: a press on it and a release over it (the UI system routes both) calls its
/// bound operations in order. A button that is not interactable still takes the press (it is not
/// clicked through) but neither shows pressed nor calls anything.
class Button final : public Component {
public:
    std::vector<ButtonCall> onClick;
    bool interactable = true;
    /// An input action ("pause", "item1"; content/settings.json binds keys to them) that clicks the
    /// button while it is shown; "" for none.
    std::string action;
    static void Describe(TypeInfo<Button>& t);

    /// Runs the bound calls now, in order, when interactable (the UI system calls it on a release
    /// over the button; scripts may call it). A call that fails is logged with the button's path.
    void Click();
    /// True from a press on the button until that pointer's release, wherever the pointer goes.
    bool Pressed() const { return pressed_; }

private:
    friend class UiSystem;
    void OnLoadStep() override;
    bool pressed_ = false;
};

/// Makes the buttons of its object and its descendants reachable without a pointer: the actions
/// "ui-up", "ui-down", "ui-left" and "ui-right" (the d-pad, the left stick, the arrow keys) move a
/// visible focus among the shown buttons of every active group, and "ui-press" clicks the focused
/// one (UiSystem::DispatchNavigation).
class FocusGroup final : public Component {
public:
    Color color{1, 0.82f, 0.4f, 1}; ///< the outline drawn around the focused button
    float width = 4;                ///< its thickness, canvas units
    /// Whether the focus may start here when nothing has it yet (a screen's own buttons); off for
    /// a corner button shown over every screen (the menu's mute).
    bool startsFocus = true;
    static void Describe(TypeInfo<FocusGroup>& t);

private:
    // Known to the UI system from its first activation, so the focus looks only below the groups.
    void OnActivation(bool active) override;
    void OnRemoved() override;
};

/// What a pointer handler is told.
struct PointerEvent {
    Vec2 position;                  ///< screen pixels, top-left origin, y down
    const Camera* camera = nullptr; ///< camera of the press; null for the overlay canvas
    int button = 0;                 ///< 0 (the left mouse button, or a touch)
    int pointerId = 0;              ///< 0 the mouse, 1 and up a touch point (see Input)
};

/// Implemented by components that take raw pointer events (the on-screen sticks). A press goes to
/// the topmost raycast-target Image under the pointer; the first object from the image's own up
/// through its ancestors that carries a handler or a Button takes it, and the same object then gets
/// that pointer's drags and its release, wherever the pointer goes. All three are called during the
/// frame's "pointer events and button presses" phase (after the physics steps, before the frame
/// ticks), in the order the events came, and only on handlers that are enabled on an active object
/// and have had their first tick.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    /// The pointer went down over this handler's image (or a child image without a handler).
    virtual void OnPointerDown(const PointerEvent& e) = 0;
    /// The pointer that pressed this handler moved (once per frame at most, with the last position).
    virtual void OnDrag(const PointerEvent& e) = 0;
    /// The pointer that pressed this handler went up, wherever it is.
    virtual void OnPointerUp(const PointerEvent& e) = 0;
};

/// Registers Canvas, RectTransform, Image, Text, CanvasGroup, Button and FocusGroup.
void RegisterUiTypes(TypeRegistry& types);

} // namespace ew
