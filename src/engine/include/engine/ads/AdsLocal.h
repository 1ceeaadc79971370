#pragma once
// The advertising service the game runs with: three placements served from inside the game.
//
// After Initialize each placement loads for `loadSeconds` of real time and then reports ready. A
// full-screen show runs for `adSeconds`: it reports start on the next Update, then finished when it
// has run to the end, or skipped when the player presses the skip button. The placement then loads
// again. The banner shows at the position set last. In "off" mode nothing ever becomes ready.
// Everything is driven by Update's real-time delta, so the game's time scale (a paused game) does
// not hold an ad up, and a run with a fixed frame delta is deterministic.
//
// The service draws nothing itself: RenderAds.h draws its state (the placement on screen, the
// progress, the banner, the skip button) and feeds it the player's presses.

#include "engine/ads/Ads.h"
#include "engine/core/Math.h"

#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace ew {

/// A rectangle in screen pixels, (0, 0) at the top-left corner, y down.
struct AdRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    bool Empty() const { return w <= 0 || h <= 0; }
    bool Overlaps(const AdRect& o) const {
        return !Empty() && !o.Empty() && x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};

struct LocalAdOptions {
    bool off = false;         ///< nothing is ever ready; every show fails
    float loadSeconds = 1.5f; ///< real time a placement takes to load
    float adSeconds = 5.0f;   ///< real time a full-screen ad runs
};

class LocalAdService final : public AdService {
public:
    static constexpr const char* kInterstitial = "Interstitial_Android";
    static constexpr const char* kRewarded = "Rewarded_Android";
    static constexpr const char* kBanner = "Banner_Android";

    explicit LocalAdService(LocalAdOptions options = {});

    void Initialize(const std::string& gameId, bool testMode, bool perPlacementLoading) override;
    void Load(const std::string& placementId) override;
    void AddListener(AdListener* listener) override { dispatcher_.Add(listener); }
    void RemoveListener(AdListener* listener) override { dispatcher_.Remove(listener); }
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId) override;
    void SetBannerPosition(BannerPosition position) override { bannerPosition_ = position; }
    void ShowBanner(const std::string& placementId) override;
    void HideBanner(bool destroy) override;
    void SetHouseBanner(const HouseBanner& creative) override { house_ = creative; }
    void Update(float unscaledDelta) override;
    bool Covering() const override { return dispatcher_.Covering(); }

    // ---- the player, through the overlay
    /// Skips the full-screen ad on screen (reported as Skipped on the next Update); no-op otherwise.
    void Skip();
    /// A press at `screen` pixels on a screen of `screenSize`. While a full-screen ad is up the press
    /// is the ad's (returns true) and skips it when it lands on the skip button; otherwise it is the
    /// game's (returns false).
    bool PointerDown(Vec2 screen, Vec2 screenSize);

    // ---- state, for the overlay and the tests
    const LocalAdOptions& Options() const { return options_; }
    bool Initialized() const { return initialized_; }
    const std::string& GameId() const { return gameId_; }
    bool TestMode() const { return testMode_; }
    /// The full-screen placement on screen, or "" when none is.
    const std::string& Showing() const { return showing_; }
    /// How far the full-screen ad has run, 0..1 (0 when none is on screen).
    float Progress() const;
    bool BannerVisible() const { return bannerVisible_; }
    BannerPosition GetBannerPosition() const { return bannerPosition_; }
    /// The skip button of the full-screen ad: the top-right corner of the screen.
    static AdRect SkipButtonRect(Vec2 screenSize);
    /// The banner: 320 x 50 at a 720-pixel-high screen, scaled with the height, centred at the
    /// bottom (or top) edge.
    AdRect BannerRect(Vec2 screenSize) const;
    /// The banner where it covers none of `keepClear` (what the player can press): the rectangle
    /// above, or else shrunk (keeping its shape, down to half its height) into the free band between
    /// its edge of the screen and the nearest of them across its width; an empty rectangle when
    /// even that does not fit, and the banner is not drawn.
    AdRect BannerRect(Vec2 screenSize, std::span<const AdRect> keepClear) const;
    /// The creative the banner shows (SetHouseBanner); its title is empty when the game gave none.
    const HouseBanner& House() const { return house_; }
    size_t ListenerCount() const { return dispatcher_.ListenerCount(); }
    /// Whether `placementId` is one of the three placements, and whether it is the banner.
    static bool Known(std::string_view placementId);
    static bool IsBanner(std::string_view placementId) { return placementId == kBanner; }

private:
    enum class LoadState { Unloaded, Loading, Ready };
    struct Placement {
        LoadState state = LoadState::Unloaded;
        double left = 0; ///< seconds of loading still to run
    };
    void StartLoading(Placement& p);
    void FailShow(const std::string& placementId, const std::string& why);

    LocalAdOptions options_;
    AdDispatcher dispatcher_;
    std::map<std::string, Placement, std::less<>> placements_;
    std::string gameId_;
    bool initialized_ = false;
    bool testMode_ = false;
    bool perPlacementLoading_ = false;
    std::string showing_;
    double elapsed_ = 0;
    bool bannerVisible_ = false;
    BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
    HouseBanner house_;
};

/// The service for a mode named on the command line: "local" (the default) or "off"; null for any
/// other name.
std::unique_ptr<AdService> MakeAdService(std::string_view mode);

} // namespace ew
