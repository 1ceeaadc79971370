/*
 * Passes the game's ad requests to the world's ad service and listens for the service's events.
 * The service is fetched from the world at each use and may be null, in which case nothing is
 * shown and nothing counts as ready. A rewarded ad spans two calls: PlayRewardedAd stores the
 * callback, and OnAdsFinish runs it later. ShopOffer works from its arguments alone, and its
 * result reaches the service through SetBannerOffer.
 */
#include "ads/AdsManager.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"

#include <optional>

namespace game {

void AdsManager::Describe(ew::TypeInfo<AdsManager>& t) {
    t.State("gameId", &AdsManager::gameId)
        .Operation("PlayAd", &AdsManager::PlayAd)
        .Operation("ShowBannerAd", &AdsManager::ShowBannerAd);
}

void AdsManager::OnFirstTick() {
    // The identifier is a setting (content/settings.json), so a build for another store changes data only.
    gameId = world().GetSettings().adGameId;
    ew::AdService* ads = world().Ads();
    if (!ads) return;
    ads->Initialize(gameId, false, false);
    ads->AddListener(this);
}

void AdsManager::OnRemoved() {
    if (ew::AdService* ads = world().Ads()) ads->RemoveListener(this);
}

void AdsManager::PlayAd() {
    ew::AdService* ads = world().Ads();
    if (ads && ads->IsReady(kInterstitial)) ads->Show(kInterstitial);
}

void AdsManager::PlayRewardedAd(std::function<void()> onSuccess) {
    // Stored before Show, so the callback is already in place if the service reports the finish
    // from within that call.
    onRewardedAdSuccess = std::move(onSuccess);
    ew::AdService* ads = world().Ads();
    if (ads && ads->IsReady(kRewarded))
        ads->Show(kRewarded);
    else
        ew::log::Info("Rewarded ad is not ready!");
}

void AdsManager::ShowBannerAd() {
    ew::AdService* ads = world().Ads();
    if (ads && ads->IsReady(kBanner)) {
        ads->SetBannerPosition(ew::BannerPosition::BottomCenter);
        ads->ShowBanner(kBanner);
    } else {
        ew::log::Info("Banner ad is not ready!");
    }
}

void AdsManager::SetBannerOffer(const ew::HouseBanner& offer) {
    if (ew::AdService* ads = world().Ads()) ads->SetHouseBanner(offer);
}

ew::HouseBanner AdsManager::ShopOffer(const DataManager::ShopData& shop,
                                      const std::function<std::string(bool, size_t)>& art) {
    struct Pick {
        bool isCharacter;
        size_t row;
        // Points into `shop`, which outlives the pick, so comparing articles copies no names.
        const std::string* name;
        int price;
        bool isDiamond;
    };
    std::optional<Pick> best;
    auto consider = [&](Pick p) {
        // False orders before true, so coins beat gems at any price: an article at 1500 coins
        // replaces one at 20 gems, never the reverse. Both comparisons are strict, so an equal
        // price keeps the earlier pick; weapons win ties only because their loop runs first.
        if (!best || p.isDiamond < best->isDiamond ||
            (p.isDiamond == best->isDiamond && p.price < best->price))
            best = p;
    };
    for (size_t i = 0; i < shop.weaponsShop.size(); ++i) {
        const auto& w = shop.weaponsShop[i];
        if (!w.isBuy && !w.isEquip && !w.isRealMoney && w.price > 0)
            consider({false, i, &w.name, w.price, w.isDiamond});
    }
    for (size_t i = 0; i < shop.characterShop.size(); ++i) {
        const auto& c = shop.characterShop[i];
        if (!c.isBuy && !c.isEquip && c.price > 0) consider({true, i, &c.name, c.price, c.isDiamond});
    }
    ew::HouseBanner offer;
    if (!best) {
        offer.sprite = "art/ui/logo.png";
        offer.title = "EDGEWAVE";
        offer.price = "Visit the shop";
        return offer;
    }
    // Calling an empty std::function throws, so without `art` the offer gets an empty sprite name.
    offer.sprite = art ? art(best->isCharacter, best->row) : std::string();
    offer.title = *best->name;
    offer.price = ew::FormatInt(best->price) + (best->isDiamond ? " GEMS" : " COIN");
    // The shop's colours: the gems' blue and the coins' gold of the game-over tally.
    if (best->isDiamond) offer.priceColor = {0.498f, 0.859f, 1, 1};
    return offer;
}

void AdsManager::HideBannerAd() {
    if (ew::AdService* ads = world().Ads()) ads->HideBanner(false);
}

bool AdsManager::IsReady(const std::string& placementId) const {
    const ew::AdService* ads = world().Ads();
    return ads && ads->IsReady(placementId);
}

bool AdsManager::CoversScreen() const {
    const ew::AdService* ads = world().Ads();
    return ads && ads->Covering();
}

void AdsManager::OnAdsReady(const std::string&) { ew::log::Info("Ads are ready!"); }

void AdsManager::OnAdsError(const std::string& message) { ew::log::Info("Ads are error : ", message); }

void AdsManager::OnAdsStart(const std::string&) { ew::log::Info("Video started!"); }

void AdsManager::OnAdsFinish(const std::string& placementId, ew::AdResult result) {
    // Finishing another placement, or ending a rewarded ad with any other result, earns nothing.
    if (placementId != kRewarded || result != ew::AdResult::Finished) return;
    ew::log::Info("Player Should Be Rewarded!");
    // A copy: the reward may ask for the next ad, which replaces the stored callback.
    std::function<void()> reward = onRewardedAdSuccess;
    // Empty until PlayRewardedAd has stored a callback, and calling it then would throw.
    if (reward) reward();
}

} // namespace game
