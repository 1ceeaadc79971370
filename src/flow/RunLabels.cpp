/*
 * Copies the run's numbers into the labels, images and buttons of the play, game-over and shop
 * screens. Both entry points read the controller's records and the player data, and write through
 * the references held there. They keep no state between calls, so each call draws from the current
 * values alone.
 */
#include "flow/RunLabels.h"

#include "engine/core/Format.h"
#include "flow/CardShop.h"
#include "flow/GameManager.h"
#include "flow/Label.h"
#include "game/Saturate.h"
#include "player/Character.h"

#include <string>
#include <vector>

namespace game {

namespace {

std::string Plain(int v) { return ew::FormatInt(v); }

// Switches the whole object that carries the component; an unset reference does nothing.
template <class T>
void ShowObjectOf(const ew::CompRef<T>& ref, bool shown) {
    if (T* c = ref.Get()) c->gameObject().SetActive(shown);
}

} // namespace

void DrawRunLabels(const GameManager& run) {
    const GameManager::PlayingSystem& ps = run.playingSystem;
    const GameManager::PlayingSystem::GVRScoreCounting& gv = ps.GVRSC;
    const GameManager::UI::PlayerUI& playerUI = run.uI.playerUI;
    // May be null: the balances and best score are then skipped, while the run's own counters are
    // still drawn.
    const DataManager* data = run.dataManager.get();

    // The tally's balance, and what shows once it is over.
    if (data) WriteLabel(gv.coinLastText, ew::FormatInt(data->shopData.coin, 7));
    // Also true before a tally has begun, since it tests only that none is counting now.
    bool over = !gv.isCountingScoreLast;
    ShowObjectOf(gv.medalText, over);
    ShowObjectOf(gv.medalImage, over);
    // The bar is full at 50, so a levelFloatCount of 20 fills 0.4 of it.
    if (ew::Image* fill = gv.fillLevelImage.Get()) fill->SetFillAmount(gv.levelFloatCount / 50.0f);
    if (ew::GameObject* buttons = gv.ButtonFromGVR.Get()) buttons->SetActive(over);

    // TRANSLATORS: %s is the number of the level reached.
    WriteLabel(gv.levelText, ew::N_("Level %s"), {Plain(AddSaturated(gv.levelCount, 1))});
    if (const Character* character = run.scriptedObject.character.Get())
        WriteLabel(playerUI.textHealthPlay,
                   ew::FormatFloat(character->curHealth) + " / " + ew::FormatFloat(character->maxHealth));
    WriteLabel(gv.enemiesKilledText, ew::FormatInt(gv.m_enemiesKill, 4));
    // Shown one higher than stored: an onCount of 2 reads "3" and 0 reads "1".
    WriteLabel(ps.UICount, Plain(AddSaturated(ps.onCount, 1)));
    WriteLabel(gv.coinGetText, ew::FormatInt(gv.coinGet, 5));
    WriteLabel(gv.diamondGetText, ew::FormatInt(gv.diamondGet, 5));
    // TRANSLATORS: %s is the run's score, six digits.
    WriteLabel(playerUI.scorePlay, ew::N_("SCORE %s"), {ew::FormatInt(ps.score, 6)});
    WriteLabel(gv.scoreText, ew::FormatInt(gv.scoreCount, 6));
    if (data) {
        WriteLabel(playerUI.coinPlay, ew::FormatInt(data->shopData.coin, 6));
        WriteLabel(gv.highScoreText, ew::FormatInt(data->shopData.score, 6));
    }

    // Medal: the reached threshold with the highest index decides. Pictures and names missing from
    // short arrays are left as they are.
    const std::vector<int>& thresholds = ps.highscoreAchievement;
    // There is no break, so later matches overwrite earlier ones: with thresholds 100, 500 and
    // 1000, a score of 600 writes entry 0, then entry 1, which stays. A score below them all
    // writes nothing.
    for (size_t i = 0; i < thresholds.size(); ++i) {
        if (ps.score < thresholds[i]) continue;
        if (i < playerUI.spriteMedal.size())
            if (ew::Image* medal = gv.medalImage.Get()) medal->sprite = playerUI.spriteMedal[i];
        if (i < playerUI.stringMedal.size()) WriteLabel(gv.medalText, playerUI.stringMedal[i]);
    }
}

void DrawShopScreen(const GameManager& run) {
    const DataManager* data = run.dataManager.get();
    // Without player data the screen keeps what it last showed.
    if (!data) return;
    const DataManager::ShopData& shop = data->shopData;
    const GameManager::ShopUI& ui = run.shopUI;
    WriteLabel(ui.coin, ew::FormatInt(shop.coin, 6));
    WriteLabel(ui.gems, ew::FormatInt(shop.diamond, 6));
    // Each page's cards must be passed with their own table.
    CardShop::ShowRows(ui.topUpShop.cardShop, shop.gemsCoinShop, shop);
    CardShop::ShowRows(ui.items.cardShop, shop.items, shop);
    CardShop::ShowRows(ui.weaponsShop.cardShop, shop.weaponsShop, shop);
    CardShop::ShowRows(ui.characterShop.cardShop, shop.characterShop, shop);
}

} // namespace game
