#pragma once
// The game's adapter to the advertising service: one operation per placement, the service's events
// logged, and a finished rewarded ad handed to a callback.

#include "data/DataManager.h"
#include "engine/ads/Ads.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"

#include <functional>
#include <string>

namespace game {

/// On the play scene's controller. It is the service's listener from its first tick until it is
/// removed with its scene, so a reloaded scene leaves exactly one registration behind.
class AdsManager final : public ew::Component, public ew::AdListener {
public:
    /// Shows the interstitial when it is ready; otherwise does nothing.
    void PlayAd();
    /// Keeps `onSuccess` as the reward of the latest request (replacing any earlier one), then shows
    /// the rewarded ad when it is ready or logs "Rewarded ad is not ready!". `onSuccess` runs when a
    /// rewarded ad is reported finished.
    void PlayRewardedAd(std::function<void()> onSuccess);
    /// Shows the banner at the bottom centre when it is ready, or logs "Banner ad is not ready!".
    void ShowBannerAd();
    /// The banner's creative: the shop's offer (ShopOffer) handed to the service.
    void SetBannerOffer(const ew::HouseBanner& offer);
    /// An article of the shop the player does not own yet, for the banner: the cheapest weapon or
    /// character priced in coins, else the cheapest in gems (weapons first on a tie; real-money
    /// articles, the default ones and free ones are never offered), with its picture as `art(isCharacter,
    /// row)` names it and its price as the shop writes it ("1500 COIN", "20 GEMS"). When the player owns them
    /// all, the shop itself: the game's logo, its title and "Visit the shop".
    static ew::HouseBanner ShopOffer(const DataManager::ShopData& shop,
                                     const std::function<std::string(bool isCharacter, size_t row)>& art);
    /// Hides the banner and keeps it for a later show.
    void HideBannerAd();
    /// An ad of this placement can be shown now.
    bool IsReady(const std::string& placementId) const;
    /// A full-screen ad covers the screen (from its start to its finish).
    bool CoversScreen() const;
    static void Describe(ew::TypeInfo<AdsManager>& t);

    // The service's listener callbacks.
    void OnAdsReady(const std::string& placementId) override;
    void OnAdsError(const std::string& message) override;
    void OnAdsStart(const std::string& placementId) override;
    void OnAdsFinish(const std::string& placementId, ew::AdResult result) override;

    static constexpr const char* kInterstitial = "Interstitial_Android";
    static constexpr const char* kRewarded = "Rewarded_Android";
    static constexpr const char* kBanner = "Banner_Android";

private:
    /// Initialises the service with the settings' game identifier and registers as its listener.
    void OnFirstTick() override;
    /// Withdraws the registration: the service must never call a destroyed adapter.
    void OnRemoved() override;
    std::string gameId;
    std::function<void()> onRewardedAdSuccess;
};

} // namespace game
