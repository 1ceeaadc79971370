#pragma once
// The look holder: one child per character of the shop; shows the chosen one.

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/Animation.h"
#include "engine/render/Render2D.h"

#include <string>
#include <vector>

namespace game {

class Run;

/// On the look holder: one child per row of the character table, named like the row, in row
/// order, each with exactly one sprite renderer; the holder itself carries none.
class CharacterSelect final : public ew::Component {
public:
    /// Filled once at the first tick: the sprite renderers of this object and its active
    /// descendants in hierarchy order, so entry i is the look of character row i. Every look is
    /// active at that moment (the load step wakes them; their authored flags return afterwards).
    std::vector<ew::CompRef<ew::SpriteRenderer>> characterRenderer;
    std::vector<ew::CompRef<ew::Animator>> animator; ///< every look's animator; all get the walk parameters

    /// Shows exactly the looks named `name` (every direct child is visited; none named so: all hidden).
    void Select(std::string name);
    static void Describe(ew::TypeInfo<CharacterSelect>& t);

private:
    void OnLoadStep() override;
    void OnFirstTick() override;
    ew::CompRef<Run> run;
    std::vector<bool> authoredActive; // between the load step and the first tick
};

} // namespace game
