#pragma once
// The advertising service the game talks to: placements that become ready, full-screen shows, a
// banner, and a listener whose callbacks always arrive on the main thread, from the frame loop.
//
// A service never calls a listener from inside the call that caused the event: Initialize, Show
// and the rest only queue what they report, and World::Frame delivers the queue through Update,
// before the UI and the frame ticks. Two services exist: LocalAdService (AdsLocal.h), which the
// game uses, and ScriptedAdService (AdsScripted.h), whose readiness and events a test decides.

#include "engine/core/Math.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ew {

/// How a full-screen show ended. Only Finished means the player watched it to the end.
enum class AdResult { Failed = 0, Skipped = 1, Finished = 2 };
/// Where a banner is placed by the next ShowBanner.
enum class BannerPosition { BottomCenter = 0, TopCenter = 1 };

/// What a service that serves the game's own ads shows in its banner: one article of the game's
/// shop, with its picture (a content path of a sprite, "" for none), its name and its price, in the
/// game's colours. An empty title is no creative: the service shows its generic house ad.
struct HouseBanner {
    std::string sprite;
    std::string title;
    std::string price;
    Color panel{0.10f, 0.153f, 0.251f, 1}; ///< the banner's ground
    Color edge{0.5f, 0.55f, 0.62f, 1};     ///< its border
    Color titleColor{1, 1, 1, 1};
    Color priceColor{1, 0.824f, 0.247f, 1}; ///< coins' gold, say; gems' blue for a price in gems
};

/// Receives a service's events. Every callback runs on the main thread, inside AdService::Update.
class AdListener {
public:
    virtual ~AdListener() = default;
    /// A placement has loaded and IsReady(placementId) is now true.
    virtual void OnAdsReady(const std::string& placementId) = 0;
    /// Something went wrong (bad game identifier, a show that could not start, ...).
    virtual void OnAdsError(const std::string& message) = 0;
    /// A full-screen show of this placement has started.
    virtual void OnAdsStart(const std::string& placementId) = 0;
    /// A full-screen show of this placement has ended with `result`.
    virtual void OnAdsFinish(const std::string& placementId, AdResult result) = 0;
};

class AdService {
public:
    virtual ~AdService() = default;
    /// Starts the service for the game `gameId`. With `perPlacementLoading` off every placement
    /// loads by itself; with it on, a placement loads only when Load asks for it. `testMode` asks
    /// for test ads. A second call while initialised changes nothing.
    virtual void Initialize(const std::string& gameId, bool testMode, bool perPlacementLoading) = 0;
    /// Starts loading one placement (needed only with per-placement loading on). A service that
    /// loads everything by itself may ignore it.
    virtual void Load(const std::string& /*placementId*/) {}
    /// Listeners are held weakly by the caller's promise to remove them (RemoveListener) before
    /// they go. Adding a listener twice keeps one registration.
    virtual void AddListener(AdListener* listener) = 0;
    /// Withdraws a listener; from then on it is never called, not even for events already queued.
    virtual void RemoveListener(AdListener* listener) = 0;
    /// True when an ad of this placement can be shown now.
    virtual bool IsReady(const std::string& placementId) const = 0;
    /// Shows a full-screen ad of this placement: start, then finish with its result, follow with
    /// the same placement string. A show that cannot happen reports an error and a Failed finish.
    virtual void Show(const std::string& placementId) = 0;
    virtual void SetBannerPosition(BannerPosition position) = 0;
    /// Shows the banner of this placement at the position set last.
    virtual void ShowBanner(const std::string& placementId) = 0;
    /// The creative of the banner from now on, for a service that shows the game's own ads; others
    /// ignore it.
    virtual void SetHouseBanner(const HouseBanner& /*creative*/) {}
    /// Hides the banner; `destroy` also drops it, so it must load again before the next show.
    virtual void HideBanner(bool destroy) = 0;
    /// Called by the world once per frame with the frame's real time in seconds (not scaled by the
    /// game's time scale): the service runs its clocks and delivers its pending callbacks here.
    virtual void Update(float unscaledDelta) = 0;
    /// A full-screen ad covers the screen: its start has been delivered and its finish not yet.
    virtual bool Covering() const = 0;
};

/// The listeners of a service and the events waiting for the next Update, delivered in the order
/// they were queued. Both services use it.
class AdDispatcher {
public:
    void Add(AdListener* listener);
    void Remove(AdListener* listener);
    bool Has(const AdListener* listener) const;
    size_t ListenerCount() const { return listeners_.size(); }

    void QueueReady(const std::string& placementId);
    void QueueError(const std::string& message);
    void QueueStart(const std::string& placementId);
    void QueueFinish(const std::string& placementId, AdResult result);
    size_t Pending() const { return queue_.size(); }
    /// Between a delivered start and the next delivered finish.
    bool Covering() const { return covering_; }

    /// Delivers every event queued so far to every listener registered at the moment of each call,
    /// in registration order. Events that the callbacks queue wait for the next Deliver.
    void Deliver();

private:
    enum class Kind { Ready, Error, Start, Finish };
    struct Event {
        Kind kind;
        std::string text; ///< placement, or the error message
        AdResult result = AdResult::Failed;
    };
    std::vector<AdListener*> listeners_;
    std::vector<Event> queue_;
    bool covering_ = false;
};

} // namespace ew
