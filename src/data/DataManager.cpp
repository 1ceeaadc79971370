/*
 * Registers the player data's fields under the names its asset uses, each with the bounds its
 * values have to keep. The descriptions nest like the structs: the outermost one names the shop
 * data and the controller, and the shop data names its four tables, whose rows have descriptions
 * of their own. A bound belongs to the field named just before it, so the order of the chained
 * calls matters.
 */
#include "data/DataManager.h"

#include "engine/core/Reflection.h"

namespace game {

// Stock has a floor but no tie to maxCount, because pickups may take count past it.
void DataManager::ShopData::Items::Describe(ew::TypeInfo<Items>& t) {
    t.Field("name", &Items::name)
        .Field("count", &Items::count)
        .AtLeast(0)
        .Field("price", &Items::price)
        .AtLeast(0)
        .Field("maxCount", &Items::maxCount)
        .AtLeast(0);
}

void DataManager::ShopData::WeaponsShop::Describe(ew::TypeInfo<WeaponsShop>& t) {
    t.Field("name", &WeaponsShop::name)
        .Field("price", &WeaponsShop::price)
        .AtLeast(0)
        .Field("isEquip", &WeaponsShop::isEquip)
        .Field("isBuy", &WeaponsShop::isBuy)
        .Field("isDiamond", &WeaponsShop::isDiamond)
        .Field("isRealMoney", &WeaponsShop::isRealMoney);
}

// Health has to be strictly above 0, while a price may be 0. The speed shares its upper limit with
// the shop data's maxSpeed.
void DataManager::ShopData::CharacterShop::Describe(ew::TypeInfo<CharacterShop>& t) {
    t.Field("name", &CharacterShop::name)
        .Field("price", &CharacterShop::price)
        .AtLeast(0)
        .Field("maxHealth", &CharacterShop::maxHealth)
        .Above(0)
        .Field("defaultSpeed", &CharacterShop::defaultSpeed)
        .Range(0, ew::limits::kMaxSpeed)
        .Field("isEquip", &CharacterShop::isEquip)
        .Field("isBuy", &CharacterShop::isBuy)
        .Field("isDiamond", &CharacterShop::isDiamond);
}

void DataManager::ShopData::GemsCoinShop::Describe(ew::TypeInfo<GemsCoinShop>& t) {
    t.Field("name", &GemsCoinShop::name)
        .Field("title", &GemsCoinShop::title)
        .Field("isDiamond", &GemsCoinShop::isDiamond)
        .Field("isRealMoney", &GemsCoinShop::isRealMoney)
        .Field("price", &GemsCoinShop::price)
        .AtLeast(0)
        .Field("value", &GemsCoinShop::value)
        .AtLeast(0);
}

void DataManager::ShopData::Describe(ew::TypeInfo<ShopData>& t) {
    t.Field("nameWeaponSelect", &ShopData::nameWeaponSelect)
        .Field("selectedCharacter", &ShopData::selectedCharacter)
        .Field("maxSpeed", &ShopData::maxSpeed)
        .Range(0, ew::limits::kMaxSpeed)
        .Field("diamond", &ShopData::diamond)
        .Field("score", &ShopData::score)
        .Field("coin", &ShopData::coin)
        .Field("realMoney", &ShopData::realMoney)
        .Field("items", &ShopData::items)
        .Field("weaponsShop", &ShopData::weaponsShop)
        .Field("characterShop", &ShopData::characterShop)
        .Field("gemsCoinShop", &ShopData::gemsCoinShop);
}

void DataManager::Controller::Describe(ew::TypeInfo<Controller>& t) {
    t.Field("controllerType", &Controller::controllerType);
}

// The members kept for one application run, such as saveSync and saveNotice, are left out on
// purpose: naming them here would make them authored data.
void DataManager::Describe(ew::TypeInfo<DataManager>& t) {
    t.Field("isMute", &DataManager::isMute)
        .Field("shopData", &DataManager::shopData)
        .Field("controller", &DataManager::controller);
}

} // namespace game
