#pragma once
// The autoplay bot: plays a run of the play scene through the same input a player gives.
//
// Before each frame it reads the scene — the object tagged "Player", the objects tagged "Enemy",
// "Item" and "Object", the enemy bullets, the run controller's public records — and feeds Input:
// WASD to steer away from enemies and bullets while walking to pickups and crates, the mouse moved
// toward the nearest enemy and button 0 pressed to fire (held for weapons that repeat, pressed and
// released on alternate frames for single-shot ones), and a press on a stored item's HUD button when
// it needs the item. It never writes game state and never draws from the game's random source, so a
// run with the bot is as deterministic as any other input.

#include "engine/core/Log.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace ew {
class World;
class Input;
} // namespace ew

namespace game {
class GameManager;
} // namespace game

namespace app {

/// What one autoplayed run achieved, read from the scene's public records and the log.
struct AutoplaySummary {
    int level = 0; ///< level reached (the caption's number: waves cleared + 1)
    int wavesCleared = 0;
    int score = 0;
    int kills = 0;
    int coinsEarned = 0; ///< balance at the end minus balance when the run started (pickups, tally)
    int gemsEarned = 0;
    int pickupsTaken = 0;  ///< "Get ..." lines of taken pickups
    int itemsUsed = 0;     ///< presses on stored items' buttons
    int errorsLogged = 0;  ///< error lines logged while the bot watched
    bool gameOver = false; ///< the game-over tally ran and closed
    double gameTime = 0;   ///< seconds of game time
    /// Seconds of game time the longest wave stayed open, from its start (the run's, or the clearing
    /// of the one before) to its clearing; the wave open at the end counts up to then.
    double longestWave = 0;
    /// The longest stretch, in seconds of game time, in which the item spawner held a full batch
    /// waiting for the arena to be clear of pickups (the bot takes them in its own time)...
    double longestItemHold = 0;
    /// ...and the longest of those with a pickup the player cannot take: its centre in the scenery
    /// or beyond the arena.
    double longestItemHoldOutOfReach = 0;
    uint64_t frames = 0;
    double frameMedianMs = 0; ///< wall-clock cost of World::Frame; a report, never a test figure
    double frameP99Ms = 0;
};

/// "key: value" lines, one per figure of the summary.
std::string FormatSummary(const AutoplaySummary& s);

/// The median and the 99th percentile (nearest rank) of `seconds`, in milliseconds; 0 when empty.
void FrameCostFigures(std::vector<double> seconds, double& medianMs, double& p99Ms);

class Autoplay {
public:
    /// Watches the log from now on (for taken pickups and errors).
    Autoplay();

    /// Reads the current scene of `world` and feeds this frame's input. Call right before
    /// World::Frame. Presses nothing until the countdown has handed over to play, and lets go of
    /// everything once the gameplay group is off (pause, shop, game over).
    void BeforeFrame(ew::World& world);

    /// Takes note of the run's progress (tally, balances, log). BeforeFrame does it too; call it after
    /// World::Frame so RunOver answers for the frame just run.
    void Observe(const ew::World& world);

    /// True once the run's game-over tally has closed (coins and gems paid, save written).
    bool RunOver() const { return over_; }

    /// The figures of the run so far (observing it first). `frameCosts` are the wall-clock seconds of each
    /// World::Frame.
    AutoplaySummary Summary(const ew::World& world, const std::vector<double>& frameCosts);

private:
    void ReleaseAll(ew::Input& input);
    void SetKeys(ew::Input& input, const std::set<std::string>& keys);
    void CountLog();
    /// Follows the two stalls a long run can show: a wave that stays open, and the item spawner
    /// waiting on pickups nobody takes.
    void WatchStalls(const ew::World& world, const game::GameManager& gm);

    ew::LogCapture log_;
    std::set<std::string> held_; // keys this bot holds
    bool button_ = false;        // mouse button 0 held by this bot
    bool started_ = false;       // the gameplay group has been on
    bool sawTally_ = false;
    bool over_ = false;
    int coinsAtStart_ = 0;
    int gemsAtStart_ = 0;
    int coins_ = 0;
    int gems_ = 0;
    int pickups_ = 0;
    int itemsUsed_ = 0;
    int errors_ = 0;
    double lastUse_ = -100; // game time of the last stored-item press
    int waveLevel_ = 0;     // the level the current wave opened at
    double waveStart_ = 0;  // game time it opened
    double holdStart_ = -1; // game time the item spawner's current hold began, -1 when none
    double longestWave_ = 0;
    double longestHold_ = 0;
    double stuckHoldStart_ = -1; // the same, with a pickup out of reach
    double longestStuckHold_ = 0;
    ew::Vec2 pointer_{-1, -1}; // where this bot last put the pointer
    ew::Vec2 lastPos_;
    int stuckFrames_ = 0;
    int detourFrames_ = 0;
    ew::Vec2 detour_;
    uint32_t turns_ = 0; // the bot's own choice of detours; the game's random source is not touched
};

} // namespace app
