#pragma once
// The autoplay bot: plays a run of the play scene through the same input a player gives.
//
// Before each frame it reads the scene — the object tagged "Player", the objects tagged "Enemy",
// "Item" and "Object", the enemy bullets, the run (game/Run.h), the wave counter and the item
// spawner — and feeds Input: WASD to steer away from enemies and bullets while walking to pickups
// and crates, the mouse moved toward the nearest enemy and button 0 pressed to fire (held for
// weapons that repeat, pressed and released on alternate frames for single-shot ones), and a press
// on a stored item's HUD button when it needs the item. It never writes game state and never draws from the
// game's random source, so a run with the bot is as deterministic as any other input.

#include "engine/core/Log.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ew {
class World;
class Input;
} // namespace ew

namespace app {

/// The bot's decisions, each a function of what it sees in one frame; Autoplay turns them into input.
namespace bot {

/// What the bot sees of the run in one frame. Positions are in world units; the lists keep the
/// scene's order, which settles ties.
struct Sight {
    struct Bullet {
        ew::Vec2 at;
        ew::Vec2 heading; ///< unit vector of its flight
        float speed = 0;  ///< units per second
    };
    ew::Vec2 player;
    std::vector<ew::Vec2> enemies;
    std::vector<Bullet> bullets;   ///< enemy bullets in flight
    std::vector<ew::Vec2> pickups; ///< what draws the bot: pickups, then crates
    std::vector<ew::Vec2> scenery; ///< the other objects: rocks, pillars and whatever lies beyond the arena
    float reach = 12;              ///< how far the held weapon's bullets fly, plus a unit (12: none held)
    bool singleShot = true;        ///< the held weapon fires once a press (or none is held)
    float health = 1;              ///< the player's health as a share of the maximum
    float protection = 0;          ///< the shield left on the player
    int healthPacks = 0, bombs = 0, shields = 0; ///< stored items
};

/// The enemy nearest to the player: its index in Sight::enemies (-1 when there is none) and distance.
struct Nearest {
    int index = -1;
    float distance = 0;
};
Nearest NearestEnemy(const Sight& s);
/// How many enemies stand close enough to the player for a bomb to be worth it.
int EnemiesInBlast(const Sight& s);

/// Adds to `push` the shove away from every enemy too close to the player.
void KeepRoomFromEnemies(const Sight& s, ew::Vec2& push);
/// Adds to `push` the step out of the lane of every bullet about to pass close; true when one is.
bool DodgeBullets(const Sight& s, ew::Vec2& push);
/// Adds to `push` the shove aside from rocks and pillars close by.
void KeepClearOfScenery(const Sight& s, ew::Vec2& push);
/// The pickup or crate to walk to: the nearest, an enemy beside one counting against it; none lying
/// beyond the arena.
std::optional<ew::Vec2> PickupToFetch(const Sight& s);

/// The one pull on the bot: toward an enemy out of the weapon's reach, else toward the pickup, else
/// back toward the middle (or none).
struct Pull {
    ew::Vec2 force;
    bool fetching = false; ///< toward the pickup
};
Pull ChoosePull(const Sight& s, Nearest nearest, std::optional<ew::Vec2> pickup);
/// Adds to `push` the shove back from the arena's walls; `fetched`, a pickup being fetched, lets the
/// bot as far out as it lies.
void KeepOffWalls(ew::Vec2 player, std::optional<ew::Vec2> fetched, ew::Vec2& push);
/// The movement keys (w, a, s, d) that walk along `v`; none for a small one.
std::set<std::string> KeysToward(ew::Vec2 v);

/// The stored item to use now ("m_Health", "Bomb", "Protection"), or "" for none.
std::string StoredItemToUse(const Sight& s, int enemiesInBlast, bool bulletClose);
/// Where the pointer goes to aim from the player at an enemy (both in screen pixels): a fixed
/// distance from the player, clear of the HUD.
ew::Vec2 AimPoint(ew::Vec2 playerOnScreen, ew::Vec2 enemyOnScreen);
/// Whether the fire button is down this frame: held for a repeating weapon, pressed and released on
/// alternate frames for a single-shot one.
bool FireButtonDown(bool inReach, bool singleShot, bool downLastFrame);

} // namespace bot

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
    /// What the bot sees, or nothing while the run is not in play (the countdown, pause, shop, the
    /// tally, a scene without a run).
    std::optional<bot::Sight> Look(ew::World& world) const;
    /// Takes note of the run's start: balances, the player's place, the first wave.
    void BeginRun(const ew::World& world, const bot::Sight& s);
    /// Turns `v` aside for a moment when the player has stood still against something while walking.
    ew::Vec2 DetourWhenStuck(ew::Vec2 player, ew::Vec2 v);
    /// Presses the stored item's HUD button as a player would; false when nothing was pressed.
    bool UseStoredItem(ew::World& world, const bot::Sight& s, int enemiesInBlast, bool bulletClose);
    /// Moves the pointer to aim at the nearest enemy and holds or releases the fire button.
    void AimAndFire(ew::World& world, const bot::Sight& s, bot::Nearest nearest);
    void ReleaseAll(ew::Input& input);
    void SetKeys(ew::Input& input, const std::set<std::string>& keys);
    void CountLog();
    /// Follows the two stalls a long run can show: a wave that stays open, and the item spawner
    /// waiting on pickups nobody takes.
    void WatchStalls(const ew::World& world);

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
