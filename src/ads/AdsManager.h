#pragma once
// The game's adapter to the advertising service: one operation per placement, the service's events
// logged, and a finished rewarded ad handed to a callback.

#include "engine/Ads.h"
#include "engine/Object.h"
#include "engine/Reflection.h"

#include <functional>
#include <string>

namespace game {

class AdsManager final : public ew::Component, public ew::AdListener {
public:
    AdsManager();
    void PlayAd();
    void PlayRewardedAd(std::function<void()> onSuccess);
    void ShowBannerAd();
    void HideBannerAd();
    static void Describe(ew::TypeInfo<AdsManager>& t);

    // The service's listener callbacks.
    void OnAdsReady(const std::string& placementId) override;
    void OnAdsError(const std::string& message) override;
    void OnAdsStart(const std::string& placementId) override;
    void OnAdsFinish(const std::string& placementId, ew::AdResult result) override;

private:
    void OnFirstTick() override;
    std::string gameId;
    std::function<void()> onRewardedAdSuccess;
};

} // namespace game
