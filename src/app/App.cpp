#include "app/App.h"

#include "app/Cli.h"
#include "app/ContentDir.h"
#include "app/Files.h"
#include "app/Replay.h"
#include "app/SaveTool.h"
#include "app/Script.h"
#include "app/Windowed.h"
#include "data/PlayerSettings.h"
#include "data/SaveLoadManager.h"
#include "engine/ads/AdsLocal.h"
#include "engine/core/Content.h"
#include "engine/core/Inspect.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Translate.h"
#include "engine/render/Renderer.h"
#include "engine/storage/Storage.h"
#include "engine/ui/Gamepad.h"
#include "game/Registry.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>

namespace app {

namespace fs = std::filesystem;

namespace {
// A run of --seconds counts its frames from the shortest frame delta; both limits keep that count
// well inside a 64-bit integer (eleven days of frames).
constexpr double kMaxSeconds = 1e6;
// With kMaxSeconds this allows 1e6 / 0.0001 = 1e10 frames, more than 32 bits hold, hence the long
// long counters in RunHeadless.
constexpr double kMinFrameDelta = 0.0001;
} // namespace

// Problems in the document are gathered in one context and logged together, so a single start
// shows them all; only an unreadable file or a bad version cuts the checks short.
bool LoadSettings(ew::Content& content, ew::Settings& out) {
    ew::json doc;
    std::string error;
    if (!content.ReadJson("settings.json", doc, error)) {
        ew::log::Error(error);
        return false;
    }
    ew::LoadContext ctx(nullptr, "settings.json");
    if (ew::CheckVersion(doc, ctx)) {
        // Dropped before the load, so the field loader does not meet this key.
        doc.erase("notes");
        ew::RecordDesc<ew::Settings>().Load(&out, doc, ctx, false);
        // These checks look at the loaded values, so they must follow Load; adding their errors to
        // the context makes them count in the result.
        for (const std::string& e : out.LayerErrors()) ctx.Error(e);
        for (const std::string& e : out.BindingErrors()) ctx.Error(e);
    }
    for (const auto& e : ctx.Errors()) ew::log::Error(e);
    return ctx.Ok();
}

// Splits at the first 'x', and each half must be a number to its last character: "600x740" gives
// 600 and 740, while "600x740x2" fails on the rest "x2" of its second half. The outputs may
// already be changed when it returns false.
bool ParseSize(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    auto number = [](std::string_view s, int& out) {
        auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= 16 && out <= 16384;
    };
    std::string_view all(text);
    return number(all.substr(0, x), width) && number(all.substr(x + 1), height);
}

bool PrepareRun(const Options& o, ew::Content& content, ew::Settings& settings) {
    ew::log::SetEcho(o.verbose, true, o.verbose);
    ew::log::Info("content: " + content.Root().string());
    if (!LoadSettings(content, settings)) return false;
    ew::language::SetCatalogueDir(o.catalogueDir);
    if (!o.controls.empty()) settings.controls = o.controls;
    if (!o.dataDir.empty()) ew::storage::SetDataDir(o.dataDir);
    if (o.verbose && !o.checkContent) {
        // No save file is a first start, not a fault: the first save writes it.
        const std::string save = game::SaveLoadManager::SavePath();
        ew::log::Info("save file: " + save +
                      (ew::storage::FileExists(save) ? "" : " (new: written at the first save)"));
    }
    if (!o.configDir.empty()) ew::storage::SetConfigDir(o.configDir);
    return true;
}

// Open comes before ApplyPrefs, which passes on the values Open left. ApplyPrefs also runs when no
// file is used.
void OpenPlayerSettings(const Options& o, ew::World& world, bool windowed) {
    bool usesFile = !o.tools && (windowed || !o.configDir.empty());
    game::PrefsOf(world).Open(usesFile ? ew::storage::ConfigDir() : "");
    game::ApplyPrefs(world);
}

long long HeadlessFrameLimit(const Options& o, bool toolsEndRun) {
    if (o.frames) return *o.frames;
    if (o.seconds) return static_cast<long long>(std::ceil(*o.seconds / o.frameDelta - 1e-4));
    if (!o.script.empty() || toolsEndRun) return -1;
    return o.screenshot.empty() ? 600 : 1;
}

void KeepLog() {
    const std::string& dir = ew::storage::DataDir();
    if (dir.empty()) return;
    std::time_t now = std::time(nullptr);
    char when[32] = "";
    if (const std::tm* local = std::localtime(&now))
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", local);
    if (!ew::log::KeepInFile(dir + "/edgewave.log",
                             std::string("edgewave " EDGEWAVE_VERSION ", started ") + when))
        ew::log::Info("cannot write the log file in " + dir);
}

namespace {

// --check-content: every content file loaded, the errors listed.
int CheckContent(const ew::TypeRegistry& types, ew::Content& content, const ew::Settings& settings) {
    ew::World world(types, content, settings);
    auto errors = ew::CheckAllContent(world);
    for (const auto& e : errors) ew::log::Error(e);
    std::cout << (errors.empty() ? "content is sound" : std::to_string(errors.size()) + " content errors")
              << "\n";
    return errors.empty() ? kExitOk : kExitContent;
}

// Seeds the world, gives it its ad service, the player's settings and the screen, loads the start
// scene and lets the run's tools watch it. False when the scene cannot be loaded.
bool StartWorld(const Options& o, const ew::Settings& settings, ew::World& world) {
    world.random.Seed(o.seed);
    world.SetAds(ew::MakeAdService(o.ads));
    OpenPlayerSettings(o, world, false);
    if (o.width > 0) world.screenSize = {static_cast<float>(o.width), static_cast<float>(o.height)};
    if (!world.LoadSceneNow(o.scene.empty() ? settings.startScene : o.scene)) return false;
    if (o.tools) o.tools->Attach(world);
    return true;
}

// A screenshot is drawn offscreen by the software renderer at the world's screen size: no display
// needed. The renderer watches from the first frame so interpolation has its history.
class Screenshot {
public:
    // 0, or the exit code when the picture cannot be drawn.
    int Open(ew::World& world) {
        picture_ = std::make_unique<ew::OffscreenTarget>(static_cast<int>(world.screenSize.x),
                                                         static_cast<int>(world.screenSize.y));
        if (!picture_->Ok()) return kExitOutput;
        renderer_ = std::make_unique<ew::Renderer>(world, picture_->Renderer());
        if (!renderer_->FontsReady()) return kExitContent; // a picture with blank labels helps no one
        return kExitOk;
    }
    bool Opened() const { return renderer_ != nullptr; }
    // Draws the last frame into `path`; false with the error logged.
    bool Write(const std::string& path) {
        renderer_->Draw();
        std::vector<uint8_t> png;
        std::string error;
        if (!picture_->EncodePng(png, error) || !WriteOutput(path, png, error)) {
            ew::log::Error(error);
            return false;
        }
        const ew::RenderStats& drawn = renderer_->Stats();
        ew::log::Info("screenshot " + path + ": " + std::to_string(drawn.spritesDrawn) + " sprites, " +
                      std::to_string(drawn.labelsDrawn) + " labels");
        return true;
    }

private:
    std::unique_ptr<ew::OffscreenTarget> picture_;
    std::unique_ptr<ew::Renderer> renderer_;
};

// Steps frames until the limit (-1: none), a quit, the tools' end or the script's; a script runs in
// bursts of the frames between its commands. 0, or the exit code of a failed script.
int RunFrames(ew::World& world, RunTools* tools, ScriptRunner* script, long long limit, float delta,
              ew::LogCapture& log) {
    long long frame = 0;
    auto more = [&] {
        return !world.QuitRequested() && (limit < 0 || frame < limit) && !(tools && tools->Done(world));
    };
    while (more()) {
        int burst = 1;
        if (script) {
            burst = script->Advance(world, delta);
            if (script->Failed()) return kExitScript;
            if (burst == 0) break; // the script has ended
        }
        // Keep memory flat: the commands above have seen the lines of the frames before them, and
        // expect-log after this burst sees the lines of these frames.
        log.Clear();
        for (int i = 0; i < burst && more(); ++i, ++frame) {
            world.Pads().Poll(); // a script's virtual gamepad: no window pumps SDL's events here
            if (tools)
                tools->Frame(world, delta);
            else
                world.Frame(delta);
        }
    }
    return kExitOk;
}

// --dump-state: the run's state as JSON, with its hash.
void DumpState(const ew::World& world) {
    ew::json dump = ew::DumpRun(world);
    dump["hash"] = ew::StateHash(dump);
    std::cout << dump.dump(2) << "\n";
}

} // namespace

int RunHeadless(const Options& o) {
    ew::Content content(o.contentDir);
    ew::Settings settings;
    if (!PrepareRun(o, content, settings)) return kExitContent;
    ew::TypeRegistry types;
    game::RegisterAllTypes(types);
    if (o.checkContent) return CheckContent(types, content, settings);

    Script script;
    if (!o.script.empty() && !LoadScript(o.script, script)) return kExitScript;
    KeepLog();

    ew::LogCapture log;
    ew::World world(types, content, settings);
    if (!StartWorld(o, settings, world)) return kExitContent;
    Screenshot shot;
    if (!o.screenshot.empty())
        if (int refused = shot.Open(world)) return refused;

    RunTools* tools = o.tools.get();
    ScriptRunner runner(std::move(script), o.script, &log);
    const int failed = RunFrames(world, tools, o.script.empty() ? nullptr : &runner,
                                 HeadlessFrameLimit(o, tools && tools->EndsRun()), o.frameDelta, log);
    // The run ends as the game closes: what it credited to the player is kept.
    world.Close();
    if (failed) return failed;
    const int code = tools ? tools->Finish(world) : kExitOk;
    if (shot.Opened() && !shot.Write(o.screenshot)) return kExitOutput;
    if (o.dumpState) DumpState(world);
    return code;
}

namespace {

// Before anything is written: an output that would land on a file the run reads is a wrong command
// line (2), one that cannot be written at all is refused now (5), not after the run.
int CheckOutputs(const Options& o) {
    if (o.record.empty() && o.screenshot.empty()) return kExitOk;
    const std::vector<NamedPath> outputs{{"--record", o.record}, {"--screenshot", o.screenshot}};
    if (!o.dataDir.empty()) ew::storage::SetDataDir(o.dataDir);
    const std::string config = o.configDir.empty() ? ew::storage::ConfigDir() : o.configDir;
    const std::string clash =
        OutputOverInput(outputs, {{"the script", o.script},
                                  {"the replay", o.replay},
                                  {"the save file", game::SaveLoadManager::SavePath()},
                                  {"the settings file", config.empty() ? "" : config + "/settings.json"},
                                  {"the content folder", o.contentDir}});
    if (!clash.empty()) return UsageError("edgewave", clash);
    for (const NamedPath& out : outputs)
        if (std::string why = out.path.empty() ? "" : CannotWrite(out.path); !why.empty()) {
            ew::log::Error("cannot write " + out.path + " (" + out.what + "): " + why);
            return kExitOutput;
        }
    return kExitOk;
}

} // namespace

int Main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "save") return RunSaveTool(argc - 1, argv + 1);
    CLI::App cli{"Edgewave: a top-down arena shooter. Survive the waves."};
    cli.name("edgewave");
    cli.set_version_flag("--version", "edgewave " EDGEWAVE_VERSION);
    Options o;
    cli.add_flag("--headless", o.headless, "Run without a window or sound");
    cli.add_option("--frames", o.frames, "Run this many frames, then stop")
        ->check(WholeNumberTo(std::numeric_limits<int>::max()));
    cli.add_option("--seconds", o.seconds, "Run this many seconds of frames, then stop")
        ->check(NumberFrom(0, kMaxSeconds));
    cli.add_option("--seed", o.seed, "Seed of the random source")
        ->check(WholeNumberTo(std::numeric_limits<uint64_t>::max()));
    cli.add_option("--frame-delta", o.frameDelta, "Fixed seconds per frame (headless)")
        ->check(NumberFrom(kMinFrameDelta, 1));
    cli.add_option("--data-dir", o.dataDir, "Folder of the save file instead of the per-user data folder");
    cli.add_option("--config-dir", o.configDir,
                   "Folder of the player's settings file instead of ~/.config/edgewave (headless runs read "
                   "and write settings only with it)");
    cli.add_option("--content", o.contentDir,
                   "Content folder (default: $EDGEWAVE_CONTENT, else the one installed with the executable)");
    cli.add_option("--script", o.script, "Scenario script to run");
    cli.add_option("--scene", o.scene, "Scene to start in");
    cli.add_flag("--dump-state", o.dumpState, "Print the final state as JSON with its hash");
    cli.add_flag("--check-content", o.checkContent, "Load every content file and report the errors");
    auto* verbose = cli.add_flag("--verbose,-v", o.verbose, "Also echo the information lines of the log");
    bool quiet = false; // the default now; still taken, as older scripts pass it
    cli.add_flag("--quiet,-q", quiet, "Echo only warnings and errors (the default)")->excludes(verbose);
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame (after --frames, default 1)");
    std::string size;
    cli.add_option("--size", size, "Screen (headless) or window size in pixels, e.g. 600x740")
        ->check(CLI::Validator(
            [](std::string& v) {
                int w = 0, h = 0;
                return ParseSize(v, w, h) ? std::string() : "expected WIDTHxHEIGHT, 16 to 16384 pixels each";
            },
            "WxH"));
    cli.add_flag("--window", o.window,
                 "Open the window even with --frames, --seconds, --script or --screenshot");
    cli.add_flag("--fullscreen", o.fullscreen, "Start the window in full screen (F11 toggles)");
    cli.add_option("--controls", o.controls,
                   "Controls of the whole run: keyboard (and mouse) or touch (two sticks); without it, the "
                   "player's settings choose")
        ->check(CLI::IsMember({"keyboard", "touch"}));
    cli.add_option("--ads", o.ads, "Advertising service: local (ads served by the game) or off")
        ->check(CLI::IsMember({"local", "off"}));
    cli.add_flag("--autoplay", o.autoplay,
                 "A bot plays a run of the play scene and prints a summary at its end");
    cli.add_option("--record", o.record, "Write the run's input (frame deltas and input calls) to FILE");
    cli.add_option("--replay", o.replay,
                   "Play back a recorded run (its seed, scene and input) and check its end state");
    // The recorded input takes the place of the bot's and of a script's.
    cli.get_option("--replay")->excludes("--autoplay")->excludes("--script");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return ParseFailure(cli, e);
    }
    if (!size.empty()) ParseSize(size, o.width, o.height);
    ew::log::SetEcho(o.verbose, true, o.verbose);
    // A content folder that is not there is a fault of the game's files (6), wherever it was named;
    // a script or replay that cannot be read, of that file (3).
    ContentSearch search = FindContent(o.contentDir, std::getenv("EDGEWAVE_CONTENT"), ExecutableDir());
    if (search.found.empty()) {
        ew::log::Error(search.Error());
        return kExitContent;
    }
    o.contentDir = search.found;
    o.catalogueDir = search.catalogues;
    if (int refused = CheckOutputs(o)) return refused;
    if (!RunTools::Make(o, o.tools)) return kExitScript;
    bool headless = o.headless || o.checkContent || o.dumpState ||
                    (!o.window && (!o.script.empty() || o.frames || o.seconds || !o.screenshot.empty()));
    if (headless) return RunHeadless(o);
    return RunWindowed(o);
}

} // namespace app
