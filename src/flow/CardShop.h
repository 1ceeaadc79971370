#pragma once
// One shop card and what it shows of its row: price, count and title, a short line that says why
// the shop would refuse the card (the shop's own answer), and the mark of the equipped row.

#include "data/DataManager.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/ui/UiComponents.h"

#include <vector>

namespace game {

class CardShop final : public ew::Component {
public:
    using ShopData = DataManager::ShopData;

    ew::CompRef<ew::Text> textPrice;
    ew::CompRef<ew::Text> textCount;
    ew::CompRef<ew::Text> textTitle;
    /// "Not enough coins", "Not enough gems" or "Maximum reached"; empty while the card would sell.
    ew::CompRef<ew::Text> textRefusal;
    /// Shown while the card's weapon or character is bought and equipped.
    ew::ObjRef equippedMark;
    static void Describe(ew::TypeInfo<CardShop>& t);

    /// Shows `row` of its table with the balances of `shop`. Labels the card lacks are skipped.
    void Show(const ShopData::Items& row, const ShopData& shop);
    void Show(const ShopData::WeaponsShop& row, const ShopData& shop);
    void Show(const ShopData::CharacterShop& row, const ShopData& shop);
    void Show(const ShopData::GemsCoinShop& row, const ShopData& shop);

    /// Card i of `cards` shows row i of `rows`; rows past the end of a short group, and cards that
    /// are gone, are not shown.
    template <class Row>
    static void ShowRows(const std::vector<ew::CompRef<CardShop>>& cards, const std::vector<Row>& rows,
                         const ShopData& shop) {
        for (size_t i = 0; i < rows.size() && i < cards.size(); ++i)
            if (CardShop* card = cards[i].Get()) card->Show(rows[i], shop);
    }
};

} // namespace game
