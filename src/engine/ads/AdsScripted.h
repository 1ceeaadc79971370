#pragma once
// An advertising service for tests: the test decides which placements are ready and which events
// happen, and reads back every call the game made. Events the test queues are delivered by Update
// (World::Frame), on the main thread, like those of the real service.

#include "engine/ads/Ads.h"

#include <set>
#include <string>
#include <vector>

namespace ew {

class ScriptedAdService final : public AdService {
public:
    /// One call the game made, in order: "Initialize 3719245 test=0 perPlacement=0", "Load P",
    /// "AddListener", "RemoveListener", "Show P", "SetBannerPosition BottomCenter", "ShowBanner P",
    /// "HideBanner destroy=0". IsReady is not recorded.
    std::vector<std::string> calls;

    // ---- the test's side
    void SetReady(const std::string& placementId, bool ready = true);
    void QueueReady(const std::string& placementId) { dispatcher_.QueueReady(placementId); }
    void QueueError(const std::string& message) { dispatcher_.QueueError(message); }
    void QueueStart(const std::string& placementId) { dispatcher_.QueueStart(placementId); }
    void QueueFinish(const std::string& placementId, AdResult result) {
        dispatcher_.QueueFinish(placementId, result);
    }
    size_t ListenerCount() const { return dispatcher_.ListenerCount(); }
    bool Has(const AdListener* listener) const { return dispatcher_.Has(listener); }
    /// Calls that start with `prefix`.
    int Count(const std::string& prefix) const;

    // ---- the game's side
    void Initialize(const std::string& gameId, bool testMode, bool perPlacementLoading) override;
    void Load(const std::string& placementId) override { calls.push_back("Load " + placementId); }
    void AddListener(AdListener* listener) override;
    void RemoveListener(AdListener* listener) override;
    bool IsReady(const std::string& placementId) const override { return ready_.count(placementId) > 0; }
    void Show(const std::string& placementId) override { calls.push_back("Show " + placementId); }
    void SetBannerPosition(BannerPosition position) override;
    void ShowBanner(const std::string& placementId) override { calls.push_back("ShowBanner " + placementId); }
    void HideBanner(bool destroy) override;
    void Update(float) override { dispatcher_.Deliver(); }
    bool Covering() const override { return dispatcher_.Covering(); }

private:
    AdDispatcher dispatcher_;
    std::set<std::string, std::less<>> ready_;
};

} // namespace ew
