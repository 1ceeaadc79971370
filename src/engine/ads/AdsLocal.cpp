/*
 * Simulates an ad service with timers. Placements go from unloaded through loading to ready, and a
 * shown ad runs for a set time. Update advances both timers and then delivers the queued events,
 * so Load, Show and Skip only queue their results. Initialize must succeed before anything can
 * load or show.
 */
#include "engine/ads/AdsLocal.h"

#include <algorithm>
#include <cmath>

namespace ew {

namespace {

// Sums of fixed frame deltas land a hair short of a whole number of seconds.
constexpr double kEpsilon = 1e-6;

bool AllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

LocalAdService::LocalAdService(LocalAdOptions options) : options_(options) {
    // Load tells known names from unknown ones by these entries.
    for (const char* p : {kInterstitial, kRewarded, kBanner}) placements_[p] = {};
}

bool LocalAdService::Known(std::string_view placementId) {
    return placementId == kInterstitial || placementId == kRewarded || placementId == kBanner;
}

void LocalAdService::Initialize(const std::string& gameId, bool testMode, bool perPlacementLoading) {
    if (initialized_ || options_.off) return;
    // A rejected identifier leaves the service uninitialised, so a later call can still succeed.
    if (!AllDigits(gameId)) {
        dispatcher_.QueueError("Invalid game identifier \"" + gameId + "\"");
        return;
    }
    initialized_ = true;
    gameId_ = gameId;
    testMode_ = testMode;
    perPlacementLoading_ = perPlacementLoading;
    // Without per-placement loading the service starts all loads itself, here and again after an
    // ad ends.
    if (!perPlacementLoading_)
        for (auto& [name, p] : placements_) StartLoading(p);
}

void LocalAdService::Load(const std::string& placementId) {
    if (options_.off) return;
    if (!initialized_) return dispatcher_.QueueError("Cannot load " + placementId + ": not initialised");
    auto it = placements_.find(placementId);
    if (it == placements_.end()) return dispatcher_.QueueError("Unknown placement " + placementId);
    // A placement already loading or ready is left alone, so repeated calls do not restart its
    // countdown.
    if (it->second.state == LoadState::Unloaded) StartLoading(it->second);
}

void LocalAdService::StartLoading(Placement& p) {
    p.state = LoadState::Loading;
    p.left = options_.loadSeconds;
}

bool LocalAdService::IsReady(const std::string& placementId) const {
    if (!initialized_) return false;
    auto it = placements_.find(placementId);
    return it != placements_.end() && it->second.state == LoadState::Ready;
}

// Queues a Finish as well as the error, so a caller waiting for the show to end hears back even
// though it never started.
void LocalAdService::FailShow(const std::string& placementId, const std::string& why) {
    dispatcher_.QueueError("Cannot show " + placementId + ": " + why);
    dispatcher_.QueueFinish(placementId, AdResult::Failed);
}

void LocalAdService::Show(const std::string& placementId) {
    if (options_.off) return FailShow(placementId, "ads are off");
    if (!initialized_) return FailShow(placementId, "not initialised");
    if (!Known(placementId)) return FailShow(placementId, "unknown placement");
    if (IsBanner(placementId)) return FailShow(placementId, "a banner is shown with ShowBanner");
    if (!showing_.empty()) return FailShow(placementId, showing_ + " is on screen");
    // The name was checked above, so this finds an existing entry and does not create one.
    Placement& p = placements_[placementId];
    if (p.state != LoadState::Ready) return FailShow(placementId, "not ready");
    p.state = LoadState::Unloaded; // an ad is watched once; the next one loads after it
    // A non-empty name is what marks an ad as on screen for Update, Skip, PointerDown and
    // Progress.
    showing_ = placementId;
    elapsed_ = 0;
    dispatcher_.QueueStart(placementId);
}

void LocalAdService::ShowBanner(const std::string& placementId) {
    if (options_.off) return;
    if (!IsBanner(placementId)) return dispatcher_.QueueError(placementId + " is not a banner placement");
    if (!IsReady(placementId)) return dispatcher_.QueueError("Banner " + placementId + " is not ready");
    bannerVisible_ = true;
}

// Without destroy the banner's load state is kept, so a ready banner can be shown again at once.
void LocalAdService::HideBanner(bool destroy) {
    bannerVisible_ = false;
    if (!destroy || !initialized_) return;
    Placement& p = placements_[kBanner];
    p.state = LoadState::Unloaded;
    if (!perPlacementLoading_) StartLoading(p);
}

void LocalAdService::Update(float unscaledDelta) {
    // A negative, infinite or NaN delta counts as zero, so the timers neither run backwards nor
    // jump.
    double dt = std::isfinite(unscaledDelta) ? std::max(0.0f, unscaledDelta) : 0.0;
    for (auto& [name, p] : placements_) {
        if (p.state != LoadState::Loading) continue;
        p.left -= dt;
        if (p.left <= kEpsilon) {
            p.state = LoadState::Ready;
            dispatcher_.QueueReady(name);
        }
    }
    if (!showing_.empty()) {
        elapsed_ += dt;
        if (elapsed_ + kEpsilon >= options_.adSeconds) {
            // Copied because clearing showing_ would lose the name that the event and the reload
            // still need.
            std::string done = showing_;
            showing_.clear();
            dispatcher_.QueueFinish(done, AdResult::Finished);
            // The loading loop has already run, so this countdown begins with the next Update.
            if (!perPlacementLoading_) StartLoading(placements_[done]);
        }
    }
    // Comes last, so callbacks see the state after this update; events they queue go out on the
    // next one.
    dispatcher_.Deliver();
}

void LocalAdService::Skip() {
    if (showing_.empty()) return;
    std::string skipped = showing_;
    showing_.clear();
    dispatcher_.QueueFinish(skipped, AdResult::Skipped);
    if (!perPlacementLoading_) StartLoading(placements_[skipped]);
}

// While an ad is on screen it takes each press, on the skip button or not, including the press
// that ends it.
bool LocalAdService::PointerDown(Vec2 screen, Vec2 screenSize) {
    if (showing_.empty()) return false;
    if (SkipButtonRect(screenSize).Contains(screen)) Skip();
    return true;
}

float LocalAdService::Progress() const {
    if (showing_.empty()) return 0;
    // Avoids dividing by zero; an ad with no length counts as complete.
    if (options_.adSeconds <= 0) return 1;
    return static_cast<float>(std::clamp(elapsed_ / options_.adSeconds, 0.0, 1.0));
}

// Sized from the screen height and placed at the top right. At 1280 x 720 the height is 64.8, the
// width 155.52 and the margin 21.6, so x is 1102.88.
AdRect LocalAdService::SkipButtonRect(Vec2 screenSize) {
    float h = 0.09f * screenSize.y, w = 2.4f * h, margin = 0.03f * screenSize.y;
    return {screenSize.x - margin - w, margin, w, h};
}

// Scales with height alone: a 1920 x 1080 screen gives 1.5, so a 480 x 75 banner at x 720.
AdRect LocalAdService::BannerRect(Vec2 screenSize) const {
    float scale = screenSize.y / 720.0f;
    float w = 320.0f * scale, h = 50.0f * scale;
    float y = bannerPosition_ == BannerPosition::BottomCenter ? screenSize.y - h : 0.0f;
    return {(screenSize.x - w) / 2, y, w, h};
}

// Shrinks the banner to stay clear of the given rectangles. At 1280 x 720 with a bottom banner, a
// button ending at y 675 leaves 45 free, less a 7.2 margin: the band is 37.8 and the width 241.92.
AdRect LocalAdService::BannerRect(Vec2 screenSize, std::span<const AdRect> keepClear) const {
    AdRect full = BannerRect(screenSize);
    bool bottom = bannerPosition_ == BannerPosition::BottomCenter;
    // The free band runs from the banner's edge of the screen to the nearest pressable thing that
    // lies across the banner's columns.
    float margin = 0.01f * screenSize.y, band = full.h;
    for (const AdRect& k : keepClear) {
        // Empty rectangles, and those beside the banner or just touching its sides, do not limit
        // it.
        if (k.Empty() || k.x >= full.x + full.w || k.x + k.w <= full.x) continue;
        float free = bottom ? screenSize.y - (k.y + k.h) : k.y;
        band = std::min(band, free - margin);
    }
    if (band >= full.h) return full;
    // Below half height the result is an empty rectangle, not a tiny banner.
    if (band < full.h / 2) return {};
    float w = full.w * band / full.h;
    return {(screenSize.x - w) / 2, bottom ? screenSize.y - band : 0.0f, w, band};
}

// Returns null for an unknown mode, so callers must check. The "off" service ignores loads and
// answers each Show with a failure.
std::unique_ptr<AdService> MakeAdService(std::string_view mode) {
    if (mode == "local") return std::make_unique<LocalAdService>();
    if (mode == "off") return std::make_unique<LocalAdService>(LocalAdOptions{.off = true});
    return nullptr;
}

} // namespace ew
