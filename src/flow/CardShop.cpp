#include "flow/CardShop.h"

#include "engine/Format.h"
#include "engine/Reflection.h"
#include "flow/Label.h"
#include "shop/ShopManager.h"

#include <string>

namespace game {

namespace {

std::string Plain(int v) { return ew::FormatInt(v); }

// The equip state of a bought weapon or character.
std::string EquipText(bool isEquip) { return isEquip ? "Unequiped" : "Equip"; }

const char* RefusalText(Refusal why) {
    switch (why) {
    case Refusal::NoCoins:
        return "Not enough coins";
    case Refusal::NoGems:
        return "Not enough gems";
    case Refusal::AtMaximum:
        return "Maximum reached";
    case Refusal::None:
        break;
    }
    return "";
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
    if (!row.isBuy) {
        if (row.isDiamond)
            WriteLabel(textPrice, Plain(row.price) + " GEMS");
        else if (row.isRealMoney)
            WriteLabel(textPrice, "Rp. " + Plain(row.price));
        else
            WriteLabel(textPrice, Plain(row.price) + " COIN");
    } else {
        WriteLabel(textPrice, EquipText(row.isEquip));
    }
    WriteLabel(textTitle, row.name);
    WriteLabel(textRefusal, RefusalText(ShopManager::Refuses(shop, row)));
    if (ew::GameObject* mark = equippedMark.Get()) mark->SetActive(row.isBuy && row.isEquip);
}

void CardShop::Show(const ShopData::CharacterShop& row, const ShopData& shop) {
    if (!row.isBuy)
        WriteLabel(textPrice, Plain(row.price) + (row.isDiamond ? " GEMS" : " COIN"));
    else
        WriteLabel(textPrice, EquipText(row.isEquip));
    WriteLabel(textTitle, row.name);
    WriteLabel(textRefusal, RefusalText(ShopManager::Refuses(shop, row)));
    if (ew::GameObject* mark = equippedMark.Get()) mark->SetActive(row.isBuy && row.isEquip);
}

void CardShop::Show(const ShopData::GemsCoinShop& row, const ShopData& shop) {
    WriteLabel(textTitle, row.title);
    if (row.isDiamond)
        WriteLabel(textPrice, Plain(row.price) + " Gems");
    else if (row.isRealMoney)
        WriteLabel(textPrice, "Rp. " + Plain(row.price));
    WriteLabel(textRefusal, RefusalText(ShopManager::Refuses(shop, row)));
}

} // namespace game
