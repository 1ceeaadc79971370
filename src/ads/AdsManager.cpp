/*
 * Forwards the game's ad requests to the world's ad service and receives the service's events as
 * its listener. A request goes out only when the placement is ready. A rewarded request first
 * stores its callback, and OnAdsFinish later runs it when the service reports that ad finished.
 * The service pointer is fetched anew on each call and may be null, which turns a request into a
 * no-op or a log line.
 */
#include "ads/AdsManager.h"

#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/World.h"

namespace game {

void AdsManager::Describe(ew::TypeInfo<AdsManager>& t) {
    t.State("gameId", &AdsManager::gameId)
        .Operation("PlayAd", &AdsManager::PlayAd)
        .Operation("ShowBannerAd", &AdsManager::ShowBannerAd);
}

void AdsManager::OnFirstTick() {
    // The identifier is a setting (content/settings.json), so a build for another store changes data only.
    gameId = world().GetSettings().adGameId;
    // A world without ads leaves gameId filled in but registers no listener.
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
    // Stored before Show, so the callback is in place even if the finish is reported from inside
    // that call.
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
    // Only a rewarded ad reported as Finished goes on to the reward; an interstitial's finish or
    // another result ends here.
    if (placementId != kRewarded || result != ew::AdResult::Finished) return;
    ew::log::Info("Player Should Be Rewarded!");
    // A copy: the reward may ask for the next ad, which replaces the stored callback.
    std::function<void()> reward = onRewardedAdSuccess;
    if (reward) reward();
}

} // namespace game
