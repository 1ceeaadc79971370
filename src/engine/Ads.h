#pragma once
// The advertising service the game talks to: placements that become ready, full-screen shows, a
// banner, and a listener whose callbacks always arrive on the main thread, from the frame loop.

#include <string>

namespace ew {

enum class AdResult { Failed = 0, Skipped = 1, Finished = 2 };
enum class BannerPosition { BottomCenter = 0, TopCenter = 1 };

class AdListener {
public:
    virtual ~AdListener() = default;
    virtual void OnAdsReady(const std::string& placementId) = 0;
    virtual void OnAdsError(const std::string& message) = 0;
    virtual void OnAdsStart(const std::string& placementId) = 0;
    virtual void OnAdsFinish(const std::string& placementId, AdResult result) = 0;
};

class AdService {
public:
    virtual ~AdService() = default;
    virtual void Initialize(const std::string& gameId, bool testMode, bool perPlacementLoading) = 0;
    /// Listeners are held weakly by the caller's promise to remove them (RemoveListener) before they go.
    virtual void AddListener(AdListener* listener) = 0;
    virtual void RemoveListener(AdListener* listener) = 0;
    virtual bool IsReady(const std::string& placementId) const = 0;
    virtual void Show(const std::string& placementId) = 0;
    virtual void SetBannerPosition(BannerPosition position) = 0;
    virtual void ShowBanner(const std::string& placementId) = 0;
    virtual void HideBanner(bool destroy) = 0;
    /// Called by the world once per frame: the service delivers its pending callbacks here.
    virtual void Update(float unscaledDelta) = 0;
};

} // namespace ew
