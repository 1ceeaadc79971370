// Rectangles and the screen-to-local conversion, image fill, text change counting.

#include "engine/ui/UiComponents.h"
#include "support/engine/Harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

using test::TestWorld;

namespace {

// Panel: 400 x 200 with its bottom-left corner at canvas (100, 50). Pad fills Panel exactly (stretched
// anchors), so only its pivot decides where its local origin is. Loose sits under no canvas.
std::string Scene(float pivot) {
    std::string p = std::to_string(pivot);
    return R"({"version": 1, "objects": [
      {"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Panel", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
           "pivot": [0, 0], "anchoredPosition": [100, 50], "sizeDelta": [400, 200]}], "children": [
          {"name": "Pad", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
             "sizeDelta": [0, 0], "pivot": [)" +
           p + ", " + p + R"(]}, {"type": "Image"}]}]}]},
      {"name": "Loose", "components": [{"type": "RectTransform"}]}]})";
}

// A screen and where the 1280 x 720 canvas lands on it, worked out by hand: pixels per canvas unit,
// and the bars' width at the left and the bottom.
struct ScreenCase {
    const char* name;
    ew::Vec2 size;
    float scale;
    ew::Vec2 bars;
};

struct PivotCase {
    float pivot;
    ew::Vec2 canvasPoint;
    ew::Vec2 local;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const PivotCase& c, std::ostream* os) {
    *os << "pivot " << c.pivot << " at (" << c.canvasPoint.x << ", " << c.canvasPoint.y << ")";
}

class LocalPoint : public ::testing::TestWithParam<std::tuple<ScreenCase, PivotCase>> {};

TEST_P(LocalPoint, IsRelativeToThePivotAlsoOutsideTheRectangle) {
    const auto& [screen, c] = GetParam();
    TestWorld w(Scene(c.pivot));
    ASSERT_TRUE(w.Loaded());
    w.W().screenSize = screen.size;
    ew::Vec2 at{c.canvasPoint.x * screen.scale + screen.bars.x,
                screen.size.y - (c.canvasPoint.y * screen.scale + screen.bars.y)};
    ew::Vec2 local{999, 999};
    ASSERT_TRUE(w.Get<ew::RectTransform>("/UI/Panel/Pad")->ScreenPointToLocalPoint(at, nullptr, local));
    EXPECT_NEAR(local.x, c.local.x, 1e-3);
    EXPECT_NEAR(local.y, c.local.y, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LocalPoint,
    ::testing::Combine(::testing::Values(ScreenCase{"Reference", {1280, 720}, 1, {0, 0}},
                                         ScreenCase{"NarrowBarsTopAndBottom", {640, 720}, 0.5f, {0, 180}},
                                         ScreenCase{"WideBarsLeftAndRight", {2560, 720}, 1, {640, 0}},
                                         ScreenCase{"LargerSameAspect", {1920, 1080}, 1.5f, {0, 0}}),
                       ::testing::Values(PivotCase{0, {300, 150}, {200, 100}},
                                         PivotCase{0.5f, {300, 150}, {0, 0}},
                                         PivotCase{1, {300, 150}, {-200, -100}},
                                         // outside the rectangle: no containment test
                                         PivotCase{0, {50, 300}, {-50, 250}},
                                         PivotCase{0.5f, {50, 300}, {-250, 150}},
                                         PivotCase{1, {50, 300}, {-450, 50}})),
    [](const auto& c) {
        const PivotCase& p = std::get<1>(c.param);
        return std::string(std::get<0>(c.param).name) + "_pivot" +
               std::to_string(static_cast<int>(p.pivot * 10)) + "_" +
               std::to_string(static_cast<int>(p.canvasPoint.x));
    });

TEST(LocalPoint, FailsOnlyWithoutACanvas) {
    TestWorld w(Scene(0.5f));
    ew::Vec2 local{7, 7};
    EXPECT_FALSE(w.Get<ew::RectTransform>("/Loose")->ScreenPointToLocalPoint({640, 360}, nullptr, local));
    EXPECT_EQ(local, (ew::Vec2{7, 7}));
    // Far off the screen still converts.
    EXPECT_TRUE(
        w.Get<ew::RectTransform>("/UI/Panel/Pad")->ScreenPointToLocalPoint({-5000, 9000}, nullptr, local));
}

void ExpectRect(const ew::Rect& r, float x, float y, float width, float height) {
    EXPECT_NEAR(r.x, x, 1e-3);
    EXPECT_NEAR(r.y, y, 1e-3);
    EXPECT_NEAR(r.width, width, 1e-3);
    EXPECT_NEAR(r.height, height, 1e-3);
}

TEST(RectLayout, FollowsAnchorsPivotSizeAndPositionThroughTheParentChain) {
    TestWorld w(R"({"version": 1, "objects": [
      {"name": "UI", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
           "pivot": [1, 1], "anchoredPosition": [-20, -10], "sizeDelta": [300, 100]}], "children": [
          {"name": "Group", "children": [
            {"name": "Inset", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
               "sizeDelta": [-20, -40], "anchoredPosition": [5, 0]}]}]},
          {"name": "Strip", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0.5, 0],
             "pivot": [0, 0], "sizeDelta": [0, 30]}]}]}]}]})");
    ASSERT_TRUE(w.Loaded());
    // The canvas's own object covers the canvas, whatever its rectangle's fields say.
    ExpectRect(w.Get<ew::RectTransform>("/UI")->CanvasRect(), 0, 0, 1280, 720);
    // Pinned to the top-right corner by its own top-right corner, 20 left and 10 down.
    ExpectRect(w.Get<ew::RectTransform>("/UI/Corner")->CanvasRect(), 960, 610, 300, 100);
    // Stretched inside Corner (the plain Group between is skipped), 10 and 20 in from each edge.
    ExpectRect(w.Get<ew::RectTransform>("/UI/Corner/Group/Inset")->CanvasRect(), 975, 630, 280, 60);
    // Anchors over the left half of Corner's bottom edge.
    ExpectRect(w.Get<ew::RectTransform>("/UI/Corner/Strip")->CanvasRect(), 960, 610, 150, 30);
    EXPECT_EQ(w.Get<ew::RectTransform>("/UI/Corner/Strip")->Size(), (ew::Vec2{150, 30}));
}

// Fit shows the reference rectangle whole with bars; Expand grows the canvas in one direction, so a
// rectangle pinned to the top-right corner stays in the screen's corner.
struct ScaleCase {
    const char* mode;
    ew::Vec2 screen;
    ew::Vec2 size;     // canvas units
    ew::Vec2 cornerAt; // screen pixels of the top-right corner of /UI/Corner
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.mode << " " << c.screen.x << "x" << c.screen.y;
}

class CanvasScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScale, FitsOrExpandsToTheScreen) {
    const ScaleCase& c = GetParam();
    TestWorld w(std::string(R"({"version": 1, "objects": [
      {"name": "UI", "components": [{"type": "Canvas", "scaleMode": ")") +
                c.mode + R"("}], "children": [
        {"name": "Corner", "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
           "pivot": [1, 1], "anchoredPosition": [-20, -10], "sizeDelta": [300, 100]}]}]}]})");
    ASSERT_TRUE(w.Loaded());
    w.W().screenSize = c.screen;
    const ew::Canvas* canvas = w.Get<ew::Canvas>("/UI");
    EXPECT_NEAR(canvas->Size().x, c.size.x, 0.01f);
    EXPECT_NEAR(canvas->Size().y, c.size.y, 0.01f);
    ew::Rect r = w.Get<ew::RectTransform>("/UI/Corner")->CanvasRect();
    ew::Vec2 corner = canvas->CanvasToScreen({r.x + r.width, r.y + r.height});
    EXPECT_NEAR(corner.x, c.cornerAt.x, 0.01f);
    EXPECT_NEAR(corner.y, c.cornerAt.y, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CanvasScale,
                         ::testing::Values(ScaleCase{"Fit", {1280, 720}, {1280, 720}, {1260, 10}},
                                           ScaleCase{"Expand", {1280, 720}, {1280, 720}, {1260, 10}},
                                           ScaleCase{"Fit", {640, 720}, {1280, 720}, {630, 185}},
                                           ScaleCase{"Expand", {640, 720}, {1280, 1440}, {630, 5}},
                                           ScaleCase{"Expand", {2560, 720}, {2560, 720}, {2540, 10}}));

struct FillCase {
    float set;
    float read;
};

void PrintTo(const FillCase& c, std::ostream* os) { *os << "set " << c.set; }

class Fill : public ::testing::TestWithParam<FillCase> {};

TEST_P(Fill, IsHeldToZeroToOne) {
    ew::Image img;
    img.SetFillAmount(GetParam().set);
    EXPECT_EQ(img.FillAmount(), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Cases, Fill,
                         ::testing::Values(FillCase{-1, 0}, FillCase{0.5f, 0.5f}, FillCase{2, 1},
                                           FillCase{std::numeric_limits<float>::quiet_NaN(), 0},
                                           FillCase{std::numeric_limits<float>::infinity(), 1},
                                           FillCase{0, 0}, FillCase{1, 1}));

TEST(Fill, AuthoredValuesAreHeldToo) {
    TestWorld w(R"({"version": 1, "objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
      {"name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Image", "fillAmount": 2}]}]}]})");
    ASSERT_TRUE(w.Loaded());
    EXPECT_EQ(w.Get<ew::Image>("/UI/Bar")->FillAmount(), 1);
}

TEST(Text, VersionCountsOnlyRealChanges) {
    ew::Text t;
    uint32_t v0 = t.Version();
    t.SetText("");
    EXPECT_EQ(t.Version(), v0);
    t.SetText("Score 10");
    EXPECT_EQ(t.Version(), v0 + 1);
    t.SetText("Score 10"); // rewritten every frame with the same value: no change
    t.SetText(std::string("Score ") + "10");
    EXPECT_EQ(t.Version(), v0 + 1);
    t.SetText("Score 11");
    EXPECT_EQ(t.text, "Score 11");
    EXPECT_EQ(t.Version(), v0 + 2);
    t.text = "Score 12"; // written directly (content, a script's set)
    EXPECT_EQ(t.Version(), v0 + 3);
    EXPECT_EQ(t.Version(), v0 + 3);
}

} // namespace
