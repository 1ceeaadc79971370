#pragma once
// The weapon holder: exactly the child named by the last Select is held.

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

#include <string>

namespace game {

class Run;

/// On the weapon holder, whose direct children are the weapons (each a Weapon named like its row).
class WeaponSelect final : public ew::Component {
public:
    std::string currentUsedWeapon; ///< name of the weapon held now

    /// Holds the child named `name` and hides every other child with no ammunition. A default
    /// weapon (`isDefaultWeapon`) becomes unlimited with Ammo 0; a pickup of the weapon already
    /// held adds `count` / 3 (integer division) shots; a pickup of another weapon gives it `count`.
    /// With no child of that name every weapon is hidden and currentUsedWeapon keeps its value.
    void Select(std::string name, int count, bool isDefaultWeapon);
    static void Describe(ew::TypeInfo<WeaponSelect>& t);

private:
    void OnFirstTick() override;
    ew::CompRef<Run> run;
};

} // namespace game
