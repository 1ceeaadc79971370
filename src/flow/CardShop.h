#pragma once
// The labels of one shop card, which GameManager writes every frame: price, count and title, a short
// line that says why the shop would refuse the card, and the mark of the equipped row.

#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/ui/UiComponents.h"

namespace game {

class CardShop final : public ew::Component {
public:
    ew::CompRef<ew::Text> textPrice;
    ew::CompRef<ew::Text> textCount;
    ew::CompRef<ew::Text> textTitle;
    /// "Not enough coins", "Not enough gems" or "Maximum reached"; empty while the card would sell.
    ew::CompRef<ew::Text> textRefusal;
    /// Shown while the card's weapon or character is bought and equipped.
    ew::ObjRef equippedMark;
    static void Describe(ew::TypeInfo<CardShop>& t);
};

} // namespace game
