#pragma once
// Record and replay of a run's input, and the tools a run can be driven by (--autoplay, --record,
// --replay).
//
// A run is its start (seed, scene, controls, advertising service) plus, per frame, the frame delta
// and the input calls fed before it; the same start and the same frames give the same state hash.
// A replay file is text, one entry a line:
//
//   edgewave replay 1
//   seed 7
//   scene PlayScene               (a name of letters, digits, _ and -)
//   controls -                    ("-" as authored, or keyboard / touch)
//   ads local
//   screen 1280 720               the screen size in pixels from the next frame on (a replay holds it,
//                                 whatever the size of the window or the page)
//   key-down d | key-up d
//   pointer-move 790 360 | pointer-down 0 | pointer-up 0
//   touch-down FINGER X Y | touch-move FINGER X Y | touch-up FINGER X Y | release-all
//   focus-lost | focus-gained
//   pad-connect ID | pad-disconnect ID | pad-axis leftx 0.5   (gamepad buttons are key-down pad:a)
//   frame 0.016666668             run one frame of this many seconds after the calls above it
//   end 10800 6c1f0e2a9b3d4e5f    frames run and the state hash they ended in
//
// Numbers are written so they read back to the same bits. A damaged file (unknown entry, bad
// number, a count that does not add up, no end) is refused before the run starts.

#include "app/App.h"
#include "engine/ui/Input.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ew {
class World;
}

namespace app {

class Autoplay;

struct ReplayFrame {
    std::optional<ew::Vec2> screen; ///< the screen size from this frame on, when it changed
    std::vector<ew::InputCall> calls;
    float delta = 0; ///< seconds of real time given to World::Frame
};

struct Replay {
    uint64_t seed = 1;
    std::string scene;
    std::string controls; ///< "" as authored
    std::string ads = "local";
    std::vector<ReplayFrame> frames;
    std::string hash; ///< state hash at the end (RunHash)
};

/// The replay file's text.
std::string FormatReplay(const Replay& replay);
/// Reads a replay file's text; false with "FILE:LINE: reason" in `error` when it is damaged.
bool ParseReplay(const std::string& text, const std::string& file, Replay& out, std::string& error);
/// Feeds one recorded call to `input`.
void FeedCall(ew::Input& input, const ew::InputCall& call);
/// The state hash of a run: of its state as --dump-state prints it (ew::DumpRun).
std::string RunHash(const ew::World& world);

/// What --autoplay, --record and --replay add to a run, headless or in the window. The runner
/// makes it from the command line, attaches it after the start scene has loaded, lets it run every
/// frame (Frame in place of World::Frame) and finishes with it.
class RunTools {
public:
    /// Reads the options' replay file and checks the combination. Null `out` when no tool is asked
    /// for. A replay's start overrides the options' seed, scene, controls and advertising service,
    /// and autoplay starts in the play scene unless a scene is named. False with the error logged
    /// when the replay file is damaged, unreadable or larger than kMaxInputBytes (the command line
    /// itself refuses --replay with --autoplay or --script, and a recording over any input).
    static bool Make(Options& options, std::shared_ptr<RunTools>& out);
    ~RunTools();

    /// Starts watching `world` (its start scene loaded): the recorder listens to its input.
    void Attach(ew::World& world);
    /// Feeds this frame's input (the bot, or the replay, which also gives the frame's delta and
    /// screen size), records it, and runs World::Frame, timing it.
    void Frame(ew::World& world, float delta);
    /// The bot or the replay decides when the run ends (no default frame count applies).
    bool EndsRun() const { return autoplay_ != nullptr || replaying_; }
    /// The bot or the replay is the only source of input: a window must not feed its own.
    bool OwnsInput() const { return EndsRun(); }
    /// The recording being played back, or null.
    const Replay* Replayed() const { return replaying_ ? &replay_ : nullptr; }
    /// The run is over: the bot's game-over tally has closed (or an hour of game time has passed), or
    /// the replay has no frames left.
    bool Done(const ew::World& world) const;
    /// Prints the bot's summary, writes the recording, checks a replay's end state. Returns the exit
    /// code: 0, 5 when the recording cannot be written (then nothing of it is), 7 when a replay ends
    /// in another state.
    int Finish(ew::World& world);

private:
    RunTools() = default;
    /// Says whether the replay ended in its recorded state: 0, or 7 when it did not.
    int CheckReplay(const std::string& hash) const;
    /// Writes the recording, ending in `hash`; false with the error logged.
    bool WriteRecording(const std::string& hash);

    std::unique_ptr<Autoplay> autoplay_;
    bool recording_ = false;
    std::string recordPath_;
    Replay record_;
    ReplayFrame current_;             // the calls fed since the last recorded frame
    ew::Vec2 recordedScreen_{-1, -1}; // the screen size written last
    bool replaying_ = false;
    std::string replayPath_;
    Replay replay_;
    size_t next_ = 0;                      // next frame of the replay
    std::optional<ew::Vec2> replayScreen_; // the screen size the replay gave last
    ew::World* world_ = nullptr;
    std::vector<double> costs_; // wall-clock seconds of each World::Frame
};

} // namespace app
