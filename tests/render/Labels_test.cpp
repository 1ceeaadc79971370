// Text labels: drawn from DejaVu Sans, placed by their alignment, and rasterised again only when
// their text or style changes (the HUD rewrites every label every frame).

#include "support/engine/Harness.h"
#include "support/engine/Picture.h"

#include "engine/core/Translate.h"
#include "engine/ui/UiComponents.h"
#include "render/Fonts.h"

#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <iterator>

namespace {

using test::Picture;
using test::TestWorld;

// Draws three labels off screen and judges them by the bright pixels Ink finds or by the
// renderer's counters. A test loads a scene, attaches a renderer, runs a frame and then draws, so
// a change made before the frame shows in that draw. The rasterisation count runs on for the life
// of a renderer, so expected numbers build on the steps before them. The language is set through
// free functions rather than on a world, so the test that changes it also puts it back.
const char* kLabels = R"({"version": 1, "objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Left", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, 200], "sizeDelta": [600, 80]},
      {"type": "Text", "text": "Score 120", "alignment": "Left", "fontSize": 40}]},
    {"name": "Center", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, 0], "sizeDelta": [600, 80]},
      {"type": "Text", "text": "Score 120", "alignment": "Center", "fontSize": 40, "bold": true}]},
    {"name": "Right", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, -200], "sizeDelta": [600, 80]},
      {"type": "Text", "text": "Score 120", "alignment": "Right", "fontSize": 40}]}
  ]}
]})";

// Bounding box with both ends included, so maxX - minX is one less than the width in pixels. It
// starts inside out: the first pixel sets all four sides, and a box that met none keeps minX above
// maxX, which is what Empty tests.
struct Extent {
    int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
    bool Empty() const { return minX > maxX; }
};

// The bright pixels inside a screen rectangle (white text on the black of a scene without camera).
Extent Ink(const Picture& pic, int x0, int y0, int w, int h) {
    Extent e;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (pic.At(x, y).r > 128) {
                e.minX = std::min(e.minX, x);
                e.maxX = std::max(e.maxX, x);
                e.minY = std::min(e.minY, y);
                e.maxY = std::max(e.maxY, y);
            }
    return e;
}

TEST(Labels, TextSitsInItsRectangleByAlignment) {
    TestWorld w(kLabels);
    ASSERT_TRUE(w.Loaded());
    Picture pic(w.W());
    ASSERT_TRUE(pic.renderer.FontsReady()) << "DejaVu Sans from fonts-dejavu-core";
    w.Frame();
    pic.renderer.Draw();
    // Each rectangle is 600 x 80 canvas units centred on x = 640: screen x 340..940.
    const struct {
        const char* name;
        // First screen row of the rectangle: the centre is at 360 minus the anchored y and half
        // the height is 40, so y = 200 gives 360 - 200 - 40 = 120.
        int top;
    } rows[] = {{"Left", 120}, {"Center", 320}, {"Right", 520}};
    Extent left = Ink(pic, 330, rows[0].top, 620, 80);
    Extent centre = Ink(pic, 330, rows[1].top, 620, 80);
    Extent right = Ink(pic, 330, rows[2].top, 620, 80);
    for (const Extent* e : {&left, &centre, &right}) {
        ASSERT_FALSE(e->Empty());
        EXPECT_GT(e->maxY - e->minY, 20) << "40-unit glyphs";
        EXPECT_LT(e->maxX - e->minX, 400) << "one line of nine characters";
    }
    EXPECT_LT(left.minX - 340, 8);
    EXPECT_LT(940 - right.maxX, 8);
    EXPECT_LT(std::abs((centre.minX + centre.maxX) / 2 - 640), 6);
    EXPECT_GT(centre.maxX - centre.minX, left.maxX - left.minX) << "bold is wider";
    // Vertically centred in the rectangle.
    EXPECT_LT(std::abs((left.minY + left.maxY) / 2 - (rows[0].top + 40)), 8);
}

TEST(Labels, RasterisedOnlyWhenTextOrStyleChanges) {
    TestWorld w(kLabels);
    ASSERT_TRUE(w.Loaded());
    Picture pic(w.W());
    auto* left = w.Get<ew::Text>("/Canvas/Left");
    auto* centre = w.Get<ew::Text>("/Canvas/Center");
    auto* right = w.Get<ew::Text>("/Canvas/Right");
    // Applies the change before each of n frames, draws after it, and returns the total so far,
    // not the count for this call.
    auto frames = [&](int n, const std::function<void()>& eachFrame) {
        for (int i = 0; i < n; ++i) {
            eachFrame();
            w.Frame();
            pic.renderer.Draw();
        }
        return pic.renderer.Stats().textRasterisations;
    };
    EXPECT_EQ(frames(3, [] {}), 3u) << "one raster per label on first sight";
    EXPECT_EQ(frames(10,
                     [&] {
                         for (auto* t : {left, centre, right}) t->SetText("Score 120");
                     }),
              3u)
        << "rewriting the same text every frame costs nothing";
    EXPECT_EQ(frames(10,
                     [&] {
                         left->color = {1, 0, 0, 1};
                         right->color.a = 0.5f;
                     }),
              3u)
        << "colour is applied when drawing";
    // The frame number differs in all five frames, so this label adds five to the three so far;
    // the other two add none.
    EXPECT_EQ(frames(5, [&] { left->SetText("Score " + std::to_string(w.W().time.frame)); }), 8u)
        << "a count that changes every frame: once a frame";
    // Here and in the next two steps the second frame writes the same value again, so only the
    // first one adds a raster: 9, 10, 11.
    EXPECT_EQ(frames(2, [&] { centre->text = "typed in"; }), 9u) << "a direct write to the field is seen";
    EXPECT_EQ(frames(2, [&] { right->fontSize = 20; }), 10u) << "a new size";
    EXPECT_EQ(frames(2, [&] { right->bold = true; }), 11u) << "a new weight";
    // A new window size changes the pixel size of every label.
    w.W().screenSize = {640, 360};
    // All three labels are rasterised once more at the new size, 11 + 3 = 14, and the second frame
    // reuses them.
    EXPECT_EQ(frames(2, [] {}), 14u);
}

// The language changes what a label draws, not its text: the new words are rasterised once.
TEST(Labels, DrawTheLanguageInUse) {
    TestWorld w(kLabels);
    ASSERT_TRUE(w.Loaded());
    Picture pic(w.W());
    auto* centre = w.Get<ew::Text>("/Canvas/Center");
    centre->SetText("Play");
    auto draw = [&] {
        w.Frame();
        pic.renderer.Draw();
        return Ink(pic, 330, 320, 620, 80);
    };
    const Extent english = draw();
    const uint64_t rasters = pic.renderer.Stats().textRasterisations;
    ew::language::SetCatalogueDir(EDGEWAVE_TEST_BINARY_DIR "/fixtures/locale");
    ASSERT_EQ(ew::language::Choose({"de"}), "de");
    const Extent german = draw();
    EXPECT_GT(german.maxX - german.minX, english.maxX - english.minX + 40) << "\"Spielen\" is wider";
    EXPECT_EQ(pic.renderer.Stats().textRasterisations, rasters + 1) << "only the label whose words changed";
    EXPECT_EQ(centre->text, "Play");
    draw();
    EXPECT_EQ(pic.renderer.Stats().textRasterisations, rasters + 1);
    // The language setting does not belong to w, so it is put back here; the draw after it shows
    // that the English width returns.
    ew::language::SetCatalogueDir("");
    ew::language::Choose({});
    const Extent back = draw();
    EXPECT_EQ(back.maxX - back.minX, english.maxX - english.minX);
}

TEST(Labels, AMissingFontIsOneErrorNamingWhatWasLookedFor) {
    // The second case gives a family as well as a file, and the error must name the file: a given
    // path is used in place of the family lookup.
    const struct {
        const char* what;
        std::string family, file;
        std::string named; // in the error
    } cases[] = {
        {"a family the system does not have", "Edgewave Missing Sans", "",
         "\"Edgewave Missing Sans\" regular"},
        {"a font file that is not there", "DejaVu Sans", "/nonexistent/Font.ttf", "/nonexistent/Font.ttf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld w(kLabels);
        ASSERT_TRUE(w.Loaded());
        ew::RendererOptions options = Picture::Options(true, true);
        options.fontFamily = c.family;
        options.fontPath = c.file;
        // Built by hand because the font options must be in place when the renderer is
        // constructed. The target is declared first so that it is destroyed after the renderer
        // that draws into it.
        ew::OffscreenTarget target(1280, 720);
        ew::Renderer renderer(w.W(), target.Renderer(), options);
        EXPECT_FALSE(renderer.FontsReady());
        w.Frame();
        renderer.Draw();
        renderer.Draw();
        int errors = 0;
        for (const auto& line : w.Log().Lines())
            if (line.level == ew::LogLevel::Error) {
                ++errors;
                EXPECT_NE(line.text.find(c.named), std::string::npos) << line.text;
            }
        EXPECT_EQ(errors, 1) << "one error, not one a frame";
        EXPECT_EQ(renderer.Stats().labelsDrawn, 0);
    }
}

TEST(Labels, DejaVuSansIsFoundThroughFontconfig) {
    std::string error;
    for (bool bold : {false, true}) {
        std::string file = ew::FindFontFile("DejaVu Sans", bold, error);
        // Only the file name is compared, as the folder depends on the system; each weight must
        // come from its own file.
        EXPECT_EQ(std::filesystem::path(file).filename(), bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf")
            << error;
    }
}

} // namespace
