// Routing of pointer press, drag and release to UI images, and buttons.
//
// The scenes use a 1280 x 720 canvas on a screen of the same size, so a canvas point (x, y) is the
// screen point (x, 720 - y).

#include "engine/core/Reflection.h"
#include "engine/ui/Input.h"
#include "engine/ui/UiComponents.h"
#include "support/engine/Harness.h"
#include "ui/Ui.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using test::TestWorld;

namespace {

// Feeds pointer, touch and key input to small scenes loaded from JSON text and checks which
// components hear it. The components append a line to one shared journal when they are called, and
// the tests compare that journal with the lines they expect, so order and repeats count as well as
// content. The journal is static and outlives a test, so a test that reads it first runs one frame
// and then clears it. Input goes to the world's input object, and a frame is run afterwards so
// that the UI acts on it before the checks.
std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

// The position is in screen pixels, cut toward zero to whole numbers so that the text compares
// exactly. A press at canvas (150, 150) reads "150,570".
std::string At(const ew::PointerEvent& e) {
    return std::to_string(static_cast<int>(e.position.x)) + "," +
           std::to_string(static_cast<int>(e.position.y));
}

/// Writes every pointer event it hears into the journal.
class Handler final : public ew::Component, public ew::PointerHandler {
public:
    std::string label;
    // The name given here is the key that Handled() writes into the scene text, so the two must
    // change together.
    static void Describe(ew::TypeInfo<Handler>& t) { t.Field("label", &Handler::label); }
    void OnPointerDown(const ew::PointerEvent& e) override { Journal().push_back(label + ":down " + At(e)); }
    void OnDrag(const ew::PointerEvent& e) override { Journal().push_back(label + ":drag " + At(e)); }
    void OnPointerUp(const ew::PointerEvent& e) override { Journal().push_back(label + ":up " + At(e)); }
};

/// The target of button calls.
class Receiver final : public ew::Component {
public:
    // These names are what the "operation" entries of the onClick lists refer to. Say and Show
    // take the entry's "argument" as their string, while Poke is bound without one.
    static void Describe(ew::TypeInfo<Receiver>& t) {
        t.Operation("Say", &Receiver::Say)
            .Operation("Poke", &Receiver::Poke)
            .Operation("Show", &Receiver::Show);
    }
    void Say(std::string s) { Journal().push_back("say " + s); }
    void Poke() { Journal().push_back("poke"); }
    // The path must name an object in the scene, because the result is used at once.
    // ActionKeysClickTheButtonsShown passes /UI/B while B is still inactive, so the lookup has to
    // find inactive objects too.
    void Show(std::string path) { scene().FindPath(path)->SetActive(true); }
};

// Handed to each TestWorld in these tests. The names must equal the "type" strings in the scene
// texts.
void Register(ew::TypeRegistry& t) {
    t.Add<Handler>("Handler");
    t.Add<Receiver>("Receiver");
}

// Canvas y grows upward and screen y downward. There is no scale or bar offset here, so the result
// is right only at the screen size given at the top.
ew::Vec2 Screen(float cx, float cy) { return {cx, 720 - cy}; }

// A rectangle pinned by its bottom-left corner to the canvas's bottom-left: x, y, size in canvas units.
std::string Box(int x, int y, int w, int h) {
    // With both anchors and the pivot at zero, anchoredPosition is the rectangle's own bottom-left
    // corner. Box(250, 100, 200, 200) therefore covers x 250 to 450 and y 100 to 300, which is how
    // the overlaps in the scenes can be read off.
    return R"({"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
               "anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [)" + std::to_string(w) + ", " +
           std::to_string(h) + "]}";
}

// The label is pasted in without escaping, so it must not contain quotes or backslashes.
std::string Handled(const std::string& label) {
    return R"({"type": "Handler", "label": ")" + label + R"("})";
}

// Overlay is listed first but sorts above UI. In UI: Right overlaps Left (later sibling on top); Knob
// is a child of Left with no handler; Hidden is inactive; Ghost ignores the pointer and Off is a
// disabled image, both over Below; Panel is a plain image over Under; Beneath lies under Overlay's Top.
const std::string kScene =
    R"({"version": 1, "objects": [
  {"name": "Overlay", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [
    {"name": "Top", "components": [)" +
    Box(1000, 100, 200, 200) + R"(, {"type": "Image"}, )" + Handled("top") + R"(]}]},
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Left", "components": [)" +
    Box(100, 100, 200, 200) + R"(, {"type": "Image"}, )" + Handled("left") + R"(], "children": [
      {"name": "Knob", "components": [{"type": "RectTransform", "sizeDelta": [50, 50]}, {"type": "Image"}]}]},
    {"name": "Right", "components": [)" +
    Box(250, 100, 200, 200) + R"(, {"type": "Image"}, )" + Handled("right") + R"(]},
    {"name": "Hidden", "active": false, "components": [)" +
    Box(400, 100, 200, 200) + R"(, {"type": "Image"}, )" + Handled("hidden") + R"(]},
    {"name": "Below", "components": [)" +
    Box(100, 400, 200, 200) + R"(, {"type": "Image"}, )" + Handled("below") + R"(]},
    {"name": "Ghost", "components": [)" +
    Box(100, 400, 200, 200) + R"(, {"type": "Image", "raycastTarget": false}, )" + Handled("ghost") + R"(]},
    {"name": "Off", "components": [)" +
    Box(100, 400, 200, 200) + R"(, {"type": "Image", "enabled": false}, )" + Handled("off") + R"(]},
    {"name": "Under", "components": [)" +
    Box(700, 100, 200, 200) + R"(, {"type": "Image"}, )" + Handled("under") + R"(]},
    {"name": "Panel", "components": [)" +
    Box(700, 100, 200, 200) + R"(, {"type": "Image"}]},
    {"name": "Beneath", "components": [)" +
    Box(1000, 100, 200, 200) + R"(, {"type": "Image"}, )" + Handled("beneath") + R"(]}
  ]}]})";

// Each test gets a freshly loaded kScene, so objects that one test shows or hides are back in
// their authored state for the next.
class Pointer : public ::testing::Test {
protected:
    Pointer() : w(kScene, Register) {}
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests can look up
        // objects without checking the load again.
        ASSERT_TRUE(w.Loaded());
        w.Frame(); // first ticks: handlers hear events from then on
        Journal().clear();
    }
    ew::Input& In() { return w.W().GetInput(); }
    void Move(float cx, float cy) { In().PointerMove(Screen(cx, cy)); }
    // The move comes first because PointerDown carries no position: the press lands wherever the
    // pointer was last put.
    void Press(float cx, float cy) {
        Move(cx, cy);
        In().PointerDown(0);
        w.Frame();
    }
    // Releases at the pointer's last position. To release elsewhere, call Move first; both are
    // then handled in the same frame, the drag before the release.
    void Release() {
        In().PointerUp(0);
        w.Frame();
    }
    TestWorld w;
};

struct HitCase {
    const char* where;
    float x, y;        // canvas units
    const char* taker; // "" when the press goes nowhere
};

// GoogleTest finds this overload by the argument's type and uses it to name the case in failure
// messages, where it would otherwise dump the struct's bytes.
void PrintTo(const HitCase& c, std::ostream* os) { *os << c.where << " (" << c.x << ", " << c.y << ")"; }

class TopmostPress : public Pointer, public ::testing::WithParamInterface<HitCase> {};

TEST_P(TopmostPress, GoesToTheTopmostImageThatTakesIt) {
    const HitCase& c = GetParam();
    Press(c.x, c.y);
    std::vector<std::string> expected;
    // Builds the same text as At() from the canvas point: (275, 150) becomes "275,570".
    ew::Vec2 s = Screen(c.x, c.y);
    std::string at = std::to_string(static_cast<int>(s.x)) + "," + std::to_string(static_cast<int>(s.y));
    if (*c.taker) expected.push_back(std::string(c.taker) + ":down " + at);
    EXPECT_EQ(Journal(), expected);
    Release();
    // The list is extended, not started again, so the second comparison also shows that the press
    // was heard once and that the release went to the same handler.
    if (*c.taker) expected.push_back(std::string(c.taker) + ":up " + at);
    EXPECT_EQ(Journal(), expected);
}

// The points follow from the boxes in kScene. At x 275 both Left (100 to 300) and Right (250 to
// 450) are hit; at 425 Right lies under the inactive Hidden (400 to 600); at 500 only Hidden is
// there. A press on Knob climbs to the handler of its parent Left, but Panel has no handler on
// itself or above it, and its sibling Under gets nothing.
INSTANTIATE_TEST_SUITE_P(Cases, TopmostPress,
                         ::testing::Values(HitCase{"alone", 150, 150, "left"},
                                           HitCase{"later sibling on top", 275, 150, "right"},
                                           HitCase{"child image without a handler", 200, 200, "left"},
                                           HitCase{"hidden image over another", 425, 150, "right"},
                                           HitCase{"hidden image only", 500, 150, ""},
                                           HitCase{"not a raycast target, disabled image", 200, 500, "below"},
                                           HitCase{"plain image blocks what is under it", 800, 200, ""},
                                           HitCase{"higher sorting order listed first", 1100, 200, "top"},
                                           HitCase{"nothing", 640, 650, ""},
                                           HitCase{"edge counts as inside", 100, 100, "left"}),
                         [](const auto& c) {
                             // GoogleTest accepts only letters, digits and underscores in a case
                             // name, and names must be unique within the suite. "later sibling on
                             // top" becomes "later_sibling_on_top", so two descriptions must not
                             // differ in punctuation alone.
                             std::string n = c.param.where;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST_F(Pointer, PressTargetKeepsDragAndReleaseWhereverThePointerGoes) {
    Press(150, 150);
    Move(350, 150); // over Right
    w.Frame();
    w.Frame();      // no move, no drag
    // Screen y is 720 - 900 = -180: positions outside the screen are passed on as they are, not
    // clamped.
    Move(-50, 900); // off the canvas
    w.Frame();
    Move(350, 150);
    Release();
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"left:down 150,570", "left:drag 350,570", "left:drag -50,-180",
                                        "left:drag 350,570", "left:up 350,570"}));
    // Released: moving and pressing elsewhere now reaches the image under the pointer.
    Journal().clear();
    // This point is over Left, the former target. Without a button held, a move writes nothing.
    Move(160, 160);
    w.Frame();
    EXPECT_TRUE(Journal().empty());
    Press(350, 150);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"right:down 350,570"}));
    // The button is still down here, so the press target is still set.
    EXPECT_EQ(w.W().Ui().PressTarget(), w.Obj("/UI/Right"));
}

// All six inputs wait for a single frame, yet each line carries the position at its own moment,
// not the final one. The first and last moves happen with no button down and write nothing
// themselves; the last one only sets where the second press lands, at 360.
TEST_F(Pointer, EventsOfOneFrameArriveInOrder) {
    Move(150, 150);
    In().PointerDown(0);
    Move(350, 150);
    In().PointerUp(0);
    Move(360, 150);
    In().PointerDown(0);
    w.Frame();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"left:down 150,570", "left:drag 350,570",
                                                   "left:up 350,570", "right:down 360,570"}));
}

// The ids 11 and 22 tell the fingers apart, and each touch call brings its own position. Finger 11
// lifts where it went down, so Left hears no drag. Finger 22 ends over Left, but its drag and
// release still go to Right, where it was pressed.
TEST_F(Pointer, TwoTouchesEachKeepTheirOwnTarget) {
    In().TouchDown(11, Screen(150, 150));
    In().TouchDown(22, Screen(350, 150));
    w.Frame();
    In().TouchMove(22, Screen(150, 150)); // the second finger crosses over Left
    In().TouchUp(11, Screen(150, 150));
    w.Frame();
    In().TouchUp(22, Screen(150, 150));
    w.Frame();
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"left:down 150,570", "right:down 350,570", "right:drag 150,570",
                                        "left:up 150,570", "right:up 150,570"}));
}

TEST_F(Pointer, ShowingAndHidingAnImageChangesWhatIsHit) {
    w.Obj("/UI/Hidden")->SetActive(true);
    // Hidden's handler needs a first tick before it can hear events, so this frame must come
    // before the press.
    w.Frame();
    Press(500, 150);
    Release();
    w.Obj("/UI/Right")->SetActive(false);
    w.Obj("/UI/Hidden")->SetActive(false);
    // At x 425 only Right and Hidden have boxes, and both are now inactive, so the journal keeps
    // just the two lines of the earlier press.
    Press(425, 150);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"hidden:down 500,570", "hidden:up 500,570"}));
}

TEST_F(Pointer, OnlyTheLeftButtonWorksTheUi) {
    // The point is the one where a press with button 0 reaches Left in the other tests, so only
    // the button index differs.
    Move(150, 150);
    In().PointerDown(1);
    In().PointerUp(1);
    w.Frame();
    EXPECT_TRUE(Journal().empty());
}

// ---------------------------------------------------------------- buttons

const std::string kButtons = R"({"version": 1, "objects": [
  {"name": "Receiver", "components": [{"type": "Receiver"}]},
  {"name": "UI", "components": [{"type": "Canvas"}], "children": [
    {"name": "Shop", "components": [)" +
                             Box(100, 100, 200, 100) + R"(, {"type": "Image"},
      {"type": "Button", "onClick": [
        {"target": "/Receiver#Receiver", "operation": "Say", "argument": "Shop"},
        {"target": "/Receiver#Receiver", "operation": "Poke"}]}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]},
    {"name": "Locked", "components": [)" +
                             Box(500, 100, 200, 100) + R"(, {"type": "Image"},
      {"type": "Button", "interactable": false, "onClick": [{"target": "/Receiver#Receiver", "operation": "Poke"}]}]}
  ]}]})";

struct ClickCase {
    // Used directly as the GoogleTest case name, so it may hold only letters, digits and
    // underscores and must be unique.
    const char* name;
    ew::Vec2 press, release; // canvas units
    bool pressed;            // the button shows pressed while held
    bool clicked;
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

// Cases made from this class are listed as Cases/ButtonClick. The plain TEST cases below share the
// word ButtonClick but do not use this class.
class ButtonClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ButtonClick, ClicksOnReleaseOverItself) {
    const ClickCase& c = GetParam();
    TestWorld w(kButtons, Register);
    ASSERT_TRUE(w.Loaded());
    // A binding that cannot be resolved is written to the log on load, so an empty log shows that
    // the targets and operations in kButtons were found.
    EXPECT_EQ(w.Log().Lines().size(), 0u);
    w.Frame();
    Journal().clear();
    ew::Input& in = w.W().GetInput();
    // Shop is the button watched in each case. NotInteractable presses Locked instead, so there
    // the pressed value speaks of Shop, and the empty journal shows that Locked's Poke did not
    // run.
    ew::Button* shop = w.Get<ew::Button>("/UI/Shop");

    in.PointerMove(Screen(c.press.x, c.press.y));
    in.PointerDown(0);
    w.Frame();
    in.PointerMove(Screen(c.release.x, c.release.y));
    // The move gets a frame of its own, so the pressed state is read after the pointer has arrived
    // at the release point with the button still held.
    w.Frame();
    EXPECT_EQ(shop->Pressed(), c.pressed); // also after leaving the button
    EXPECT_TRUE(Journal().empty());        // nothing runs on the press
    in.PointerUp(0);
    w.Frame();
    EXPECT_FALSE(shop->Pressed());
    // Both bindings run on one click, in the order in which onClick lists them.
    const std::vector<std::string> clicked{"say Shop", "poke"};
    EXPECT_EQ(Journal(), c.clicked ? clicked : std::vector<std::string>{});
}

// Shop covers x 100 to 300 and y 100 to 200, so (290, 190) is still inside it. (400, 150) falls in
// the gap before Locked, which starts at x 500. In OnTheLabelChild the press hits the Label image,
// and the click still belongs to its parent Shop.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClick,
    ::testing::Values(ClickCase{"PressAndReleaseOver", {150, 150}, {290, 190}, true, true},
                      ClickCase{"OnTheLabelChild", {200, 150}, {200, 150}, true, true},
                      ClickCase{"ReleasedElsewhere", {150, 150}, {400, 150}, true, false},
                      ClickCase{"PressedElsewhere", {400, 150}, {150, 150}, false, false},
                      ClickCase{"NotInteractable", {600, 150}, {600, 150}, false, false}),
    [](const auto& c) { return std::string(c.param.name); });

// The whole trip happens within one frame. Passing over (900, 600), outside the button, does not
// cancel the click, because the pointer is back over Shop at the release.
TEST(ButtonClick, LeavingAndComingBackStillClicks) {
    TestWorld w(kButtons, Register);
    w.Frame();
    Journal().clear();
    ew::Input& in = w.W().GetInput();
    in.PointerMove(Screen(150, 150));
    in.PointerDown(0);
    in.PointerMove(Screen(900, 600));
    in.PointerMove(Screen(160, 160));
    in.PointerUp(0);
    w.Frame();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"say Shop", "poke"}));
}

// No frame is run: the message is there as soon as the world is built. It gives the button's path,
// the target component and the operation, which is none of the three that Receiver describes.
TEST(ButtonClick, BadBindingsAreReportedWhenTheButtonLoads) {
    TestWorld w(R"({"version": 1, "objects": [
      {"name": "Receiver", "components": [{"type": "Receiver"}]},
      {"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "B", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "Button", "onClick": [{"target": "/Receiver#Receiver", "operation": "Shout"}]}]}]}]})",
                Register);
    EXPECT_TRUE(w.Log().Contains("button /UI/B: Receiver has no operation \"Shout\""));
}

// A press that a button takes is the button's: the game's reading of the mouse never sees it, also
// on a button that is not interactable; a press on nothing is the game's.
TEST(ButtonClick, APressTheUiTakesNeverReachesTheGame) {
    TestWorld w(kButtons, Register);
    w.Frame();
    ew::Input& in = w.W().GetInput();
    // The first point is on Shop, the second on Locked.
    for (ew::Vec2 at : {ew::Vec2{150, 150}, ew::Vec2{600, 150}}) {
        in.PointerMove(Screen(at.x, at.y));
        in.PointerDown(0);
        w.Frame();
        EXPECT_FALSE(in.MouseButtonDown(0));
        EXPECT_FALSE(in.MouseButton(0));
        // A second frame with the button still down checks that the press stays hidden for as long
        // as it is held, not just in the frame it began.
        w.Frame();
        EXPECT_FALSE(in.MouseButton(0)) << "held";
        in.PointerUp(0);
        w.Frame();
        EXPECT_FALSE(in.MouseButtonUp(0));
    }
    // (900, 500) is outside both buttons. The true readings that follow also show that the false
    // ones above come from the UI taking the press, not from input that never arrived.
    in.PointerMove(Screen(900, 500));
    in.PointerDown(0);
    w.Frame();
    EXPECT_TRUE(in.MouseButtonDown(0));
    EXPECT_TRUE(in.MouseButton(0));
}

// A key bound to an action clicks the interactable buttons shown with that action, once per press;
// a button that the click shows waits for the next press.
TEST(ButtonClick, ActionKeysClickTheButtonsShown) {
    TestWorld w(R"({"version": 1, "objects": [
      {"name": "Receiver", "components": [{"type": "Receiver"}]},
      {"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "A", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button", "action": "go",
          "onClick": [{"target": "/Receiver#Receiver", "operation": "Say", "argument": "A"},
                      {"target": "/Receiver#Receiver", "operation": "Show", "argument": "/UI/B"}]}]},
        {"name": "B", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "Button", "action": "go",
           "onClick": [{"target": "/Receiver#Receiver", "operation": "Say", "argument": "B"}]}]},
        {"name": "Locked", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "Button", "action": "go", "interactable": false,
           "onClick": [{"target": "/Receiver#Receiver", "operation": "Say", "argument": "Locked"}]}]}]}]})",
                Register);
    ASSERT_TRUE(w.Loaded());
    ew::Input& in = w.W().GetInput();
    // Two keys share the action, so either one starts a click. The binding says "Escape" and the
    // key event "escape": the case of the name does not matter.
    in.Bind("go", {"Escape", "p"});
    w.Frame();
    Journal().clear();
    in.KeyDown("escape");
    w.Frame();
    // A's click also shows B, which has the same action, but B does not run during this press.
    // Locked is shown throughout and stays silent because it is not interactable.
    EXPECT_EQ(Journal(), std::vector<std::string>{"say A"});
    w.Frame();
    EXPECT_EQ(Journal().size(), 1u) << "a held key clicks once";
    // Releasing the first key and pressing the other is a new press. A and B are both shown by
    // now, so it adds "say A" and "say B" to the one line already there.
    in.KeyUp("escape");
    in.KeyDown("p");
    w.Frame();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"say A", "say A", "say B"}));
}

} // namespace
