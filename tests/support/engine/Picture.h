#pragma once
// Helpers of the tests that draw: PNG files made in memory, and a world drawn into an offscreen
// picture with hard-edged scaling so exact colours can be read back.

#include "engine/render/Renderer.h"
#include "support/engine/Fixture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace test {

/// The bytes of a `w` x `h` PNG whose pixels `argb(x, y)` gives (0xAARRGGBB).
inline std::string PngBytes(int w, int h, const std::function<uint32_t(int, int)>& argb) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] = argb(x, y);
    TempDir dir;
    std::string file = (dir.Path() / "p.png").string();
    IMG_SavePNG(s, file.c_str());
    SDL_FreeSurface(s);
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string WhitePng(int w = 64, int h = 64) {
    return PngBytes(w, h, [](int, int) { return 0xFFFFFFFFu; });
}

/// A world's scene drawn into an offscreen picture of the world's screen size.
struct Picture {
    /// `bake`: draw through the software renderer's baked copies (as screenshots do) or straight
    /// through SDL's scaling, tinting and rotation (as a GPU renderer does).
    explicit Picture(ew::World& world, bool interpolate = true, bool bake = true)
        : target(static_cast<int>(world.screenSize.x), static_cast<int>(world.screenSize.y)),
          renderer(world, target.Renderer(), Options(interpolate, bake)) {}
    static ew::RendererOptions Options(bool interpolate, bool bake) {
        ew::RendererOptions o;
        o.smoothScaling = false;
        o.interpolate = interpolate;
        o.bakeOnSoftware = bake;
        return o;
    }
    ew::Rgba8 At(int x, int y) const { return target.Pixel(x, y); }
    ew::OffscreenTarget target;
    ew::Renderer renderer;
};

inline std::string Show(ew::Rgba8 c) {
    return '(' + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ')';
}

/// Colours within `tolerance` per channel (blending rounds).
inline bool Close(ew::Rgba8 a, ew::Rgba8 b, int tolerance = 2) {
    auto near = [&](int p, int q) { return std::abs(p - q) <= tolerance; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b);
}

} // namespace test
