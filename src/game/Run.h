#pragma once
// What the subsystems of a run ask of it: the player data, the score and the kills, the player
// going down, the camera's shake, the effects and sounds the run owns, the touch sticks, the player's
// looks and weapons, and the HUD pieces a subsystem draws itself. The run controller serves it; the
// subsystems reach it here and never include the controller.

#include "data/DataManager.h"
#include "engine/core/AssetTypes.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace ew {
class AudioSource;
class Image;
class Text;
} // namespace ew

namespace game {

class CharacterSelect;
class Joystick;
class Weapon;
class WeaponSelect;

/// The effects a run spawns where something is shot or dies.
enum class RunEffect {
    Blood,  ///< where a player bullet hits an enemy
    Muzzle, ///< the flash at a muzzle as a shot leaves it
    Sparks, ///< where a player bullet meets a wall, a rock or a crate
    Burst,  ///< where an enemy dies
};

/// What the aim stick of the touch controls reads this frame.
struct AimReading {
    ew::Vec3 direction; ///< where the stick points; (0, 0, 0) at rest
    bool fire = false;  ///< the stick is held
};

/// The run in progress, as the subsystems see it. A component, so that a handle to it reads as
/// absent once its scene is gone; the run controller is the one implementation. A subsystem keeps
/// its handle as the state "gameManager", the name the state dump and scenario scripts know.
class Run : public ew::Component {
public:
    /// The run of `asker`'s scene: the one the controller serves in the world, or, before its load
    /// step has run, the scene's active one. Null in a scene without a run (the menu, a test scene).
    static Run* Of(const ew::Component& asker);

    /// The player data asset (empty in a scene that names none).
    virtual const ew::Asset<DataManager>& PlayerData() const = 0;

    /// The run's score.
    virtual int Score() const = 0;
    /// Enemies killed in this run.
    virtual int Kills() const = 0;
    /// Adds `points` to the score, held inside the int range.
    virtual void AddScore(long long points) = 0;
    /// Counts one enemy killed.
    virtual void CountKill() = 0;
    /// The player's health is spent: the run is over.
    virtual void PlayerDown() = 0;
    /// The "Get ready" countdown is on: play has not begun yet.
    virtual bool CountingDown() const = 0;
    /// The game-over tally is counting the run up.
    virtual bool Tallying() const = 0;

    /// Shakes the camera by `force` for `seconds` (nothing without a camera).
    virtual void ShakeCamera(float force, float seconds) = 0;
    /// The template of an effect (empty when the run names none).
    virtual const ew::Template& Effect(RunEffect which) const = 0;
    /// The sound of an enemy dying.
    virtual const ew::Asset<ew::AudioClip>& EnemyDeathSound() const = 0;
    /// The one shared source of sound effects, or null.
    virtual ew::AudioSource* EffectsSource() const = 0;

    /// The touch sticks: 0 steers, 1 aims and fires (the list may be shorter).
    virtual const std::vector<ew::CompRef<Joystick>>& Sticks() const = 0;
    /// The aim stick's reading; none without an aim stick.
    virtual std::optional<AimReading> Aim() const = 0;
    /// The player's looks, or null.
    virtual CharacterSelect* Looks() const = 0;
    /// What holds the player's weapons and says which is in hand, or null.
    virtual WeaponSelect* WeaponHolder() const = 0;
    /// The player's weapons.
    virtual const std::vector<ew::CompRef<Weapon>>& Weapons() const = 0;

    // The HUD pieces the subsystems draw themselves; each null when the scene has none.
    virtual ew::Image* HealthBar() const = 0;
    virtual ew::Image* AmmoBar() const = 0;
    virtual ew::Image* WeaponIcon() const = 0;
    virtual ew::Image* WaveBar() const = 0;
    virtual ew::Text* LevelCaption() const = 0;
    /// The count label of item row `row`, or null past the labels there are.
    virtual ew::Text* ItemCountLabel(size_t row) const = 0;

protected:
    /// The controller serves this run in its world from its load step on...
    void Serve();
    /// ...until it goes (a no-op when another run is served since).
    void Withdraw();
};

} // namespace game
