// The browser build's executable (emscripten): the page's canvas is the window, and the frame loop
// is the browser's animation-frame callback rather than a loop of its own.
//
// - The canvas fills the page (web/index.html sizes it by CSS; SDL follows with the device's pixel
//   ratio), so the world and its canvases lay out as they do in a desktop window of that size.
// - Controls: touch sticks where the primary pointer is a finger, keyboard and mouse elsewhere; the
//   page's address may say `?controls=touch` or `?controls=keyboard` (and `?autoplay=1` lets the
//   bot of app/Autoplay.h play a run, for speed measurements).
// - Files: the home folder is the page's lasting storage (web/pre.js fills it from IndexedDB before
//   main runs), and the save folder and the settings folder sit in it where they do on Linux. Every
//   file the game replaces is kept at once (web/pre.js: a synchronous copy, then IndexedDB).
// - The page hidden (another tab, the phone's home screen) pauses a run in play and writes what
//   closing the window would (World::Suspend): a hidden page may be closed without another word.
//   The page's sound waits for the first touch, click or key, as browsers require (web/pre.js).
// - One tab plays at a time (web/pre.js); a tab another one took over stops its frames here.
// - Full screen: browsers grant it only to the handler of a press, so the page asks for it itself
//   when a press lands on a full-screen button (this file tells it where they are, every frame), and
//   the player's setting follows what the page is in (Esc and the phone's back gesture leave it).
//   Keys, gamepads and scripts that switch the setting ask from the frame, which a browser may
//   refuse. The menu and the pause screen show buttons for it, as the page has no F11 (where the
//   page may go full screen at all).
// - SDL's software renderer draws the window's points, not the canvas's pixels: on a dense screen
//   its frame is spread over the whole canvas (a press lands on what is drawn under it).
// - Replays: a recording of a run (edgewave --record, app/Replay.h) plays from `?replay=URL` or
//   from a file dropped on the page (web/pre.js fetches or reads it into kReplayFile and calls
//   edgewave_play_replay). It runs in a world of its own, from its seed and an empty save folder
//   that is not kept, as a fresh --data-dir does on the desktop, and ends in the same state hash.
// - Tests drive the page through edgewave_run_script (a scenario script, app/Script.h, run between
//   frames, its output on the browser's console) and read it through edgewave_state.

#include "app/App.h"
#include "app/Replay.h"
#include "app/Script.h"
#include "app/Windowed.h"
#include "data/PlayerSettings.h"
#include "engine/ads/AdsLocal.h"
#include "engine/ads/RenderAds.h"
#include "engine/audio/Audio.h"
#include "engine/core/Content.h"
#include "engine/core/Inspect.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Translate.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Gamepad.h"
#include "engine/ui/Input.h"
#include "engine/ui/UiComponents.h"
#include "flow/FullscreenButton.h"
#include "game/Registry.h"

#include <SDL.h>
#include <SDL_image.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// ---- the page's side (web/pre.js)
// clang-format off: these bodies are JavaScript.

// The value of `name` in the page's address (?name=value), or "".
EM_JS(char*, PageOption, (const char* name), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name)) || "";
    return stringToNewUTF8(value);
});

// The languages the page's reader asks for, best first, as locale names ("de-DE" is "de_DE"),
// separated by commas.
EM_JS(char*, PageLanguages, (), {
    const list = [].concat(navigator.languages || navigator.language || []);
    return stringToNewUTF8(list.join(",").split("-").join("_"));
});

// Whether the page's primary pointer is a finger (a phone or a tablet).
EM_JS(int, PrimaryPointerIsTouch, (), { return matchMedia("(pointer: coarse)").matches ? 1 : 0; });

// Whether WebGL here draws on a graphics processor. A browser without one (headless, or a GPU it
// refuses) emulates WebGL on the processor (SwiftShader, llvmpipe), where SDL's software renderer
// is the faster.
EM_JS(int, WebGlIsFast, (), {
    try {
        const gl =
            document.createElement("canvas").getContext("webgl", {failIfMajorPerformanceCaveat : true});
        if (!gl) return 0;
        const info = gl.getExtension("WEBGL_debug_renderer_info");
        const name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "";
        return new RegExp("SwiftShader|llvmpipe|softpipe|software", "i").test(name) ? 0 : 1;
    } catch (e) {
        return 0;
    }
});

// Keeps the file just replaced at `path` (a copy at once, then the lasting folder in IndexedDB;
// web/pre.js).
EM_JS(void, PersistFile, (const char* path), { Module.edgewavePersist(UTF8ToString(path)); });

// Writes the lasting folder out to IndexedDB as it is, with no synchronous copy (the log file: what
// a closing tab loses of it is not worth localStorage's room).
EM_JS(void, PersistFolder, (), { Module.edgewavePersist(); });

// Whether another tab of the game has taken over the play (web/pre.js): this one then neither
// draws nor writes again.
EM_JS(int, PageTakenOver, (), { return Module.edgewaveTakenOver ? 1 : 0; });

// The game has quit: the page says so (there is no window to close).
EM_JS(void, ShowEnded, (), { Module.edgewaveEnded(); });

// Where the full-screen buttons are: `count` rectangles of x, y, width, height in CSS pixels from the
// canvas's top-left corner. A press and a release on one of them switch full screen (web/pre.js).
EM_JS(void, SetFullscreenButtons, (const float* rects, int count), {
    Module.edgewaveFullscreenButtons = Array.from(HEAPF32.subarray(rects >> 2, (rects >> 2) + count * 4));
});

// Whether the page may go full screen at all: not in an iframe without allow="fullscreen", nor
// where the browser has no full screen for pages (an iPhone's).
EM_JS(int, FullscreenAllowed, (), { return document.fullscreenEnabled ? 1 : 0; });

// Whether the page is in full screen, or on its way there (1), or not (0).
EM_JS(int, PageFullscreen, (), { return Module.edgewaveFullscreenTarget() ? 1 : 0; });

// Asks the page to enter (1) or leave (0) full screen; outside a press the browser may refuse.
EM_JS(void, AskFullscreen, (int on), { Module.edgewaveAskFullscreen(Boolean(on)); });

// SDL's software renderer draws a frame of `w` x `h` pixels (the window's size in points); on a dense
// screen the canvas has more, and the frame is spread over them (web/pre.js).
EM_JS(void, SpreadFrameOverCanvas, (int w, int h), { Module.edgewaveSpreadFrame(w, h); });

// How a replay goes (JSON: state "playing", "ended" or "failed"), for the page and its tests.
EM_JS(void, ReportReplay, (const char* status),
      { Module.edgewaveReplayReport(JSON.parse(UTF8ToString(status))); });

// clang-format on

namespace app {
namespace {

/// Where web/pre.js puts the replay to play, and the save folder a replay runs with (outside the
/// lasting folder, so nothing of it is kept).
constexpr const char* kReplayFile = "/tmp/edgewave-replay.txt";
constexpr const char* kReplaySave = "/tmp/edgewave-replay-save";

/// The folder that lasts across reloads: the home folder, as web/pre.js mounts it.
std::string LastingFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : "/home/web_user";
}

std::string PageOptionString(const char* name) {
    char* value = PageOption(name);
    std::string s = value ? value : "";
    std::free(value);
    return s;
}

/// Everything one page runs: SDL's canvas window, the world and its renderer.
struct Page {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdlRenderer = nullptr;
    std::unique_ptr<ew::Content> content;
    ew::TypeRegistry types;
    std::unique_ptr<ew::World> world;
    std::unique_ptr<ew::Renderer> renderer;
    ew::LogCapture log;
    std::shared_ptr<RunTools> tools; // the bot with ?autoplay=1, or a replay
    Options options;                 // the page's own run, as its address asks
    bool replayOver = false;         // a replay has ended: its last frame stays on the canvas
    int replaySpeed = 1;             // a replay's frames a repaint (?speed=N)
    double lastMs = 0;
    double logKeptMs = 0; // when the log file was last written out to lasting storage
    // A script the page's tests asked for, and the frames it waits before its next command.
    std::optional<ScriptRunner> script;
    int scriptFrames = 0;
    bool software = false;              // SDL's software renderer draws
    bool fullscreen = false;            // the setting as the last frame left it
    std::vector<float> fullscreenRects; // the full-screen buttons as the page knows them
    // The page's own clocks, summed since it started (tools/web/measure.mjs reads them): the frames,
    // and the milliseconds of their simulation (input and the frame's steps) and of their drawing
    // (the renderer, SDL's present and the spread over the canvas).
    double clockFrames = 0, simulationMs = 0, drawingMs = 0;
};

Page* gPage = nullptr;

void RunScriptStep(Page& page) {
    if (!page.script || page.scriptFrames > 0) return;
    page.scriptFrames = page.script->Advance(*page.world, 1.0f / 60.0f);
    if (page.script->Failed() || page.scriptFrames == 0) {
        ew::log::Info(page.script->Failed() ? "script failed" : "script finished");
        page.script.reset();
    }
}

/// Tells the page where the shown full-screen buttons are, when that changed.
void TellFullscreenButtons(Page& page) {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(page.window, &ww, &wh);
    SDL_GetRendererOutputSize(page.sdlRenderer, &dw, &dh);
    // The world's screen is the renderer's pixels; the page's presses are CSS pixels (window points).
    float sx = static_cast<float>(ww) / static_cast<float>(std::max(1, dw)),
          sy = static_cast<float>(wh) / static_cast<float>(std::max(1, dh));
    std::vector<float> rects;
    for (ew::Component* c : page.world->CurrentScene().AllComponents()) {
        auto* marked = ew::ComponentCast<game::FullscreenButton>(c);
        if (!marked || !marked->gameObject().ActiveInHierarchy()) continue;
        const auto* button = marked->gameObject().GetComponent<ew::Button>();
        const auto* rect = marked->gameObject().GetComponent<ew::RectTransform>();
        const ew::Canvas* canvas = rect ? rect->GetCanvas() : nullptr;
        if (!button || !button->interactable || !canvas) continue;
        ew::Rect r = rect->CanvasRect();
        ew::Vec2 topLeft = canvas->CanvasToScreen({r.x, r.y + r.height});
        ew::Vec2 bottomRight = canvas->CanvasToScreen({r.x + r.width, r.y});
        rects.insert(rects.end(), {topLeft.x * sx, topLeft.y * sy, (bottomRight.x - topLeft.x) * sx,
                                   (bottomRight.y - topLeft.y) * sy});
    }
    if (rects == page.fullscreenRects) return;
    page.fullscreenRects = std::move(rects);
    SetFullscreenButtons(page.fullscreenRects.data(), static_cast<int>(page.fullscreenRects.size() / 4));
}

/// After the frame's presses: the player's full-screen setting follows the page. A switch the page
/// did not make itself (a key, a gamepad, a script) is asked of the page from here.
void FollowFullscreen(Page& page) {
    bool& setting = game::PrefsOf(*page.world).values.fullscreen;
    bool onPage = PageFullscreen() != 0;
    if (setting != page.fullscreen && setting != onPage) {
        AskFullscreen(setting ? 1 : 0);
        onPage = setting;
    }
    if (setting != onPage) {
        setting = onPage;
        game::PrefsChanged(*page.world);
    }
    page.fullscreen = setting;
}

void Report(const ew::json& status) { ReportReplay(status.dump().c_str()); }

/// A replay has played its last frame: the run closes as a headless one does, and the page says how
/// it ended. The world then stands still.
void EndReplay(Page& page) {
    ew::World& world = *page.world;
    world.Close();
    const Replay& played = *page.tools->Replayed();
    std::string hash = RunHash(world);
    page.tools->Finish(world); // its line on the console, or the error of another end state
    Report({{"state", "ended"},
            {"frames", played.frames.size()},
            {"hash", hash},
            {"recorded", played.hash},
            {"matches", hash == played.hash}});
    page.tools.reset();
    page.replayOver = true;
}

void Frame(void*) {
    // A frame already asked for when another tab took over plays no more.
    if (PageTakenOver()) {
        emscripten_cancel_main_loop();
        return;
    }
    Page& page = *gPage;
    ew::World& world = *page.world;
    RunTools* tools = page.tools.get();
    if (page.replayOver) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        page.renderer->Draw();
        SDL_RenderPresent(page.sdlRenderer);
        return;
    }
    double start = emscripten_get_now();
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (!(tools && tools->OwnsInput()) && !ew::AdOverlayTakesEvent(world.Ads(), e, page.window) &&
            !world.Pads().HandleSdlEvent(e))
            FeedInput(world.GetInput(), page.window, page.sdlRenderer, e);
    RunScriptStep(page);

    double now = emscripten_get_now();
    float dt = static_cast<float>((now - page.lastMs) / 1000.0);
    page.lastMs = now;
    // A replay's frames carry their own deltas: ?speed=N plays N of them a repaint.
    int steps = tools && tools->Replayed() ? page.replaySpeed : 1;
    for (int i = 0; i < steps && !(tools && tools->Done(world)); ++i)
        StepFrame(world, tools, page.sdlRenderer, dt);
    FollowFullscreen(page);
    if (page.scriptFrames > 0) --page.scriptFrames;
    // The log file grows in memory; lasting storage gets it with the save's writes, and at most once
    // a second besides while lines come.
    if (now - page.logKeptMs >= 1000) {
        page.logKeptMs = now;
        if (ew::log::FileChanged()) PersistFolder();
    }
    page.log.Clear();
    double simulated = emscripten_get_now();
    page.renderer->Draw();
    SDL_RenderPresent(page.sdlRenderer);
    if (page.software) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(page.sdlRenderer, &w, &h);
        SpreadFrameOverCanvas(w, h);
    }
    double drawn = emscripten_get_now();
    page.clockFrames += 1;
    page.simulationMs += simulated - start;
    page.drawingMs += drawn - simulated;
    TellFullscreenButtons(page);
    if (tools && tools->Done(world)) {
        if (tools->Replayed()) {
            EndReplay(page);
            return;
        }
        tools->Finish(world); // the bot's run is over: its summary, and the page plays on
        page.tools.reset();
    }
    if (world.QuitRequested()) {
        world.Close(); // what the run credited is kept
        emscripten_cancel_main_loop();
        ShowEnded();
    }
}

/// Makes the page's world for `o`: the settings with its overrides, the world, its start scene and
/// the run's tools, and the renderer. A replay's world takes the replay's seed, the page's own a
/// seed of the clock. False with the errors logged when the scene does not load.
bool StartWorld(Page& page, const Options& o) {
    page.renderer.reset();
    page.world.reset();
    page.tools = o.tools;
    page.replayOver = false;
    ew::Settings settings;
    if (!PrepareRun(o, *page.content, settings)) return false;
    // The console hears every information line, for the tests and developers, but it shows errors
    // in red: those a first visit expects (no save yet) stay in the log file.
    ew::log::SetEcho(true, true, false);
    // No F11 here: the menu and the pause screen show buttons, where the page may go full screen.
    settings.fullscreenButtons = FullscreenAllowed() != 0;
    settings.browser = true;
    page.world = std::make_unique<ew::World>(page.types, *page.content, settings);
    page.world->random.Seed(o.replay.empty() ? static_cast<uint64_t>(emscripten_get_now() * 1000.0) : o.seed);
    page.world->SetAds(ew::MakeAdService(o.ads));
    page.world->Audio().OpenDevice();
    // The player's settings live in the page's lasting folder, like the save.
    OpenPlayerSettings(o, *page.world, true);
    // A page opens in a window, whatever the setting remembers: only a press can ask for more.
    game::PrefsOf(*page.world).values.fullscreen = false;
    page.world->Pads().Open();
    if (!page.world->LoadSceneNow(o.scene.empty() ? settings.startScene : o.scene)) return false;
    if (page.tools) page.tools->Attach(*page.world);
    // No fontconfig in the page: the build packs DejaVu Sans at Debian's paths (cmake/Web.cmake).
    ew::RendererOptions drawing;
    drawing.fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    drawing.boldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    page.renderer = std::make_unique<ew::Renderer>(*page.world, page.sdlRenderer, drawing);
    return true;
}

/// Plays kReplayFile in a world of its own. A damaged or unreadable file is reported and the page
/// plays on as it was; a replay whose scene does not load is reported and the page starts afresh.
void PlayReplay(Page& page) {
    Options o = page.options;
    o.autoplay = false;
    o.replay = kReplayFile;
    o.dataDir = kReplaySave;
    // The first error logged says why, else `fallback`.
    ew::LogCapture log;
    auto failed = [&log](const char* fallback) {
        auto error = std::find_if(log.Lines().begin(), log.Lines().end(),
                                  [](const ew::LogLine& line) { return line.level == ew::LogLevel::Error; });
        Report({{"state", "failed"}, {"error", error != log.Lines().end() ? error->text : fallback}});
    };
    if (!RunTools::Make(o, o.tools)) {
        failed("the replay cannot be read");
        return;
    }
    page.world->Close(); // what the page's run credited is kept, in the player's own save
    std::error_code ec;
    std::filesystem::remove_all(kReplaySave, ec);
    if (!StartWorld(page, o)) {
        failed("the replay's scene does not load");
        StartWorld(page, page.options);
        return;
    }
    Report({{"state", "playing"}, {"frames", o.tools->Replayed()->frames.size()}});
}

int RunBrowser() {
    static Page page;
    gPage = &page;
    Options& o = page.options;
    o.contentDir = "/content";
    o.catalogueDir = "/locale";
    // The drawn texts follow the page's languages unless the settings choose one.
    {
        char* list = PageLanguages();
        std::vector<std::string> languages;
        for (std::string_view rest = list; !rest.empty();) {
            size_t end = std::min(rest.find(','), rest.size());
            if (end > 0) languages.emplace_back(rest.substr(0, end));
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
        std::free(list);
        ew::language::SetSystemLanguages(std::move(languages));
    }
    std::string controls = PageOptionString("controls");
    if (controls != "touch" && controls != "keyboard")
        controls = PrimaryPointerIsTouch() ? "touch" : "keyboard";
    o.controls = controls;
    o.dataDir = LastingFolder() + "/.local/share/Edgewave/Edgewave";
    // The page's log goes to the browser's console, which only developers (and the tests) read, and
    // its warnings and errors to the log file in the lasting folder, as on the desktop.
    o.verbose = true;
    ew::storage::SetDataDir(o.dataDir);
    KeepLog();
    // ?autoplay=1: the bot plays a run of the play scene and logs its summary (speed measurements).
    o.autoplay = PageOptionString("autoplay") == "1";
    int speed = 1; // stays 1 unless the address gives a whole number
    std::string speedText = PageOptionString("speed");
    std::from_chars(speedText.data(), speedText.data() + speedText.size(), speed);
    page.replaySpeed = std::clamp(speed, 1, 100);
    // Kept in the options too, as the desktop keeps them: a run the bot plays reads no player settings.
    if (!RunTools::Make(o, o.tools)) return kExitScript;
    page.content = std::make_unique<ew::Content>(o.contentDir);
    ew::storage::OnFileReplaced([](const std::string& path) {
        if (path.rfind(LastingFolder() + "/", 0) == 0) PersistFile(path.c_str());
    });

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        ew::log::Error(std::string("cannot use the page's canvas: ") + SDL_GetError());
        return kExitNoWindow;
    }
    IMG_Init(IMG_INIT_PNG);
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    page.window = SDL_CreateWindow("Edgewave", 0, 0, std::max(1, static_cast<int>(cssW)),
                                   std::max(1, static_cast<int>(cssH)),
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!page.window) {
        ew::log::Error(std::string("cannot use the page's canvas: ") + SDL_GetError());
        return kExitNoWindow;
    }
    // WebGL draws where a graphics processor runs it; elsewhere, or with ?renderer=software, SDL's
    // software renderer draws into the canvas through a 2D context (?renderer=webgl insists on WebGL).
    std::string wanted = PageOptionString("renderer");
    if (wanted == "webgl" || (wanted != "software" && WebGlIsFast()))
        page.sdlRenderer = SDL_CreateRenderer(page.window, -1, SDL_RENDERER_ACCELERATED);
    if (!page.sdlRenderer) page.sdlRenderer = SDL_CreateRenderer(page.window, -1, SDL_RENDERER_SOFTWARE);
    if (!page.sdlRenderer) {
        ew::log::Error(std::string("cannot draw into the page's canvas: ") + SDL_GetError());
        return kExitNoWindow;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(page.sdlRenderer, &info);
    page.software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    ew::log::Info(std::string("drawing with ") + info.name + ", controls: " + controls);

    game::RegisterAllTypes(page.types);
    if (!StartWorld(page, o)) return kExitContent;
    page.lastMs = emscripten_get_now();
    // The browser calls Frame before each repaint; main returns at once and the page lives on.
    emscripten_set_main_loop_arg(Frame, nullptr, 0, 0);
    return 0;
}

} // namespace
} // namespace app

extern "C" {

/// The page became hidden or is going away (1), or shows again (0): as a window losing and regaining
/// the focus, so a run in play pauses and waits for the player, and nothing stays held (a hidden page
/// may never hear a key or a finger let go). Hidden, it also writes what the window's close would,
/// since the browser may end it without another word.
EMSCRIPTEN_KEEPALIVE void edgewave_page_hidden(int hidden) {
    if (!app::gPage || !app::gPage->world) return;
    ew::World& world = *app::gPage->world;
    if (!hidden) {
        world.GetInput().FocusGained();
        return;
    }
    world.GetInput().FocusLost();
    if (!PageTakenOver()) world.Suspend();
}

/// Runs a scenario script (app/Script.h) between the coming frames, after any script still running
/// (which it replaces). Returns 0 and logs the errors when the script does not parse. "script
/// finished" or "script failed" is logged at its end; `get` prints on the console.
EMSCRIPTEN_KEEPALIVE int edgewave_run_script(const char* text) {
    if (!app::gPage || !app::gPage->world) return 0;
    app::Script script;
    std::vector<std::string> errors;
    if (!app::ParseScript(text ? text : "", "page", script, errors)) {
        for (const auto& e : errors) ew::log::Error(e);
        return 0;
    }
    app::gPage->script.emplace(std::move(script), "page", &app::gPage->log);
    app::gPage->scriptFrames = 0;
    return 1;
}

/// Plays the replay web/pre.js has written to kReplayFile, from its start; how it goes is reported to
/// the page (Module.edgewaveReplayReport).
EMSCRIPTEN_KEEPALIVE void edgewave_play_replay() {
    if (app::gPage && app::gPage->world) app::PlayReplay(*app::gPage);
}

/// The current scene's state as JSON, as `edgewave --dump-state` prints it (valid until the next call).
EMSCRIPTEN_KEEPALIVE const char* edgewave_state() {
    static std::string state;
    state = app::gPage && app::gPage->world ? ew::DumpScene(app::gPage->world->CurrentScene()).dump() : "{}";
    return state.c_str();
}

/// The page's clocks of its frames as JSON: {"frames", "simulationMs", "drawingMs"}, summed since the
/// page started (valid until the next call).
EMSCRIPTEN_KEEPALIVE const char* edgewave_frame_clock() {
    static std::string clock;
    const app::Page* page = app::gPage;
    clock = ew::json{{"frames", page ? page->clockFrames : 0.0},
                     {"simulationMs", page ? page->simulationMs : 0.0},
                     {"drawingMs", page ? page->drawingMs : 0.0}}
                .dump();
    return clock.c_str();
}

} // extern "C"

int main() { return app::RunBrowser(); }
