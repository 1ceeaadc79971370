#pragma once
// Health, death and drops of every enemy.

#include "engine/audio/AudioComponents.h"
#include "engine/core/AssetTypes.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/Render2D.h"

#include <optional>
#include <vector>

namespace game {

class Run;

/// The health of every enemy, on its root object (tagged "Enemy"), beside its behaviour
/// (OriginalEnemy or ShootEnemy). Has no ticks: enabling or disabling it changes nothing.
///
/// Three states: alive (curHealth > 0) a hit lowers the health; spent (curHealth <= 0, not dead) the
/// next hit of any amount kills; dead, every further hit does nothing. A death counts the kill,
/// plays the death sound on the enemy's sound object, spawns the death effect, scores, may drop one
/// pickup, shakes the camera, advances the wave and removes the enemy at the end of the frame.
class Enemy final : public ew::Component {
public:
    float curHealth = 0;        ///< never clamped: it can go below 0
    float shakeForce = 0;       ///< camera shake strength asked for at death
    float shakeTimer = 0;       ///< camera shake seconds asked for at death
    int score = 0;              ///< added to the run score at death
    ew::Template audioSourceGO; ///< the enemy's sound object (carries an AudioSource)
    /// The sound object's source, set at the first tick; the behaviours play on it too.
    ew::CompRef<ew::AudioSource> audioSource;
    /// Pickups this enemy may drop; absent (null) or empty drops nothing.
    std::optional<std::vector<ew::Template>> IC;
    ew::Template dieEffect; ///< spawned where the enemy dies and never touched again
    int count = 0;          ///< upper bound (excluded) of the drop draw; a drop needs a draw >= 1
    /// The enemy's look: it flashes red for 0.05 s on every hit that lowers the health, as the
    /// player's does. None: no flash.
    ew::CompRef<ew::SpriteRenderer> look;

    /// A hit of `damageAmount`: lowers a positive health (logging "health decrease : " and the
    /// amount, and flashing the look), or kills a spent enemy once. A plain call: acts whether
    /// enabled or not.
    void GetDamage(float damageAmount);
    static void Describe(ew::TypeInfo<Enemy>& t);

private:
    void OnFirstTick() override;
    /// The flash of a hit that lowers the health: `look` red, and white 0.05 s later.
    ew::Routine DamageEffect();
    void Die();
    void Drop();
    Run* Manager();

    ew::CompRef<Run> run;
    int isSpawning = 0; ///< drop gate drawn at the first tick: a drop needs 0
    bool isdie = false;
};

} // namespace game
