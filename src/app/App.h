#pragma once
// The edgewave executable: command line, start-up, the headless runner (the window: Windowed.h).

#include "engine/core/World.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace app {

class RunTools;

/// What the process returns (the README lists these).
enum ExitCode : int {
    kExitOk = 0,
    kExitSaveTool = 1,      ///< `edgewave save` could not read or write the save file
    kExitUsage = 2,         ///< the command line is wrong
    kExitScript = 3,        ///< a scenario script or replay file is bad, or a script's check failed
    kExitNoWindow = 4,      ///< no window or renderer could be opened
    kExitOutput = 5,        ///< a file asked for (screenshot, recording) could not be made or written
    kExitContent = 6,       ///< the game's files: content not found or bad, the font not found
    kExitReplayDiffers = 7, ///< a replay ended in another state than the one recorded
};

struct Options {
    bool headless = false;
    std::optional<int> frames;
    std::optional<float> seconds;
    uint64_t seed = 1;
    float frameDelta = 1.0f / 60.0f;
    std::string dataDir;
    std::string configDir; ///< --config-dir: the player's settings folder instead of ~/.config/edgewave
    std::string contentDir;
    std::string catalogueDir; ///< the translations that go with the content (app/ContentDir.h)
    std::string script;
    std::string scene;    ///< start scene; the settings' start scene when empty
    std::string controls; ///< "keyboard" or "touch": the controls of the whole run; "" as the game chooses
    bool dumpState = false;
    bool checkContent = false;
    bool verbose = false;      ///< echo information lines too (warnings and errors always reach stderr)
    std::string screenshot;    ///< PNG of the last frame (after `frames`, default 1 when headless)
    int width = 0, height = 0; ///< --size: the screen (headless) or window in pixels; 0 for the reference
    bool window = false;       ///< run frames, seconds or a script in the window instead of headless
    bool fullscreen = false;
    std::string ads = "local";       ///< the advertising service: "local" or "off" (nothing ever ready)
    bool autoplay = false;           ///< the bot plays (Autoplay.h)
    std::string record;              ///< write the run's input to this file (Replay.h)
    std::string replay;              ///< feed the input of this recording instead
    std::shared_ptr<RunTools> tools; ///< made from the three above by Main (Replay.h); null for none
};

/// Reads content/settings.json; false with errors logged when it is bad.
bool LoadSettings(ew::Content& content, ew::Settings& out);
/// What every run does first: the log echo, the settings with the command line's overrides, the
/// data folder. False (errors logged) when the settings file is bad.
bool PrepareRun(const Options& options, ew::Content& content, ew::Settings& settings);
/// Opens the player's settings file for `world` and applies it. A window uses the per-user settings
/// folder (or --config-dir); a headless run only a folder --config-dir names, so that tests and bug
/// reports never depend on one player's choices; a recorded, replayed or bot-played run never reads
/// one (it must play back the same anywhere).
void OpenPlayerSettings(const Options& options, ew::World& world, bool windowed);
/// Reads "WIDTHxHEIGHT" (each 16 to 16384 pixels); false when it is not that.
bool ParseSize(const std::string& text, int& width, int& height);

/// How many frames a headless run steps, -1 for no limit: --frames, else --seconds at the frame
/// delta (a hair under a whole frame does not make one more), else no limit for a script or for the
/// bot or a replay (`toolsEndRun`: they end the run), else 1 for a screenshot and 600 otherwise.
long long HeadlessFrameLimit(const Options& options, bool toolsEndRun);

/// Keeps the run's warnings and errors in edgewave.log in the data folder (the previous run's as
/// edgewave.log.1), for a bug report to attach; nothing when there is no data folder.
void KeepLog();

/// Runs the game headless as the options say; returns the process exit code.
int RunHeadless(const Options& options);

/// The whole command line; returns the process exit code.
int Main(int argc, char** argv);

} // namespace app
