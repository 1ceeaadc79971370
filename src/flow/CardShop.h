#pragma once
// The three labels of one shop card; GameManager writes them every frame.

#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/UiComponents.h"

namespace game {

class CardShop final : public ew::Component {
public:
    ew::CompRef<ew::Text> textPrice;
    ew::CompRef<ew::Text> textCount;
    ew::CompRef<ew::Text> textTitle;
    static void Describe(ew::TypeInfo<CardShop>& t);
};

} // namespace game
