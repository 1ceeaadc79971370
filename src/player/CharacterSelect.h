#pragma once
// The look holder: one child per character of the shop; shows the chosen one.

#include "engine/Animation.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/Render2D.h"

#include <string>
#include <vector>

namespace game {

class GameManager;

class CharacterSelect final : public ew::Component {
public:
    std::vector<ew::CompRef<ew::SpriteRenderer>> characterRenderer; ///< filled at the first tick
    std::vector<ew::CompRef<ew::Animator>> animator;

    void Select(std::string name);
    static void Describe(ew::TypeInfo<CharacterSelect>& t);

private:
    void OnFirstTick() override;
    ew::CompRef<GameManager> gameManager;
};

} // namespace game
