// The screens of the game's own scenes at any window shape: the HUD keeps to the window's edges,
// the menu's panels stay clear of its title, and every label's text fits its rectangle.

#include "LabelFit.h"
#include "engine/ui/UiComponents.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

namespace {

struct Shape {
    const char* name;
    float w, h;
};
constexpr Shape kShapes[] = {{"wide", 1280, 720}, {"tall", 600, 740}, {"flat", 1280, 400}};

/// A rectangle on the screen in pixels, y down.
struct Box {
    float left, top, right, bottom;
};

Box OnScreen(const ew::RectTransform& rt) {
    ew::Rect r = rt.CanvasRect();
    const ew::Canvas* c = rt.GetCanvas();
    ew::Vec2 a = c->CanvasToScreen({r.x, r.y + r.height}), b = c->CanvasToScreen({r.x + r.width, r.y});
    return {a.x, a.y, b.x, b.y};
}

enum class Edge { TopLeft, TopCentre, TopRight, Right, BottomCentre };

// Where each piece of the HUD keeps: its distance to that edge (or corner) of the screen, in canvas
// units, is the same at every shape of the window.
const struct {
    const char* path;
    Edge edge;
} kHud[] = {
    {"HealthBack", Edge::TopLeft},      {"Score", Edge::TopLeft},         {"Coin", Edge::TopLeft},
    {"Level", Edge::TopCentre},         {"WaveBack", Edge::TopCentre},    {"Pause", Edge::TopRight},
    {"Shop", Edge::TopRight},           {"Item0", Edge::Right},           {"Item2", Edge::Right},
    {"WeaponIcon", Edge::BottomCentre}, {"AmmoBack", Edge::BottomCentre},
};

std::pair<float, float> Margins(const Box& b, Edge edge, float w, float h, float k) {
    switch (edge) {
    case Edge::TopLeft:
        return {b.left / k, b.top / k};
    case Edge::TopCentre:
        return {((b.left + b.right) / 2 - w / 2) / k, b.top / k};
    case Edge::TopRight:
        return {(w - b.right) / k, b.top / k};
    case Edge::Right:
        return {(w - b.right) / k, ((b.top + b.bottom) / 2 - h / 2) / k};
    case Edge::BottomCentre:
        return {((b.left + b.right) / 2 - w / 2) / k, (h - b.bottom) / k};
    }
    return {};
}

TEST(Layout, TheHudKeepsToTheWindowsEdgesAtEveryShape) {
    auto w = test::TestWorld::OnGameContent("PlayScene");
    ASSERT_TRUE(w->Loaded());
    w->W().screenSize = {1280, 720};
    const float kRef = w->Get<ew::Canvas>("/Canvas")->ScaleFactor();
    std::map<std::string, std::pair<float, float>> reference;
    for (const auto& piece : kHud) {
        const auto* rt = w->Get<ew::RectTransform>(std::string("/Canvas/Screens/Play/") + piece.path);
        ASSERT_NE(rt, nullptr) << piece.path;
        reference[piece.path] = Margins(OnScreen(*rt), piece.edge, 1280, 720, kRef);
    }
    for (const Shape& shape : kShapes) {
        w->W().screenSize = {shape.w, shape.h};
        float k = w->Get<ew::Canvas>("/Canvas")->ScaleFactor();
        for (const auto& piece : kHud) {
            SCOPED_TRACE(std::string(shape.name) + " " + piece.path);
            Box b = OnScreen(*w->Get<ew::RectTransform>(std::string("/Canvas/Screens/Play/") + piece.path));
            EXPECT_GE(b.left, -0.5f);
            EXPECT_GE(b.top, -0.5f);
            EXPECT_LE(b.right, shape.w + 0.5f);
            EXPECT_LE(b.bottom, shape.h + 0.5f);
            auto [mx, my] = Margins(b, piece.edge, shape.w, shape.h, k);
            EXPECT_NEAR(mx, reference[piece.path].first, 0.5f);
            EXPECT_NEAR(my, reference[piece.path].second, 0.5f);
        }
    }
}

TEST(Layout, TheMenusPanelsStayBelowItsTitle) {
    auto w = test::TestWorld::OnGameContent("Menu");
    ASSERT_TRUE(w->Loaded());
    for (const Shape& shape : kShapes) {
        w->W().screenSize = {shape.w, shape.h};
        Box band = OnScreen(*w->Get<ew::RectTransform>("/Canvas/TitleBand"));
        for (const char* panel : {"/Canvas/Panels/HowTo/Back", "/Canvas/Panels/Credits/Back"}) {
            Box b = OnScreen(*w->Get<ew::RectTransform>(panel));
            EXPECT_GE(b.top, band.bottom) << shape.name << " " << panel;
            EXPECT_LE(b.bottom, shape.h) << shape.name << " " << panel;
        }
    }
}

// Every label of both scenes, as authored and as the game writes it at the start of a run.
TEST(Layout, EveryLabelFitsItsRectangle) {
    test::LabelFonts fonts;
    ASSERT_TRUE(fonts.Ok());
    for (const char* scene : {"Menu", "PlayScene"}) {
        SCOPED_TRACE(scene);
        auto w = test::TestWorld::OnGameContent(scene);
        ASSERT_TRUE(w->Loaded());
        w->Frames(5); // the texts the game writes at the start of a run
        test::ExpectLabelsFit(*w, fonts);
    }
}

} // namespace
