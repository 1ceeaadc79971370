// Drawing cost: a busy play frame of 2,000 sprites and 50 text labels at 1280 x 720.
//
//   build/edgewave_bench --benchmark_filter=Render
//   Xvfb :99 & DISPLAY=:99 build/edgewave_bench --benchmark_filter=Window   (a real window)
//
// Offscreen runs draw with SDL's software renderer into a surface, as headless screenshots do; the
// window runs draw with whatever renderer the display offers and present every frame without vsync.

#include "engine/core/Content.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiComponents.h"
#include "game/Registry.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Sprites drawn here, in the sizes the game's art has: a 64 px body with soft edges, a 16 px
// bullet, a 64 px crate.
void WritePng(const fs::path& file, int size, bool round) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
            float d = std::sqrt(dx * dx + dy * dy) / (size / 2.0f);
            uint32_t a = round ? (d < 0.9f ? 255u
                                  : d < 1  ? static_cast<uint32_t>((1 - d) * 2550)
                                           : 0u)
                               : 255u;
            uint32_t shade = static_cast<uint32_t>(120 + 100 * (1 - std::min(d, 1.0f)));
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch)[x] =
                (a << 24) | (shade << 16) | (shade << 8) | 200u;
        }
    IMG_SavePNG(s, file.string().c_str());
    SDL_FreeSurface(s);
}

struct BenchContent {
    fs::path root;
    BenchContent() {
        root = fs::temp_directory_path() / ("edgewave-bench-" + std::to_string(::getpid()));
        fs::create_directories(root / "art");
        fs::create_directories(root / "scenes");
        WritePng(root / "art/body.png", 64, true);
        WritePng(root / "art/bullet.png", 16, true);
        WritePng(root / "art/crate.png", 64, false);
    }
    ~BenchContent() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    /// A scene of `sprites` sprites over the view (every `turnEvery`-th one turned; 0 for none) and
    /// `labels` HUD labels.
    void WriteScene(int sprites, int labels, int turnEvery) const {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> x(-16, 16), y(-9, 9), angle(0, 360);
        ew::json objects = ew::json::array();
        objects.push_back(
            {{"name", "Cam"},
             {"components", {{{"type", "Camera"}, {"orthographicSize", 9}, {"background", "#101820"}}}}});
        for (int i = 0; i < sprites; ++i) {
            const char* art = i % 10 < 6 ? "art/body.png" : i % 10 < 9 ? "art/bullet.png" : "art/crate.png";
            ew::json sr = {{"type", "SpriteRenderer"}, {"sprite", art}, {"sortingOrder", i % 3}};
            if (i % 7 == 0) sr["flipX"] = true;
            if (i % 5 == 0) sr["color"] = {1, 0.6, 0.6, 1};
            ew::json o = {
                {"name", 'S' + std::to_string(i)}, {"position", {x(rng), y(rng)}}, {"components", {sr}}};
            if (turnEvery > 0 && i % turnEvery == 0) o["rotation"] = angle(rng);
            objects.push_back(o);
        }
        ew::json hud = ew::json::array();
        for (int i = 0; i < labels; ++i) {
            ew::json rt = {{"type", "RectTransform"},
                           {"anchorMin", {0, 1}},
                           {"anchorMax", {0, 1}},
                           {"pivot", {0, 1}},
                           {"anchoredPosition", {20 + (i % 5) * 250, -20 - (i / 5) * 60}},
                           {"sizeDelta", {240, 50}}};
            ew::json text = {{"type", "Text"}, {"text", "Label " + std::to_string(i)}, {"fontSize", 26}};
            hud.push_back({{"name", 'L' + std::to_string(i)}, {"components", {rt, text}}});
        }
        objects.push_back({{"name", "Canvas"}, {"components", {{{"type", "Canvas"}}}}, {"children", hud}});
        std::ofstream(root / "scenes/Bench.json") << ew::json{{"version", 1}, {"objects", objects}}.dump();
    }
};

/// The world of one benchmark run; the HUD rewrites every label every frame, five of them with
/// a new value (a score, a timer), as the game's HUD does.
struct BenchWorld {
    BenchContent files;
    ew::TypeRegistry types;
    std::unique_ptr<ew::Content> content;
    std::unique_ptr<ew::World> world;
    std::vector<ew::Text*> labels;
    BenchWorld(int sprites, int labelCount, int turnEvery) {
        files.WriteScene(sprites, labelCount, turnEvery);
        game::RegisterAllTypes(types);
        content = std::make_unique<ew::Content>(files.root);
        world = std::make_unique<ew::World>(types, *content);
        world->LoadSceneNow("Bench");
        for (ew::Component* c : world->CurrentScene().AllComponents())
            if (auto* t = dynamic_cast<ew::Text*>(c)) labels.push_back(t);
    }
    void Frame(uint64_t n) {
        for (size_t i = 0; i < labels.size(); ++i)
            labels[i]->SetText(i < 5 ? "Score " + std::to_string(n * 10 + i) : "Label " + std::to_string(i));
        world->Frame(1.0f / 60);
    }
};

void Report(benchmark::State& state, const ew::Renderer& r) {
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawn"] = r.Stats().spritesDrawn;
    state.counters["rasters/frame"] = static_cast<double>(r.Stats().textRasterisations) /
                                      static_cast<double>(std::max<uint64_t>(1, r.Stats().frames));
}

// Offscreen software rendering, as headless screenshots do. Argument: every n-th sprite turned (0: none).
void BM_RenderOffscreen(benchmark::State& state) {
    BenchWorld bw(2000, 50, static_cast<int>(state.range(0)));
    ew::OffscreenTarget target(1280, 720);
    ew::Renderer renderer(*bw.world, target.Renderer());
    uint64_t n = 0;
    // Warm up: textures load and the software path bakes its copies once, then frames reuse them.
    for (int i = 0; i < 30; ++i) {
        bw.Frame(n++);
        renderer.Draw();
    }
    for (auto _ : state) {
        bw.Frame(n++);
        renderer.Draw();
        SDL_RenderFlush(target.Renderer());
    }
    Report(state, renderer);
}
BENCHMARK(BM_RenderOffscreen)->Arg(0)->Arg(4)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A real window (needs a display: Xvfb or a desktop), presented every frame, no vsync.
void BM_RenderWindow(benchmark::State& state) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display");
        return;
    }
    SDL_Window* window =
        SDL_CreateWindow("Edgewave bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720, 0);
    SDL_Renderer* sdl =
        window ? SDL_CreateRenderer(window, -1, state.range(1) ? SDL_RENDERER_SOFTWARE : 0) : nullptr;
    if (!sdl) {
        state.SkipWithError(SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl, &info);
    state.SetLabel(info.name);
    {
        BenchWorld bw(2000, 50, static_cast<int>(state.range(0)));
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdl, &w, &h);
        bw.world->screenSize = {static_cast<float>(w), static_cast<float>(h)};
        ew::Renderer renderer(*bw.world, sdl);
        uint64_t n = 0;
        for (int i = 0; i < 30; ++i) {
            bw.Frame(n++);
            renderer.Draw();
            SDL_RenderPresent(sdl);
        }
        for (auto _ : state) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            bw.Frame(n++);
            renderer.Draw();
            SDL_RenderPresent(sdl);
        }
        Report(state, renderer);
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
// Arguments: every n-th sprite turned (0: none); 1 forces the software renderer.
BENCHMARK(BM_RenderWindow)
    ->Args({0, 0})
    ->Args({4, 0})
    ->Args({0, 1})
    ->Args({4, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
