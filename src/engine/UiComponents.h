#pragma once
// User-interface widgets on a screen-space canvas: rectangles, images, text labels, buttons, and
// the pointer handlers (on-screen sticks) that the UI system routes press, drag and release to.
//
// Canvas units are the reference resolution's pixels (1280 x 720 by default), y up, with (0, 0) at
// the canvas's bottom-left; the canvas is fitted into the screen keeping its aspect (letterboxed).

#include "Assets.h"
#include "Object.h"
#include "Reflection.h"

#include <optional>
#include <string>

namespace ew {

class Camera;

/// The root of a screen-space overlay UI. Its children's RectTransforms lay out inside it.
class Canvas final : public Component {
public:
    Vec2 referenceResolution{1280, 720};
    int sortingOrder = 0;
    static void Describe(TypeInfo<Canvas>& t);

    /// Scale from canvas units to screen pixels, and the screen offset of the canvas's bottom-left.
    float ScaleFactor() const;
    Vec2 ScreenOffset() const;
    /// Screen pixels (top-left origin, y down) to canvas units (bottom-left origin, y up), and back.
    Vec2 ScreenToCanvas(Vec2 screen) const;
    Vec2 CanvasToScreen(Vec2 canvas) const;
};

struct Rect {
    float x = 0, y = 0, width = 0, height = 0; ///< bottom-left corner and size
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

/// A UI rectangle: anchors in its parent's rectangle (0..1), pivot (0..1 inside itself), size and
/// anchored position in canvas units.
class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};
    static void Describe(TypeInfo<RectTransform>& t);

    /// The rectangle in canvas units (follows the parent chain up to the canvas).
    Rect CanvasRect() const;
    Vec2 Size() const;
    /// Converts a screen point into a point relative to this rectangle's pivot, in canvas units.
    /// `camera` is the camera of the press, null for the overlay canvas. Succeeds also outside the
    /// rectangle; fails only when the point cannot be mapped (no canvas above this rectangle).
    bool ScreenPointToLocalPoint(Vec2 screen, const Camera* camera, Vec2& local) const;
    Canvas* GetCanvas() const;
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

    float FillAmount() const { return fillAmount_; }
    /// Held to 0..1; a NaN fill counts as 0.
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
    int fontSize = 28;  ///< canvas units
    Color color{1, 1, 1, 1};
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
    static void Describe(TypeInfo<Text>& t);

    /// Counts changes of `text` made through SetText, so the renderer rasterises only on change.
    void SetText(std::string s);
    uint32_t Version() const { return version_; }

private:
    uint32_t version_ = 0;
};

/// One bound call of a button: an operation of a component, with an optional string argument.
struct ButtonCall {
    CompRef<Component> target;
    std::string operation;
    std::optional<std::string> argument;
    static void Describe(TypeInfo<ButtonCall>& t);
};

/// A button: a press and release over its image calls its bound operations in order.
class Button final : public Component {
public:
    std::vector<ButtonCall> onClick;
    bool interactable = true;
    static void Describe(TypeInfo<Button>& t);

    /// Runs the bound calls now (the UI system calls it on release over the button).
    void Click();
    bool Pressed() const { return pressed_; }

private:
    friend class UiSystem;
    void OnLoadStep() override;
    bool pressed_ = false;
};

struct PointerEvent {
    Vec2 position;                 ///< screen pixels, top-left origin
    const Camera* camera = nullptr; ///< camera of the press; null for the overlay canvas
    int button = 0;
};

/// Implemented by components that take raw pointer events on their object's image (the on-screen
/// sticks). A press is routed to the topmost raycast-target Image under the pointer whose object
/// carries a handler; drag and release go to the handler that took the press.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent& e) = 0;
    virtual void OnDrag(const PointerEvent& e) = 0;
    virtual void OnPointerUp(const PointerEvent& e) = 0;
};

/// Registers Canvas, RectTransform, Image, Text and Button.
void RegisterUiTypes(TypeRegistry& types);

} // namespace ew
