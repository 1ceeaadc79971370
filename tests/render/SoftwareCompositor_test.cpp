// The software renderer blends the world's sprites into a picture in memory. That picture must be
// the one SDL draws sprite by sprite, bit for bit: the same arithmetic for every alpha, and the
// right baked copies after sprites move, turn, change, appear or go away.

#include "support/engine/Harness.h"
#include "support/engine/Picture.h"

#include "engine/render/Render2D.h"
#include "render/SoftwareCompositor.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using test::TestWorld;

// ---------------------------------------------------------------- the arithmetic

/// `over` (ARGB values, `ow` x `oh`) drawn by SDL's software renderer from a texture of `format`
/// at (x, y) onto a `tw` x `th` picture holding `under`; the picture afterwards.
std::vector<uint32_t> SdlBlend(uint32_t format, const std::vector<uint32_t>& over, int ow, int oh,
                               const std::vector<uint32_t>& under, int tw, int th, int x, int y) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, tw, th, 32, SDL_PIXELFORMAT_ARGB8888);
    std::copy(under.begin(), under.end(), static_cast<uint32_t*>(surface->pixels));
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* t = SDL_CreateTexture(sdl, format, SDL_TEXTUREACCESS_STATIC, ow, oh);
    std::vector<uint32_t> px = over;
    if (format == SDL_PIXELFORMAT_ABGR8888)
        for (uint32_t& p : px) p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFF) | ((p & 0xFF) << 16);
    SDL_UpdateTexture(t, nullptr, px.data(), ow * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_Rect dst{x, y, ow, oh};
    SDL_RenderCopy(sdl, t, nullptr, &dst);
    SDL_RenderFlush(sdl);
    const auto* out = static_cast<const uint32_t*>(surface->pixels);
    std::vector<uint32_t> result(out, out + static_cast<size_t>(tw) * th);
    SDL_DestroyTexture(t);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    return result;
}

/// Index of the first pixel that differs, or -1.
long FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return static_cast<long>(i);
    return -1;
}

TEST(ComposeArithmetic, BlendsLikeSdlForEveryAlphaAndSourceFormat) {
    // Over: every alpha along each of the first 256 columns; then visible stretches between
    // transparent gaps of every length, which split runs. Under: opaque, clear or part alpha.
    constexpr int kW = 512, kH = 48;
    std::mt19937 rng(5);
    std::vector<uint32_t> over(kW * kH), under(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint32_t a =
                x < 256 ? static_cast<uint32_t>(x) : ((x * 7 + y) % 61 < (y % 23) ? 0u : rng() & 0xFF);
            over[y * kW + x] = (a << 24) | (rng() & 0xFFFFFF);
            uint32_t below = y % 3 == 0 ? 255u : y % 3 == 1 ? 0u : rng() & 0xFF;
            under[y * kW + x] = (below << 24) | (rng() & 0xFFFFFF);
        }
    const struct {
        const char* what;
        uint32_t format;
        ew::BlendRule rule;
    } cases[] = {
        {"a baked copy (ARGB8888)", SDL_PIXELFORMAT_ARGB8888, ew::BlendRule::Argb},
        {"a picture as read from a PNG file (ABGR8888)", SDL_PIXELFORMAT_ABGR8888, ew::BlendRule::Abgr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Row by row in pieces of every length from 1 to 37: the wide loops and their tails.
        std::vector<uint32_t> sdl = SdlBlend(c.format, over, kW, kH, under, kW, kH, 0, 0);
        std::vector<uint32_t> rows = under;
        for (int y = 0, i = 0; y < kH; ++y)
            for (int x = 0; x < kW; i = (i + 1) % 37) {
                int n = std::min(kW - x, i + 1);
                ew::BlendRow(&rows[y * kW + x], &over[y * kW + x], n, c.rule);
                x += n;
            }
        long at = FirstDifference(rows, sdl);
        EXPECT_EQ(at, -1) << "pixel " << at << ": over " << std::hex << over[at] << " under " << under[at]
                          << " SDL " << sdl[at] << " ours " << rows[at];

        // As runs of visible pixels, hanging over every edge of a smaller picture.
        constexpr int kTW = 400, kTH = 40;
        std::vector<uint32_t> small(under.begin(), under.begin() + kTW * kTH);
        for (auto [x, y] : {std::pair{-37, -3}, std::pair{-100, 5}, std::pair{13, -20}}) {
            std::vector<uint32_t> want = SdlBlend(c.format, over, kW, kH, small, kTW, kTH, x, y);
            std::vector<uint32_t> got = small;
            ew::BlendImage({got.data(), kTW, kTH, kTW * 4},
                           ew::SpriteImage::FromPixels(over.data(), kW, kH, kW), x, y, c.rule);
            EXPECT_EQ(FirstDifference(got, want), -1) << "drawn at " << x << ", " << y;
        }
    }
}

TEST(ComposeArithmetic, PicturesInsideThePictureBlendLikeSdlAsBlocks) {
    // A picture that lies whole across the target is blended as blocks of eight, the opaque ones
    // copied and the rest blended, row by row; one that is cut by the side edges, or whose padding
    // would reach past the right edge, goes run by run. Rows hold opaque stretches of many lengths
    // (whole blocks and part blocks), clear gaps that split runs and soft pixels of every alpha,
    // over a target of opaque, clear and part-alpha pixels.
    constexpr int kW = 61, kH = 30, kTW = 97, kTH = 50;
    std::mt19937 rng(8);
    std::vector<uint32_t> over(kW * kH), under(kTW * kTH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            int band = (x + y * 3) % (20 + y % 14);
            uint32_t a = band < 3 ? 0u : band < 5 + y % 17 ? 255u : rng() & 0xFF;
            if (x < 4 || x > kW - 3 - y % 5) a = 0; // clear margins of uneven widths
            over[y * kW + x] = (a << 24) | (rng() & 0xFFFFFF);
        }
    for (size_t i = 0; i < under.size(); ++i) {
        uint32_t below = i % 3 == 0 ? 255u : i % 3 == 1 ? 0u : rng() & 0xFF;
        under[i] = (below << 24) | (rng() & 0xFFFFFF);
    }
    ew::SpriteImage image = ew::SpriteImage::FromPixels(over.data(), kW, kH, kW);
    ASSERT_GT(image.opaqueBlocks, 0u);
    ASSERT_GT(image.blocks.size(), image.opaqueBlocks);
    ASSERT_GT(image.reach, kW - 4); // the padding of some run reaches past the visible pixels
    const struct {
        const char* what;
        int x, y;
    } places[] = {
        {"inside", 9, 7},
        {"cut by the top edge", 2, -11},
        {"cut by the bottom edge", 20, kTH - 13},
        {"its padding up to the right edge", kTW - image.reach, 4},
        {"its padding past the right edge", kTW - image.reach + 3, 4},
        {"cut by the left edge", -6, 15},
        {"cut by the right edge", kTW - 25, 1},
        {"past the bottom right corner", kTW - 20, kTH - 9},
    };
    const struct {
        uint32_t format;
        ew::BlendRule rule;
    } rules[] = {{SDL_PIXELFORMAT_ARGB8888, ew::BlendRule::Argb},
                 {SDL_PIXELFORMAT_ABGR8888, ew::BlendRule::Abgr}};
    for (const auto& r : rules)
        for (const auto& p : places) {
            SCOPED_TRACE(p.what);
            std::vector<uint32_t> want = SdlBlend(r.format, over, kW, kH, under, kTW, kTH, p.x, p.y);
            std::vector<uint32_t> got = under;
            ew::BlendImage({got.data(), kTW, kTH, kTW * 4}, image, p.x, p.y, r.rule);
            long at = FirstDifference(got, want);
            EXPECT_EQ(at, -1) << "rule " << static_cast<int>(r.rule) << ", pixel " << at;
        }
}

// ---------------------------------------------------------------- whole pictures

// Soft round edges (every alpha), an odd-sized speckle with clear and solid pixels, and a 64 px
// square drawn at its own size (not baked: straight from the image).
std::map<std::string, std::string> Art() {
    std::mt19937 rng(11);
    std::vector<uint32_t> speckle(37 * 23);
    for (uint32_t& p : speckle) {
        uint32_t r = rng();
        p = ((r % 3 == 0 ? 0u : r % 3 == 1 ? 255u : r >> 24) << 24) | (rng() & 0xFFFFFF);
    }
    return {
        {"art/soft.png", test::PngBytes(40, 40,
                                        [](int x, int y) {
                                            float dx = x - 19.5f, dy = y - 19.5f;
                                            float d = std::sqrt(dx * dx + dy * dy) / 20;
                                            uint32_t a = d >= 1 ? 0u : static_cast<uint32_t>((1 - d) * 400);
                                            return (std::min(a, 255u) << 24) | 0xE08040u;
                                        })},
        {"art/speckle.png", test::PngBytes(37, 23, [&](int x, int y) { return speckle[y * 37 + x]; })},
        {"art/tile.png", test::PngBytes(64, 64,
                                        [](int x, int y) {
                                            return (static_cast<uint32_t>((x * 4 + y * 3) % 256) << 24) |
                                                   0x40C0A0u | ((x ^ y) & 0x1F);
                                        })},
    };
}

// 480 x 270 at 64 pixels a unit, the size the images are drawn at unscaled.
const char* kScene = R"({"version": 1, "objects": [
  {"name": "Cam", "position": [0, 0, -10],
   "components": [{"type": "Camera", "orthographicSize": 2.109375, "background": "#203040"}]},
  {"name": "Plain", "position": [-2.5, 1],
   "components": [{"type": "SpriteRenderer", "sprite": "art/tile.png"}]},
  {"name": "Soft", "position": [-1, 1], "scale": [1.7, 1.7],
   "components": [{"type": "SpriteRenderer", "sprite": "art/soft.png"}]},
  {"name": "Turned", "position": [0.5, 0.8], "rotation": 33, "scale": [2, 2],
   "components": [{"type": "SpriteRenderer", "sprite": "art/speckle.png", "color": [1, 0.5, 0.25, 0.8]}],
   "children": [{"name": "Child", "position": [0.3, 0],
     "components": [{"type": "SpriteRenderer", "sprite": "art/soft.png", "color": "#80ff80"}]}]},
  {"name": "Flipped", "position": [2, 1],
   "components": [{"type": "SpriteRenderer", "sprite": "art/soft.png", "flipX": true, "flipY": true, "sortingOrder": 2}]},
  {"name": "Under", "position": [0, -1], "scale": [3, 3],
   "components": [{"type": "SpriteRenderer", "sprite": "art/speckle.png"}]},
  {"name": "Over", "position": [0.2, -0.9], "scale": [2, 2],
   "components": [{"type": "SpriteRenderer", "sprite": "art/tile.png", "color": [1, 1, 1, 0.5], "sortingOrder": 1}]},
  {"name": "Edge", "position": [3.6, -1.9], "rotation": 10,
   "components": [{"type": "SpriteRenderer", "sprite": "art/tile.png"}]},
  {"name": "Hidden", "active": false, "position": [1, -1],
   "components": [{"type": "SpriteRenderer", "sprite": "art/soft.png", "color": "#00ffff", "sortingOrder": 3}]}
]})";

/// The same scene in two worlds: one drawn composed in memory, the other through SDL sprite by
/// sprite.
struct TwoWays {
    static ew::RendererOptions Options(bool compose) {
        ew::RendererOptions o;
        o.smoothScaling = false;
        o.composeOnSoftware = compose;
        return o;
    }
    struct Side {
        TestWorld world;
        ew::OffscreenTarget target{480, 270};
        std::unique_ptr<ew::Renderer> renderer;
        Side(const std::string& scene, bool compose) : world(scene, {}, Art()) {
            world.W().screenSize = {480, 270};
            renderer = std::make_unique<ew::Renderer>(world.W(), target.Renderer(), Options(compose));
        }
    };
    Side composed, direct;
    explicit TwoWays(const std::string& scene) : composed(scene, true), direct(scene, false) {}

    /// Applies `change` to both worlds, runs a frame and draws both; empty when the pictures agree.
    std::string Step(const std::function<void(TestWorld&)>& change) {
        uint64_t composedBefore = composed.renderer->Stats().framesComposed;
        for (Side* s : {&composed, &direct}) {
            change(s->world);
            s->world.Frame();
            s->renderer->Draw();
        }
        if (composed.renderer->Stats().framesComposed != composedBefore + 1) return "not composed";
        if (direct.renderer->Stats().framesComposed != 0) return "composed against its options";
        if (composed.renderer->Stats().spritesDrawn != direct.renderer->Stats().spritesDrawn)
            return "drawn counts differ";
        int differ = 0;
        std::string first;
        for (int y = 0; y < 270; ++y)
            for (int x = 0; x < 480; ++x) {
                ew::Rgba8 a = composed.target.Pixel(x, y), b = direct.target.Pixel(x, y);
                if (a == b) continue;
                if (differ++ == 0)
                    first = " first at " + std::to_string(x) + ", " + std::to_string(y) + ": " +
                            test::Show(a) + " against " + test::Show(b);
            }
        return differ ? std::to_string(differ) + " pixels differ," + first : "";
    }
};

TEST(ComposedWorld, MatchesSdlAsSpritesMoveChangeAppearAndGoAway) {
    TwoWays two(kScene);
    ASSERT_TRUE(two.composed.world.Loaded() && two.direct.world.Loaded());
    auto sr = [](TestWorld& w, const char* path) { return w.Get<ew::SpriteRenderer>(path); };
    // Applied one after another: each picture follows from the one before.
    const struct {
        const char* what;
        std::function<void(TestWorld&)> change;
    } steps[] = {
        {"as loaded", [](TestWorld&) {}},
        {"the same again (baked copies reused)", [](TestWorld&) {}},
        {"a sprite moves",
         [](TestWorld& w) {
             w.Obj("/Soft")->SetPosition({-0.6f, 0.3f, 0});
         }},
        {"an unscaled sprite turns", [](TestWorld& w) { w.Obj("/Plain")->SetRotation(47); }},
        {"and turns back", [](TestWorld& w) { w.Obj("/Plain")->SetRotation(0); }},
        {"a colour changes",
         [&](TestWorld& w) {
             sr(w, "/Soft")->color = {0.2f, 1, 0.4f, 0.6f};
         }},
        {"a picture changes", [&](TestWorld& w) { sr(w, "/Turned")->sprite = sr(w, "/Soft")->sprite; }},
        {"a sprite flips", [&](TestWorld& w) { sr(w, "/Plain")->flipX = true; }},
        {"a sprite appears", [](TestWorld& w) { w.Obj("/Hidden")->SetActive(true); }},
        {"a sprite goes under another", [&](TestWorld& w) { sr(w, "/Over")->sortingOrder = -1; }},
        {"a sprite is destroyed", [](TestWorld& w) { w.W().Destroy(w.Obj("/Under")); }},
        {"a child is switched off", [](TestWorld& w) { w.Obj("/Turned/Child")->SetActive(false); }},
        {"the camera moves by part of a pixel",
         [](TestWorld& w) {
             w.Obj("/Cam")->SetPosition({0.37f, -0.21f, -10});
         }},
        {"sprites hang over every edge",
         [](TestWorld& w) {
             w.Obj("/Soft")->SetPosition({-3.9f, 2.1f, 0});
             w.Obj("/Flipped")->SetPosition({4.1f, 2.3f, 0});
             w.Obj("/Turned")->SetPosition({-3.8f, -2.0f, 0});
         }},
        {"everything leaves the screen",
         [](TestWorld& w) {
             w.Obj("/Cam")->SetPosition({40, 40, -10});
         }},
    };
    for (const auto& s : steps) EXPECT_EQ(two.Step(s.change), "") << s.what;
}

TEST(ComposedWorld, ManyOverlappingSpritesMatchSdl) {
    // Overlaps everywhere, over three sorting orders and with children, so any slip in the drawing
    // order shows.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> x(-4, 4), y(-2.3f, 2.3f), unit(0, 1);
    ew::json objects = ew::json::array();
    objects.push_back({{"name", "Cam"},
                       {"position", {0, 0, -10}},
                       {"components", {{{"type", "Camera"}, {"orthographicSize", 2.109375}}}}});
    const char* art[] = {"art/soft.png", "art/speckle.png", "art/tile.png"};
    for (int i = 0; i < 1300; ++i) {
        ew::json sr = {{"type", "SpriteRenderer"},
                       {"sprite", art[i % 3]},
                       {"sortingOrder", static_cast<int>(rng() % 3)},
                       {"color", {unit(rng), unit(rng), unit(rng), 0.3f + 0.7f * unit(rng)}}};
        ew::json o = {{"name", 'S' + std::to_string(i)},
                      {"position", {x(rng), y(rng)}},
                      {"rotation", i % 4 ? 360 * unit(rng) : 0},
                      {"components", {sr}}};
        if (i % 5 == 0)
            o["children"] = {{{"name", "C"},
                              {"position", {0.2f, 0.1f}},
                              {"components", {{{"type", "SpriteRenderer"}, {"sprite", "art/soft.png"}}}}}};
        objects.push_back(o);
    }
    TwoWays two(ew::json{{"version", 1}, {"objects", objects}}.dump());
    ASSERT_TRUE(two.composed.world.Loaded() && two.direct.world.Loaded());
    EXPECT_EQ(two.Step([](TestWorld&) {}), "");
    EXPECT_GT(two.composed.renderer->Stats().spritesDrawn, 1000);
    EXPECT_EQ(two.Step([](TestWorld& w) { w.Obj("/Cam")->SetPosition({0.4f, 0.3f, -10}); }), "");
}

} // namespace
