#include "player/CharacterSelect.h"

#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"
#include "game/Run.h"

namespace game {

void CharacterSelect::Describe(ew::TypeInfo<CharacterSelect>& t) {
    t.State("characterRenderer", &CharacterSelect::characterRenderer)
        .Field("animator", &CharacterSelect::animator)
        .State("gameManager", &CharacterSelect::run)
        .Operation("Select", &CharacterSelect::Select);
}

void CharacterSelect::OnLoadStep() {
    // Entry i of the renderer list must be the look of character row i, so every look is woken
    // until the first tick has collected them; the authored flags come back right after.
    authoredActive.clear();
    for (ew::GameObject* look : std::vector<ew::GameObject*>(gameObject().Children())) {
        authoredActive.push_back(look->ActiveSelf());
        look->SetActive(true);
    }
}

void CharacterSelect::OnFirstTick() {
    characterRenderer.clear();
    for (ew::SpriteRenderer* sr : gameObject().GetComponentsInChildren<ew::SpriteRenderer>())
        characterRenderer.emplace_back(sr);
    const auto& looks = gameObject().Children();
    for (size_t i = 0; i < looks.size() && i < authoredActive.size(); ++i)
        looks[i]->SetActive(authoredActive[i]);
    authoredActive.clear();

    run = Run::Of(*this);
    Run* gm = run.Get();
    if (!gm || !gm->PlayerData()) return;
    DataManager::ShopData& shop = gm->PlayerData()->shopData;
    for (auto& row : shop.characterShop) {
        if (!row.isBuy) continue; // rows not bought are left as they are
        if (row.name == shop.selectedCharacter) {
            row.isEquip = true;
            Select(shop.selectedCharacter);
        } else {
            row.isEquip = false;
        }
    }
}

void CharacterSelect::Select(std::string name) {
    for (ew::GameObject* look : std::vector<ew::GameObject*>(gameObject().Children()))
        look->SetActive(look->name == name);
}

} // namespace game
