// What the renderer draws, read back pixel by pixel from an offscreen software-rendered picture.

#include "support/engine/Harness.h"
#include "support/engine/Picture.h"

#include "engine/ui/Input.h"
#include "engine/ui/UiComponents.h"

#include <gtest/gtest.h>

namespace {

using ew::Rgba8;
using test::Close;
using test::Picture;
using test::Show;
using test::TestWorld;

// The same blue as the camera background "#0000ff" in the scenes below, so a pixel of this colour
// means nothing was drawn there.
constexpr Rgba8 kBlue{0, 0, 255, 255};
constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kGreen{0, 255, 0, 255};
constexpr Rgba8 kBlack{0, 0, 0, 255};
constexpr Rgba8 kWhite{255, 255, 255, 255};

// Left half red, right half green: shows which way a sprite faces.
std::string SplitPng() {
    // The values are ARGB with the alpha in the top byte: 0xFFFF0000 is opaque red, 0xFF00FF00
    // opaque green. Column 31 is the last red one.
    return test::PngBytes(64, 64, [](int x, int) { return x < 32 ? 0xFFFF0000u : 0xFF00FF00u; });
}

// The keys are the paths the scenes name as "sprite". There are exactly two files, which the
// texture count in the world test relies on.
std::map<std::string, std::string> Art() {
    return {{"art/white.png", test::WhitePng()}, {"art/split.png", SplitPng()}};
}

// The camera sits at (1, 0.5) and shows 10 units of height: 72 pixels a unit on a 1280 x 720 screen.
constexpr float kPixelsPerUnit = 72;
// The camera's own x lands on the middle column: x = 5 gives 640 + 4 * 72 = 928, and x = -4 gives
// 280.
int ScreenX(float x) { return static_cast<int>(640 + (x - 1) * kPixelsPerUnit); }
// World y grows upwards and pixel rows grow downwards, hence the minus: y = 2 gives 360 - 108 =
// 252, y = -3 gives 612.
int ScreenY(float y) { return static_cast<int>(360 - (y - 0.5f) * kPixelsPerUnit); }

// Several objects are placed to catch one mistake each. OnTop is listed before Under at the same
// spot, so only its sorting order can put it in front. Child has no position and covers Parent
// exactly. Hidden lies on Red with the highest sorting order, so it would show if inactive objects
// were drawn.
const char* kWorldScene = R"({"version": 1, "objects": [
  {"name": "Cam", "position": [1, 0.5, -10],
   "components": [{"type": "Camera", "orthographicSize": 5, "background": "#0000ff"}]},
  {"name": "Red", "position": [1, 0.5], "scale": [2, 2],
   "components": [{"type": "SpriteRenderer", "sprite": "art/white.png", "color": "#ff0000"}]},
  {"name": "OnTop", "position": [-4, 2],
   "components": [{"type": "SpriteRenderer", "sprite": "art/white.png", "color": "#00ff00", "sortingOrder": 1}]},
  {"name": "Under", "position": [-4, 2],
   "components": [{"type": "SpriteRenderer", "sprite": "art/white.png", "color": "#ff0000"}]},
  {"name": "Parent", "position": [5, 2],
   "components": [{"type": "SpriteRenderer", "sprite": "art/white.png", "color": "#ffff00"}],
   "children": [{"name": "Child",
     "components": [{"type": "SpriteRenderer", "sprite": "art/white.png", "color": "#ff00ff"}]}]},
  {"name": "Half", "position": [-4, -2],
   "components": [{"type": "SpriteRenderer", "sprite": "art/white.png", "color": [1, 1, 1, 0.5]}]},
  {"name": "Facing", "position": [5, -1],
   "components": [{"type": "SpriteRenderer", "sprite": "art/split.png"}]},
  {"name": "Flipped", "position": [5, -3],
   "components": [{"type": "SpriteRenderer", "sprite": "art/split.png", "flipX": true}]},
  {"name": "Mirrored", "position": [7, -3], "scale": [-1, 1],
   "components": [{"type": "SpriteRenderer", "sprite": "art/split.png"}]},
  {"name": "Turned", "position": [-3, -3], "rotation": 90, "scale": [3, 0.5],
   "components": [{"type": "SpriteRenderer", "sprite": "art/white.png", "color": "#00ffff"}]},
  {"name": "Hidden", "active": false, "position": [1, 0.5],
   "components": [{"type": "SpriteRenderer", "sprite": "art/white.png", "color": "#000000", "sortingOrder": 9}]}
]})";

struct PixelCase {
    const char* what;
    float x, y;   ///< world point
    // In screen pixels, so a negative dy is upwards.
    float dx, dy; ///< pixel offset from it
    Rgba8 expected;
};

// The parameter goes to Picture as its third argument: true draws sprites through baked copies,
// false draws them directly. Both ways must give the same pixels.
class WorldPicture : public testing::TestWithParam<bool> {};

TEST_P(WorldPicture, SpritesDrawWhereTheCameraSeesThemInOrder) {
    TestWorld w(kWorldScene, {}, Art());
    ASSERT_TRUE(w.Loaded());
    Picture pic(w.W(), true, GetParam());
    w.Frame();
    pic.renderer.Draw();
    // The offsets sit just inside or outside an edge. Red is 2 units wide, so it reaches 72 pixels
    // from its centre: 70 is inside, 76 outside. Turned is 216 x 36 pixels before its rotation and
    // stands upright after it, reaching 108 up but only 18 sideways: 90 is inside one way and
    // outside the other. Half mixes white with blue: red and green come to 0.5 * 255, about 128,
    // and blue stays 255.
    const PixelCase cases[] = {
        {"a tinted sprite at the camera's centre", 1, 0.5f, 0, 0, kRed},
        {"scale 2 covers two units", 1, 0.5f, 70, -70, kRed},
        {"beyond the scaled sprite is background", 1, 0.5f, 76, 0, kBlue},
        {"higher sorting order on top, whatever the hierarchy", -4, 2, 0, 0, kGreen},
        {"same order: the child after its parent is on top", 5, 2, 0, 0, {255, 0, 255, 255}},
        {"half alpha blends with the background", -4, -2, 0, 0, {128, 128, 255, 255}},
        {"unflipped: red on the left", 5, -1, -20, 0, kRed},
        {"unflipped: green on the right", 5, -1, 20, 0, kGreen},
        {"flipX: green on the left", 5, -3, -20, 0, kGreen},
        {"negative x scale mirrors like flipX", 7, -3, -20, 0, kGreen},
        {"a 3 x 0.5 sprite turned 90 degrees stands upright", -3, -3, 0, -90, {0, 255, 255, 255}},
        {"... and no longer reaches sideways", -3, -3, 90, 0, kBlue},
        {"an inactive object is not drawn", 1, 0.5f, 0, 0, kRed},
    };
    for (const auto& c : cases) {
        Rgba8 got = pic.At(ScreenX(c.x) + static_cast<int>(c.dx), ScreenY(c.y) + static_cast<int>(c.dy));
        // Compared with a tolerance, since a blend such as 127.5 may round either way.
        EXPECT_TRUE(Close(got, c.expected))
            << c.what << ": got " << Show(got) << ", expected " << Show(c.expected);
    }
    // Seven visible sprites share the white image and three the split one, so the count shows that
    // a texture is kept per file and not per sprite.
    EXPECT_EQ(pic.renderer.Stats().textureLoads, 2u) << "one texture per image file";
    if (GetParam()) {
        // The counter only has to stay where the first draw left it: nothing in the scene changes
        // before the second draw, so any increase would mean a copy was baked again.
        uint64_t baked = pic.renderer.Stats().variantsBaked;
        EXPECT_GT(baked, 0u);
        w.Frame();
        pic.renderer.Draw();
        EXPECT_EQ(pic.renderer.Stats().variantsBaked, baked) << "a still frame reuses its baked copies";
    }
}

INSTANTIATE_TEST_SUITE_P(BakedAndDirect, WorldPicture, testing::Bool());

TEST(WorldPictureFallbacks, NoCameraDrawsNoWorldAndAnUnreadableImageIsAPlainRectangle) {
    // A file with a PNG signature but nothing behind it passes the loader and fails to decode.
    std::string broken = test::WhitePng().substr(0, 33);
    // The scene has no Camera on purpose. Sprite has no position either, and the broken image
    // belongs to a canvas, which is drawn without a camera.
    TestWorld w(R"({"version": 1, "objects": [
      {"name": "Sprite", "components": [{"type": "SpriteRenderer", "sprite": "art/white.png"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Broken", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [50, 50]},
          {"type": "Image", "sprite": "art/broken.png", "color": "#ff0000"}]}]}
    ]})",
                {}, {{"art/white.png", test::WhitePng()}, {"art/broken.png", broken}});
    ASSERT_TRUE(w.Loaded());
    Picture pic(w.W());
    // Three draws, so that a report repeated on each frame would be counted as 3 below.
    for (int i = 0; i < 3; ++i) {
        w.Frame();
        pic.renderer.Draw();
    }
    EXPECT_TRUE(Close(pic.At(640, 360), kBlack)) << "no camera: nothing of the world, black behind";
    // The 50 x 50 image sits in the bottom-left corner, over columns 0 to 49 and rows 670 to 719,
    // so this is its middle. The image's colour is still used when its picture cannot be decoded.
    EXPECT_TRUE(Close(pic.At(25, 695), kRed)) << Show(pic.At(25, 695));
    int reports = 0;
    for (const auto& line : w.Log().Lines())
        reports += line.level == ew::LogLevel::Error && line.text.starts_with("cannot draw art/broken.png");
    EXPECT_EQ(reports, 1) << "reported once, not every frame";
}

// ---------------------------------------------------------------- the canvas

const char* kUiScene = R"({"version": 1, "objects": [
  {"name": "Cam", "components": [{"type": "Camera", "background": "#0000ff"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Corner", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 100]},
      {"type": "Image", "color": "#00ff00"}]},
    {"name": "Bar", "components": [
      {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
       "anchoredPosition": [0, -10], "sizeDelta": [400, 40]},
      {"type": "Image", "sprite": "art/white.png", "fillMethod": "Horizontal", "fillAmount": 0.25}]},
    {"name": "Button", "components": [
      {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "sizeDelta": [200, 80]},
      {"type": "Image", "color": "#ffffff"}, {"type": "Button"}]}
  ]},
  {"name": "Front", "components": [{"type": "Canvas", "sortingOrder": 1}], "children": [
    {"name": "Patch", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [50, 50]},
      {"type": "Image", "color": "#ff0000"}]}]},
  {"name": "Back", "components": [{"type": "Canvas", "sortingOrder": -1}], "children": [
    {"name": "Cover", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [300, 300]},
      {"type": "Image", "color": "#ffffff"}]}]}
]})";

// The parameter has the same meaning as for WorldPicture: baked copies or direct drawing.
class CanvasPicture : public testing::TestWithParam<bool> {};

TEST_P(CanvasPicture, ImagesFillsAndCanvasOrder) {
    TestWorld w(kUiScene, {}, Art());
    ASSERT_TRUE(w.Loaded());
    Picture pic(w.W(), true, GetParam());
    w.Frame();
    pic.renderer.Draw();
    // The points follow from the rectangles on a 1280 x 720 canvas. Corner covers 100 x 100 pixels
    // at the bottom left, Patch the innermost 50 x 50 of it and Cover 300 x 300 around both, so
    // (75, 645) is outside Patch, and (200, 500) is on Cover alone. Bar spans columns 440 to 840;
    // a quarter of its 400 pixels ends at 540, which puts 450 in the filled part and 600 in the
    // cropped part.
    const struct {
        const char* what;
        int x, y;
        Rgba8 expected;
    } cases[] = {
        {"corner image at the bottom-left", 75, 645, kGreen},
        {"a higher canvas draws over a lower one", 25, 695, kRed},
        {"a canvas of lower order is beneath", 200, 500, kWhite},
        {"a quarter-filled bar keeps its left part", 450, 30, kWhite},
        {"... and crops the rest", 600, 30, kBlue},
        {"the world shows around the UI", 640, 360, kBlue},
        {"a released button in its own colour", 1180, 680, kWhite},
    };
    for (const auto& c : cases) {
        Rgba8 got = pic.At(c.x, c.y);
        EXPECT_TRUE(Close(got, c.expected))
            << c.what << ": got " << Show(got) << ", expected " << Show(c.expected);
    }
}

TEST_P(CanvasPicture, AButtonLooksPressedWhileHeld) {
    TestWorld w(kUiScene, {}, Art());
    ASSERT_TRUE(w.Loaded());
    Picture pic(w.W(), true, GetParam());
    ew::Input& input = w.W().GetInput();
    // The middle of the button, which spans columns 1080 to 1280 and rows 640 to 720. The pointer
    // is moved there before it goes down, so that the press starts on the button.
    input.PointerMove({1180, 680});
    input.PointerDown(0);
    w.Frame();
    // Checked before drawing, so that a press that never reached the button is not mistaken for a
    // drawing fault.
    ASSERT_TRUE(w.Get<ew::Button>("/Canvas/Button")->Pressed());
    pic.renderer.Draw();
    Rgba8 held = pic.At(1180, 680);
    // The button's own colour is white, 255 in each channel. Below 200 is clearly darker without
    // fixing the exact shade.
    EXPECT_LT(held.r, 200) << Show(held);
    EXPECT_TRUE(held.r == held.g && held.g == held.b) << "darker, not tinted: " << Show(held);
    input.PointerUp(0);
    w.Frame();
    pic.renderer.Draw();
    EXPECT_TRUE(Close(pic.At(1180, 680), kWhite)) << Show(pic.At(1180, 680));
}

// The reference resolution's layout fitted into screens of other shapes: bars where it does not reach.
TEST(CanvasLetterbox, OtherScreenShapesAreLetterboxed) {
    // The layout is made for 1280 x 720 and scaled by the smaller of width / 1280 and height /
    // 720; what is left over is split into two equal bars. At 1600 x 720 the scale is 1 and each
    // bar is (1600 - 1280) / 2 = 160 wide. At 1280 x 960 each bar is 120 high, so the canvas ends
    // at row 840.
    const struct {
        int width, height;
        int barX, barY;       ///< a pixel in a bar, or -1 when the canvas fills the screen
        int cornerX, cornerY; ///< screen pixel of the canvas's bottom-left corner
        float scale;
    } cases[] = {
        {1600, 720, 80, 360, 160, 720, 1.0f}, // wider: bars left and right
        {1280, 960, 640, 60, 0, 840, 1.0f},   // taller: bars above and below
        {640, 360, -1, -1, 0, 360, 0.5f},     // same shape, smaller: scaled, no bars
        {2560, 1440, -1, -1, 0, 1440, 2.0f},  // a high-DPI drawable: scaled up
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        TestWorld w(R"({"version": 1, "objects": [
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Backdrop", "components": [
              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
              {"type": "Image", "color": "#808080"}]},
            {"name": "Corner", "components": [
              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [100, 100]},
              {"type": "Image", "color": "#00ff00"}]}]}
        ]})");
        ASSERT_TRUE(w.Loaded());
        // Set before the first frame, so that the canvas is laid out for this screen. The pixels
        // read below are in this size, not in the reference size.
        w.W().screenSize = {static_cast<float>(c.width), static_cast<float>(c.height)};
        Picture pic(w.W());
        w.Frame();
        pic.renderer.Draw();
        if (c.barX >= 0) {
            EXPECT_TRUE(Close(pic.At(c.barX, c.barY), kBlack)) << Show(pic.At(c.barX, c.barY));
        }
        // Backdrop is anchored to all four corners with no extra size, so it fills the canvas, and
        // the middle of the screen shows its grey.
        EXPECT_TRUE(Close(pic.At(c.width / 2, c.height / 2), {128, 128, 128, 255}));
        // Five units to either side of Corner's edge at 100. At scale 0.5 the edge is at 50 and
        // the two offsets are 2 and 52; at scale 2 it is at 200 and they are 10 and 210.
        int inside = static_cast<int>(5 * c.scale), outside = static_cast<int>(105 * c.scale);
        // The extra 1 is needed because cornerY is the row just below the canvas: with a height of
        // 360 and an offset of 2, the row read is 357.
        EXPECT_TRUE(Close(pic.At(c.cornerX + inside, c.cornerY - inside - 1), kGreen))
            << "corner image inside";
        // At scale 0.5 an unscaled image of 100 pixels would still cover offset 52 and fail here.
        EXPECT_FALSE(Close(pic.At(c.cornerX + outside, c.cornerY - inside - 1), kGreen))
            << "and its size scaled";
    }
}

INSTANTIATE_TEST_SUITE_P(BakedAndDirect, CanvasPicture, testing::Bool());

} // namespace
