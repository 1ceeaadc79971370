/*
 * Lays out and describes the UI components, converting between screen pixels and canvas units. A
 * Canvas derives its scale and offset from the world's screen size on each call, and a
 * RectTransform walks up its ancestors to place its rectangle in canvas units, so neither caches a
 * result. Text pairs its English string with the phrase it came from and a version number that
 * rises on change. Button resolves its calls by operation name through reflection, while buttons
 * and focus groups announce themselves to the world's Ui.
 */
#include "engine/ui/UiComponents.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "ui/Ui.h"

#include <algorithm>
#include <cmath>

namespace ew {

void Canvas::Describe(TypeInfo<Canvas>& t) {
    t.Field("referenceResolution", &Canvas::referenceResolution)
        .Range(1, 16384)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("scaleMode", &Canvas::scaleMode);
}

// Takes the smaller of the two ratios so the whole reference area fits: 1920x1080 on a 2560x1080
// screen gives min(1.33, 1) = 1. A reference side of zero or less yields 1 instead of a division
// by zero.
float Canvas::ScaleFactor() const {
    Vec2 s = world().screenSize;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    return std::min(s.x / referenceResolution.x, s.y / referenceResolution.y);
}

Vec2 Canvas::Size() const {
    float k = ScaleFactor();
    // Testing !(k > 0) also catches NaN, so the divisions below never see an unusable scale.
    if (scaleMode != CanvasScale::Expand || !(k > 0)) return referenceResolution;
    Vec2 s = world().screenSize;
    return {std::max(referenceResolution.x, s.x / k), std::max(referenceResolution.y, s.y / k)};
}

// Centres the canvas on the screen. With a 1920 wide canvas at scale 1 on 2560 pixels, each side
// gets 320; when Expand fills the screen the offset is about zero.
Vec2 Canvas::ScreenOffset() const {
    Vec2 s = world().screenSize;
    float k = ScaleFactor();
    Vec2 size = Size();
    return {(s.x - size.x * k) * 0.5f, (s.y - size.y * k) * 0.5f};
}

Vec2 Canvas::ScreenToCanvas(Vec2 screen) const {
    Vec2 s = world().screenSize;
    float k = ScaleFactor();
    Vec2 o = ScreenOffset();
    if (k <= 0) return {};
    // Screen y is measured from the opposite edge to canvas y, hence the flip; CanvasToScreen must
    // mirror this exactly to stay its inverse.
    return {(screen.x - o.x) / k, (s.y - screen.y - o.y) / k};
}

Vec2 Canvas::CanvasToScreen(Vec2 canvas) const {
    Vec2 s = world().screenSize;
    float k = ScaleFactor();
    Vec2 o = ScreenOffset();
    return {canvas.x * k + o.x, s.y - (canvas.y * k + o.y)};
}

void RectTransform::Describe(TypeInfo<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

Canvas* RectTransform::GetCanvas() const { return gameObject().GetComponentInParent<Canvas>(); }

RectTransform::Layout RectTransform::ComputeLayout() const {
    // The parent rectangle: the whole canvas for the canvas's own object, else the nearest ancestor
    // with a rectangle (plain objects in between are skipped), else the canvas above.
    Rect parent;
    // On the canvas's own object only the pivot counts; anchors, anchoredPosition and sizeDelta
    // are ignored.
    if (const Canvas* own = gameObject().GetComponent<Canvas>()) {
        Vec2 size = own->Size();
        Rect whole{0, 0, size.x, size.y};
        return {whole, {whole.width * pivot.x, whole.height * pivot.y}};
    }
    bool found = false;
    for (GameObject* p = gameObject().Parent(); p && !found; p = p->Parent()) {
        if (const Canvas* c = p->GetComponent<Canvas>()) {
            Vec2 size = c->Size();
            parent = {0, 0, size.x, size.y};
            found = true;
        } else if (const RectTransform* pr = p->GetComponent<RectTransform>()) {
            // Recurses through the ancestor's own layout, so the parent rectangle is already in
            // canvas units and its x and y must be added below.
            parent = pr->CanvasRect();
            found = true;
        }
    }
    float ax0 = parent.x + parent.width * anchorMin.x, ay0 = parent.y + parent.height * anchorMin.y;
    float ax1 = parent.x + parent.width * anchorMax.x, ay1 = parent.y + parent.height * anchorMax.y;
    // sizeDelta is added to the anchor span. In an 800 wide parent at x 0, anchors 0 and 1 with
    // sizeDelta -20 give w = 780; with pivot 0.5 and no offset the pivot is at 400 and the left
    // edge at 10. Equal anchors make sizeDelta the size itself.
    float w = (ax1 - ax0) + sizeDelta.x, h = (ay1 - ay0) + sizeDelta.y;
    // The pivot sits at its own place inside the anchor area, moved by the anchored position.
    Vec2 pv{ax0 + (ax1 - ax0) * pivot.x + anchoredPosition.x,
            ay0 + (ay1 - ay0) * pivot.y + anchoredPosition.y};
    return {{pv.x - w * pivot.x, pv.y - h * pivot.y, w, h}, pv};
}

Rect RectTransform::CanvasRect() const { return ComputeLayout().rect; }

Vec2 RectTransform::PivotCanvasPoint() const { return ComputeLayout().pivotPoint; }

Vec2 RectTransform::Size() const {
    Rect r = CanvasRect();
    return {r.width, r.height};
}

// The result is relative to the pivot, not to a corner. Without a canvas above, local is left
// untouched.
bool RectTransform::ScreenPointToLocalPoint(Vec2 screen, const Camera*, Vec2& local) const {
    Canvas* c = GetCanvas();
    if (!c) return false;
    local = c->ScreenToCanvas(screen) - PivotCanvasPoint();
    return true;
}

void Image::Describe(TypeInfo<Image>& t) {
    t.Field("sprite", &Image::sprite)
        .Field("color", &Image::color)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillAmount", &Image::fillAmount_)
        .Field("raycastTarget", &Image::raycastTarget);
}

namespace {
// NaN needs its own test because std::clamp would pass it through.
float ClampFill(float f) { return std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f); }
} // namespace

// Clamps on reading too, since the described field can be filled without SetFillAmount.
float Image::FillAmount() const { return ClampFill(fillAmount_); }

void Image::SetFillAmount(float f) { fillAmount_ = ClampFill(f); }

void Text::Describe(TypeInfo<Text>& t) {
    t.Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Range(1, 512)
        .Field("color", &Text::color)
        .Field("alignment", &Text::alignment)
        .Field("bold", &Text::bold);
}

// Version is called at once so that this change is counted even if the text returns to its old
// value before anyone asks.
void Text::SetText(std::string s) {
    if (s == text) return;
    text = std::move(s);
    (void)Version();
}

void Text::SetPhrase(const Phrase& phrase) {
    std::string s = Compose(phrase);
    if (s == text && phrase == phrase_) return;
    phrase_ = phrase;
    phraseText_ = s;
    text = std::move(s);
    ++version_; // the same English text may come from another phrase: drawn anew all the same
    // Keeps Version from counting the same change a second time.
    seen_ = text;
}

void Text::SetFormat(std::string_view format, std::initializer_list<std::string_view> parts) {
    static std::string english; // keeps its capacity from frame to frame
    ComposeInto(english, format, parts);
    // The phraseText_ test makes sure the stored phrase still belongs to the text; equal English
    // alone could have come from a plain SetText.
    if (english == text && phraseText_ == text && phrase_.text == format) return;
    // In place, so that a count rising on the HUD reuses the phrase's storage rather than allocating.
    phrase_.text.assign(format);
    phrase_.name.clear();
    phrase_.args.resize(parts.size());
    size_t i = 0;
    for (std::string_view part : parts) {
        Phrase& arg = phrase_.args[i++];
        arg.text.assign(part);
        arg.args.clear();
        arg.name.clear();
    }
    phraseText_.assign(english);
    text.assign(english);
    ++version_;
    seen_.assign(text);
}

// The phrase is used only while text still equals the English composed from it. Once text is
// changed otherwise, the stale phrase is passed over and the plain text is looked up.
std::string Text::Shown() const {
    return !phrase_.text.empty() && phraseText_ == text ? Translate(phrase_) : TranslateText(text);
}

// Catches writes made directly to the text field by comparing with the last seen copy, which is
// why a const getter updates seen_ and version_.
uint32_t Text::Version() const {
    if (text != seen_) {
        seen_ = text;
        ++version_;
    }
    return version_;
}

void CanvasGroup::Describe(TypeInfo<CanvasGroup>& t) { t.Field("alpha", &CanvasGroup::alpha).Range(0, 1); }

void ButtonCall::Describe(TypeInfo<ButtonCall>& t) {
    t.Field("target", &ButtonCall::target)
        .Field("operation", &ButtonCall::operation)
        .Field("argument", &ButtonCall::argument);
}

void Button::Describe(TypeInfo<Button>& t) {
    t.Field("onClick", &Button::onClick)
        .Field("interactable", &Button::interactable)
        .Field("action", &Button::action)
        .Operation("Click", &Button::Click);
}

void Button::OnLoadStep() {
    world().Ui().KnowAction(action);
    // A call that can never work is a content error; report it when the button loads, not when the
    // player first presses it.
    for (const ButtonCall& call : onClick) {
        Component* c = call.target.Get();
        if (!c || !c->Type()) continue;
        const OperationInfo* op = c->Type()->FindOperation(call.operation);
        // A missing argument is accepted when argKind is empty or "string"; other kinds are
        // reported.
        if (!op)
            log::Error("button " + gameObject().Path() + ": " + c->Type()->name + " has no operation \"" +
                       call.operation + "\"");
        else if (!call.argument && op->argKind != "" && op->argKind != "string")
            log::Error("button " + gameObject().Path() + ": " + c->Type()->name + "." + call.operation +
                       " needs an argument (" + op->argKind + ")");
    }
}

void Button::Click() {
    if (!interactable) return;
    // Copy: a call may load a scene or destroy this button.
    std::vector<ButtonCall> calls = onClick;
    // Taken before the calls run, because the error message may be needed after this button is
    // gone.
    std::string path = gameObject().Path();
    for (const ButtonCall& call : calls) {
        // Resolved anew on each pass, as an earlier call may have removed this target. A failing
        // call is logged and the rest still run.
        Component* c = call.target.Get();
        if (!c || !c->Type()) continue;
        const OperationInfo* op = c->Type()->FindOperation(call.operation);
        std::string error;
        if (op && !op->call(c, call.argument, error))
            log::Error("button " + path + ": " + call.operation + ": " + error);
    }
}

void FocusGroup::Describe(TypeInfo<FocusGroup>& t) {
    t.Field("color", &FocusGroup::color)
        .Field("width", &FocusGroup::width)
        .Field("startsFocus", &FocusGroup::startsFocus);
}

// Deactivation does not withdraw the group; only OnRemoved does.
void FocusGroup::OnActivation(bool active) {
    if (active && gameObject().GetScene().Live()) world().Ui().Know(*this);
}

void FocusGroup::OnRemoved() {
    if (gameObject().GetScene().Live()) world().Ui().Forget(*this);
}

// These names identify the types in the registry. ButtonCall is not added, being described only as
// an element of a button's onClick list.
void RegisterUiTypes(TypeRegistry& types) {
    types.Add<Canvas>("Canvas");
    types.Add<RectTransform>("RectTransform");
    types.Add<Image>("Image");
    types.Add<Text>("Text");
    types.Add<CanvasGroup>("CanvasGroup");
    types.Add<Button>("Button");
    types.Add<FocusGroup>("FocusGroup");
}

} // namespace ew
