#include "flow/CardShop.h"

#include "engine/core/Format.h"
#include "engine/core/Reflection.h"
#include "flow/Label.h"
#include "shop/ShopManager.h"

#include <string>

namespace game {

namespace {

std::string Plain(int v) { return ew::FormatInt(v); }

// The equip state of a bought weapon or character.
std::string EquipText(bool isEquip) {
    // TRANSLATORS: on the card of a bought weapon or character: it is the one in use ("Unequiped"),
    // or a press makes it so ("Equip").
    return isEquip ? ew::N_("Unequiped") : ew::N_("Equip");
}

const char* RefusalText(Refusal why) {
    switch (why) {
    case Refusal::NoCoins:
        return ew::N_("Not enough coins");
    case Refusal::NoGems:
        return ew::N_("Not enough gems");
    case Refusal::AtMaximum:
        return ew::N_("Maximum reached");
    case Refusal::None:
        break;
    }
    return "";
}

// The price of a weapon or character in coins, gems or real money.
void WritePrice(const ew::CompRef<ew::Text>& label, int price, bool inGems, bool realMoney, bool capitals) {
    if (inGems) {
        // TRANSLATORS: %s is a price in gems (a number), on a weapon's or a character's shop card.
        const char* format = ew::N_("%s GEMS");
        // TRANSLATORS: %s is a price in gems (a number), on a top-up offer's shop card.
        if (!capitals) format = ew::N_("%s Gems");
        return WriteLabel(label, format, {Plain(price)});
    }
    if (realMoney) {
        // TRANSLATORS: %s is a price in real money (a number). No platform the game runs on sells
        // for real money, so the translation may say instead that the offer is not available, and
        // leave %s out.
        // xgettext:no-c-format
        return WriteLabel(label, ew::N_("Rp. %s"), {Plain(price)});
    }
    // TRANSLATORS: a weapon or character that costs nothing, on its shop card.
    if (price == 0) return WriteLabel(label, ew::N_("0 COIN"));
    // TRANSLATORS: %s is a price in coins (a number), on a shop card.
    WriteLabel(label, ew::N_("%s COIN"), {Plain(price)});
}

// A weapon or a character: its price until it is bought, then whether it is the one in use.
template <class Row>
void ShowOwnable(const CardShop& card, const Row& row, bool realMoney, const DataManager::ShopData& shop) {
    if (!row.isBuy)
        WritePrice(card.textPrice, row.price, row.isDiamond, realMoney, true);
    else
        WriteLabel(card.textPrice, EquipText(row.isEquip));
    WriteLabel(card.textTitle, row.name);
    WriteLabel(card.textRefusal, RefusalText(ShopManager::Refuses(shop, row)));
    if (ew::GameObject* mark = card.equippedMark.Get()) mark->SetActive(row.isBuy && row.isEquip);
}

} // namespace

void CardShop::Describe(ew::TypeInfo<CardShop>& t) {
    t.Field("textPrice", &CardShop::textPrice)
        .Field("textCount", &CardShop::textCount)
        .Field("textTitle", &CardShop::textTitle)
        .Field("textRefusal", &CardShop::textRefusal)
        .Field("equippedMark", &CardShop::equippedMark);
}

void CardShop::Show(const ShopData::Items& row, const ShopData& shop) {
    WriteLabel(textPrice, Plain(row.price));
    WriteLabel(textCount, Plain(row.count) + " / " + Plain(row.maxCount));
    WriteLabel(textTitle, row.name);
    WriteLabel(textRefusal, RefusalText(ShopManager::Refuses(shop, row)));
}

void CardShop::Show(const ShopData::WeaponsShop& row, const ShopData& shop) {
    ShowOwnable(*this, row, row.isRealMoney, shop);
}

void CardShop::Show(const ShopData::CharacterShop& row, const ShopData& shop) {
    ShowOwnable(*this, row, false, shop);
}

void CardShop::Show(const ShopData::GemsCoinShop& row, const ShopData& shop) {
    WriteLabel(textTitle, row.title);
    if (row.isDiamond || row.isRealMoney) WritePrice(textPrice, row.price, row.isDiamond, true, false);
    WriteLabel(textRefusal, RefusalText(ShopManager::Refuses(shop, row)));
}

} // namespace game
