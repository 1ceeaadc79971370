#pragma once
// The player's health: the health bar, protection time, the red flash and camera shake of a hit,
// and the end of the run when hit with no health left.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/Render2D.h"

#include <optional>
#include <string>

namespace game {

class EdgeFlash;
class Run;

/// On the player object (tagged "Player"); enemies and their bullets call GetDamage.
class Character final : public ew::Component {
public:
    float curHealth = 0;       ///< set from the selected character's row; held in [0, maxHealth] each frame
    float protectionValue = 0; ///< seconds of game time during which every hit is ignored
    ew::ObjRef ProtectionObj;  ///< the shield, shown exactly while protectionValue > 0
    float maxHealth = 0;       ///< set from the selected character's row
    /// The kind of enemy (its object's name) whose hit ended the run; empty until then, and when that
    /// hit came from no enemy (a script). The game-over screen's recap shows it.
    std::string downedBy;

    /// A hit: ignored under protection; at zero health it ends the run ("GameOver", log "Die");
    /// otherwise the look flashes red, the camera shakes and the health falls by `damageAmount`.
    /// Acts also while the component is disabled.
    void GetDamage(float damageAmount);
    /// GetDamage for a hit dealt by an enemy of kind `from`, which becomes downedBy if the hit ends
    /// the run (the first such hit: later ones at game over change nothing). A hit dealt from the
    /// world point `source` flashes the screen's edges on that side; one from nowhere, all round.
    void HitBy(float damageAmount, const std::string& from, std::optional<ew::Vec2> source = {});
    static void Describe(ew::TypeInfo<Character>& t);

private:
    void OnFirstTick() override;
    void OnFrameTick() override;
    ew::Routine DamageEffect();
    ew::SpriteRenderer* FlashRenderer() const;

    ew::CompRef<Run> run;
    ew::CompRef<EdgeFlash> edgeFlash;
    int indexSr = 0;
};

} // namespace game
