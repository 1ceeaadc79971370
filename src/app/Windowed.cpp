#include "app/Windowed.h"

#include "app/Files.h"
#include "app/Replay.h"
#include "app/Script.h"
#include "data/PlayerSettings.h"
#include "engine/ads/AdsLocal.h"
#include "engine/ads/RenderAds.h"
#include "engine/audio/Audio.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Gamepad.h"
#include "engine/ui/Input.h"
#include "game/Registry.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <stdlib.h> // setenv
#include <string>

namespace app {

namespace {

bool AsksToClose(const SDL_Event& e) {
    return e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE);
}

/// SDL set-up and tear-down in one place, so every exit path leaves SDL clean.
struct SdlSession {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    bool vsync = false;
    bool videoUp = false;
    bool imageUp = false;
    ~SdlSession() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (imageUp) IMG_Quit();
        if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_Quit();
    }
};

/// Turns SDL events into the world's input (FeedInput), gamepads through the world's Gamepads, F11
/// into full screen. Also keeps the window's full screen and v-sync as the player's settings say.
class InputFeed {
public:
    InputFeed(SDL_Window* window, SDL_Renderer* renderer, ew::World& world, SdlSession& sdl)
        : window_(window), renderer_(renderer), world_(world), input_(world.GetInput()), sdl_(sdl),
          fullscreen_(game::PrefsOf(world).values.fullscreen), vsync_(sdl.vsync) {}

    /// Once a frame: a setting the player changed reaches the window (the settings screen's full
    /// screen and v-sync).
    void FollowSettings() {
        const game::PlayerSettings& s = game::PrefsOf(world_).values;
        if (s.fullscreen != fullscreen_) SetFullscreen(s.fullscreen);
        if (s.vsync != vsync_) {
            vsync_ = s.vsync;
            // A renderer that cannot switch keeps what it has; the frame pacing follows what it does.
            if (SDL_RenderSetVSync(renderer_, vsync_ ? 1 : 0) == 0) sdl_.vsync = vsync_;
        }
    }

    /// Returns false when the event asks the application to close.
    bool Handle(const SDL_Event& e) {
        if (AsksToClose(e)) return false;
        if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11)
            ToggleFullscreen();
        else if (!world_.Pads().HandleSdlEvent(e))
            FeedInput(input_, window_, renderer_, e);
        return true;
    }

private:
    void SetFullscreen(bool on) {
        fullscreen_ = on;
        SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        ew::log::Info(on ? "window: full screen" : "window: in a window");
    }

    void ToggleFullscreen() {
        // F11 is the settings' full screen too, and is remembered like it.
        SetFullscreen(!(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP));
        game::PrefsOf(world_).values.fullscreen = fullscreen_;
        game::PrefsChanged(world_);
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    ew::World& world_;
    ew::Input& input_;
    SdlSession& sdl_;
    bool fullscreen_; // what the settings said when the window last followed them
    bool vsync_;
};

// Whether SDL's video driver shows a window somewhere: the offscreen and dummy drivers only when
// SDL_VIDEODRIVER names them (the tests and headless tools ask for "dummy").
bool ShowsWindows(const char* driver) {
    const std::string name = driver ? driver : "";
    if (name != "offscreen" && name != "dummy") return !name.empty();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    std::string list = asked ? asked : "";
    for (size_t at = 0; at <= list.size();) {
        size_t end = std::min(list.find(',', at), list.size());
        if (SDL_strcasecmp(list.substr(at, end - at).c_str(), name.c_str()) == 0) return true;
        at = end + 1;
    }
    return false;
}

/// The window's icon is the game's own art, the picture the desktop's icons are drawn from too.
void SetWindowIcon(SDL_Window* window, const ew::Content& content) {
    std::string error;
    auto path = content.Resolve("art/ui/icon.png", error);
    SDL_Surface* icon = path ? IMG_Load(path->c_str()) : nullptr;
    if (!icon) {
        ew::log::Warning("no window icon: " + (path ? std::string(IMG_GetError()) : error));
        return;
    }
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

} // namespace

const char* KeyName(int scancode) {
    static const char* const kLetters[26] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                             "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
    // Scancodes name key positions, so WASD stays WASD on any keyboard layout.
    static const char* const kDigits[10] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return kLetters[scancode - SDL_SCANCODE_A];
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0) return kDigits[scancode - SDL_SCANCODE_1];
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0)
        return kDigits[scancode - SDL_SCANCODE_KP_1];
    switch (scancode) {
    case SDL_SCANCODE_UP:
        return "up";
    case SDL_SCANCODE_DOWN:
        return "down";
    case SDL_SCANCODE_LEFT:
        return "left";
    case SDL_SCANCODE_RIGHT:
        return "right";
    case SDL_SCANCODE_SPACE:
        return "space";
    case SDL_SCANCODE_ESCAPE:
        return "escape";
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return "return";
    case SDL_SCANCODE_TAB:
        return "tab";
    case SDL_SCANCODE_BACKSPACE:
        return "backspace";
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        return "shift";
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
        return "ctrl";
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
        return "alt";
    default:
        break;
    }
    // F11 is the window's own (full screen), never the game's.
    static const char* const kFunctionKeys[12] = {"f1", "f2", "f3", "f4",  "f5",    "f6",
                                                  "f7", "f8", "f9", "f10", nullptr, "f12"};
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return kFunctionKeys[scancode - SDL_SCANCODE_F1];
    return nullptr;
}

void FeedInput(ew::Input& input, SDL_Window* window, SDL_Renderer* renderer, const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
        const char* k = KeyName(e.key.keysym.scancode);
        if (k && e.type == SDL_KEYUP)
            input.KeyUp(k);
        else if (k && !e.key.repeat)
            input.KeyDown(k);
        return;
    }
    int ww = 1, wh = 1, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &dw, &dh);
    // Window coordinates are points; the world works in drawable pixels (2x on high-DPI).
    ew::Vec2 drawable{static_cast<float>(dw), static_cast<float>(dh)};
    input.HandleSdlEvent(e, {drawable.x / std::max(1, ww), drawable.y / std::max(1, wh)}, drawable);
}

void StepFrame(ew::World& world, RunTools* tools, SDL_Renderer* output, float dt) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(output, &w, &h);
    if (w > 0 && h > 0) world.screenSize = {static_cast<float>(w), static_cast<float>(h)};
    if (tools)
        tools->Frame(world, dt);
    else
        world.Frame(dt);
}

int RunWindowed(const Options& o) {
    ew::Content content(o.contentDir);
    ew::Settings settings;
    if (!PrepareRun(o, content, settings)) return kExitContent;
    Script script;
    if (!o.script.empty() && !LoadScript(o.script, script)) return kExitScript;
    KeepLog();

    SdlSession sdl;
    // The window's class is the desktop entry's name (its StartupWMClass, and Wayland's app id), so
    // a desktop puts the running game under its own icon, whatever the executable is called. SDL
    // reads these from the environment, not as hints; a player's own value stays.
    setenv("SDL_VIDEO_X11_WMCLASS", EDGEWAVE_APP_ID, 0);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", EDGEWAVE_APP_ID, 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        ew::log::Error(std::string("cannot open a window: ") + SDL_GetError() +
                       " (run `edgewave --headless` to play without a display)");
        return kExitNoWindow;
    }
    sdl.videoUp = true;
    if (const char* driver = SDL_GetCurrentVideoDriver(); !ShowsWindows(driver)) {
        // With no display SDL falls back to a driver that draws nowhere: the game would run unseen
        // and never end.
        ew::log::Error(std::string("no display to open a window on (SDL's video driver: ") +
                       (driver ? driver : "none") + "); run `edgewave --headless` to play without one");
        return kExitNoWindow;
    }
    sdl.imageUp = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;

    // The world comes before the window: the player's settings say how the window opens.
    ew::TypeRegistry types;
    game::RegisterAllTypes(types);
    ew::LogCapture log;
    ew::World world(types, content, settings);
    OpenPlayerSettings(o, world, true);
    const game::PlayerSettings& chosen = game::PrefsOf(world).values;
    int width = o.width > 0 ? o.width : static_cast<int>(settings.referenceResolution.x),
        height = o.height > 0 ? o.height : static_cast<int>(settings.referenceResolution.y);
    uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                     (o.fullscreen || chosen.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    sdl.window =
        SDL_CreateWindow("Edgewave", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!sdl.window) {
        ew::log::Error(std::string("cannot open a window: ") + SDL_GetError());
        return kExitNoWindow;
    }
    SetWindowIcon(sdl.window, content);
    if (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) ew::log::Info("window: full screen");
    sdl.renderer = SDL_CreateRenderer(
        sdl.window, -1, SDL_RENDERER_ACCELERATED | (chosen.vsync ? SDL_RENDERER_PRESENTVSYNC : 0));
    if (!sdl.renderer) sdl.renderer = SDL_CreateRenderer(sdl.window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl.renderer) {
        ew::log::Error(std::string("cannot draw into the window: ") + SDL_GetError());
        return kExitNoWindow;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl.renderer, &info);
    sdl.vsync = info.flags & SDL_RENDERER_PRESENTVSYNC;
    ew::log::Info(std::string("drawing with ") + info.name + (sdl.vsync ? " (vsync)" : ""));

    int code = 0;
    {
        world.random.Seed(o.seed);
        world.SetAds(ew::MakeAdService(o.ads));
        world.Audio().OpenDevice(); // without a sound device the game runs silently
        world.Pads().Open();
        if (!world.LoadSceneNow(o.scene.empty() ? settings.startScene : o.scene)) return kExitContent;
        RunTools* tools = o.tools.get();
        if (tools) tools->Attach(world);
        ew::Renderer renderer(world, sdl.renderer);
        if (!renderer.FontsReady()) return kExitContent; // blank labels would leave the game unplayable
        InputFeed feed(sdl.window, sdl.renderer, world, sdl);
        ScriptRunner runner(std::move(script), o.script, &log);
        bool scripted = !o.script.empty();
        int burst = 0;       // frames the script still wants before its next command
        double waitLeft = 0; // or seconds on the clock, for "wait 1.5s"

        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        uint64_t last = SDL_GetPerformanceCounter();
        double elapsed = 0;
        long long frame = 0;
        bool running = true;
        while (running && !world.QuitRequested()) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                if (tools && tools->OwnsInput()) { // the bot or the replay plays: only closing counts
                    if (AsksToClose(e)) running = false;
                } else if (!ew::AdOverlayTakesEvent(world.Ads(), e, sdl.window) && !feed.Handle(e)) {
                    running = false;
                }
            }
            if (!running) break;
            feed.FollowSettings();
            if (scripted && burst == 0 && waitLeft <= 0) {
                burst = runner.Advance(world, o.frameDelta);
                if (runner.Failed()) {
                    code = kExitScript;
                    break;
                }
                if (burst == 0 || world.QuitRequested()) break; // the script has ended
                waitLeft = runner.WaitSeconds();
                if (waitLeft > 0) burst = 0;
            }

            uint64_t now = SDL_GetPerformanceCounter();
            double dt = static_cast<double>(now - last) / frequency;
            last = now;
            StepFrame(world, tools, sdl.renderer, static_cast<float>(dt));
            if (burst > 0) --burst;
            if (waitLeft > 0) waitLeft -= dt;
            log.Clear();
            ++frame;
            elapsed += dt;

            renderer.Draw();
            bool finished = (o.frames && frame >= *o.frames) || (o.seconds && elapsed >= *o.seconds) ||
                            (tools && tools->Done(world));
            if (finished && !o.screenshot.empty()) {
                std::vector<uint8_t> png;
                std::string error;
                if (!ew::EncodeRendererPng(sdl.renderer, png, error) ||
                    !WriteOutput(o.screenshot, png, error)) {
                    ew::log::Error(error);
                    code = kExitOutput;
                }
            }
            SDL_RenderPresent(sdl.renderer);
            if (finished) break;
            // Without vsync, do not spin a core drawing frames nobody sees.
            if (!sdl.vsync) {
                double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
                if (spent < 1.0 / 240) SDL_Delay(static_cast<uint32_t>((1.0 / 240 - spent) * 1000));
            }
        }
        // Closing the window, Quit or the end of a run: the game keeps what it credited.
        world.Close();
        if (tools) {
            int finished = tools->Finish(world);
            if (code == 0) code = finished;
        }
    }
    return code;
}

} // namespace app
