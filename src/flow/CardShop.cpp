#include "flow/CardShop.h"

#include "engine/core/Reflection.h"

namespace game {

void CardShop::Describe(ew::TypeInfo<CardShop>& t) {
    t.Field("textPrice", &CardShop::textPrice)
        .Field("textCount", &CardShop::textCount)
        .Field("textTitle", &CardShop::textTitle)
        .Field("textRefusal", &CardShop::textRefusal)
        .Field("equippedMark", &CardShop::equippedMark);
}

} // namespace game
