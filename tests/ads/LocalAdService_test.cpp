// The local ad service: loading in real time, a show's start and end, skipping, the banner, the
// off mode and refused shows, listeners, and its overlay's look. Stepped with fixed deltas.

#include "engine/ads/AdsLocal.h"
#include "engine/ads/RenderAds.h"
#include "engine/render/Renderer.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using ew::AdResult;
using ew::LocalAdService;

// Steps the service by hand and compares the callbacks, written as text lines, with the expected
// list. Calls such as Initialize, Show and Skip report nothing themselves; events come out of the
// next Update, so a test acts, steps, then takes the lines. Service bundles a service with its
// recorder, and its Ready brings it to the loaded state that most show tests start from. Later
// tests put the service into a world, to check its clock, and draw the overlay into an offscreen
// target, to check pixels and presses.
const char* const kInter = LocalAdService::kInterstitial;
const char* const kReward = LocalAdService::kRewarded;
const char* const kBanner = LocalAdService::kBanner;

// No default case, so a compiler can warn when a result is added; the final return covers values
// outside the enumeration.
std::string ResultName(AdResult r) {
    switch (r) {
    case AdResult::Finished:
        return "Finished";
    case AdResult::Skipped:
        return "Skipped";
    case AdResult::Failed:
        return "Failed";
    }
    return "?";
}

/// Writes every callback as one line: "Ready P", "Error message", "Start P", "Finish P Result".
struct Recorder : ew::AdListener {
    std::vector<std::string> events;
    std::function<void()> onEvent; ///< runs inside every callback
    // Stores the line before running the hook, so the hook already sees the event it was called
    // for.
    void Note(std::string e) {
        events.push_back(std::move(e));
        if (onEvent) onEvent();
    }
    void OnAdsReady(const std::string& p) override { Note("Ready " + p); }
    void OnAdsError(const std::string& m) override { Note("Error " + m); }
    void OnAdsStart(const std::string& p) override { Note("Start " + p); }
    void OnAdsFinish(const std::string& p, AdResult r) override { Note("Finish " + p + " " + ResultName(r)); }
    /// The lines since the last call.
    std::vector<std::string> Take() {
        // Swapping leaves `events` empty, so the next call returns only what arrived in between.
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
};

using Lines = std::vector<std::string>;

// Loads in 1 s, ads run 2 s, stepped in exact quarters of a second.
constexpr float kDt = 0.25f;
// 1 s / 0.25 s = 4 steps. A quarter is exact in binary floating point, so the sum reaches 1 s
// without rounding and no limit is met a step late.
constexpr int kLoadSteps = 4;
// 2 s / 0.25 s = 8 steps.
constexpr int kAdSteps = 8;

// The options are, in order, off mode, seconds to load and seconds an ad runs. The recorder is
// registered in the constructor body, when both members exist.
struct Service {
    explicit Service(ew::LocalAdOptions o = {false, 1.0f, 2.0f}) : ads(o) { ads.AddListener(&rec); }
    LocalAdService ads;
    Recorder rec;
    void Steps(int n) {
        for (int i = 0; i < n; ++i) ads.Update(kDt);
    }
    /// Initialised and loaded, with the ready lines taken.
    void Ready() {
        ads.Initialize("3719245", false, false);
        Steps(kLoadSteps);
        rec.Take();
    }
};

TEST(LocalAdService, PlacementsBecomeReadyWhenTheirLoadHasRunAndSaySoFromUpdate) {
    Service s;
    s.ads.Initialize("3719245", false, false);
    EXPECT_TRUE(s.rec.events.empty()) << "nothing is reported from inside Initialize";
    // Three steps make 0.75 s of the 1 s load, so nothing may be ready yet; the single step below
    // completes it.
    s.Steps(kLoadSteps - 1);
    for (const char* p : {kInter, kReward, kBanner}) EXPECT_FALSE(s.ads.IsReady(p)) << p;
    EXPECT_TRUE(s.rec.Take().empty());
    s.Steps(1);
    for (const char* p : {kInter, kReward, kBanner}) EXPECT_TRUE(s.ads.IsReady(p)) << p;
    // All three loads end in the same update, and the order of the lines is fixed too.
    EXPECT_EQ(s.rec.Take(),
              (Lines{"Ready Banner_Android", "Ready Interstitial_Android", "Ready Rewarded_Android"}));
    // Another 5 s, enough for several loads, must not repeat the lines.
    s.Steps(20);
    EXPECT_TRUE(s.rec.Take().empty()) << "a placement reports ready once per load";
    EXPECT_FALSE(s.ads.IsReady("Rewarded_iOS")) << "placements are matched exactly";
}

TEST(LocalAdService, PerPlacementLoadingLoadsOnlyWhatIsAskedFor) {
    Service s;
    // The last argument turns on loading per placement: a full load time then passes with nothing
    // ready until Load names one.
    s.ads.Initialize("3719245", false, true);
    s.Steps(kLoadSteps);
    EXPECT_FALSE(s.ads.IsReady(kReward));
    s.ads.Load(kReward);
    s.Steps(kLoadSteps);
    EXPECT_TRUE(s.ads.IsReady(kReward));
    EXPECT_FALSE(s.ads.IsReady(kInter));
    EXPECT_EQ(s.rec.Take(), (Lines{"Ready Rewarded_Android"}));
}

// Show takes the screen at once, but its events wait for updates. Step 1 reports the start and
// brings progress to 1/8, steps 2 to 7 are silent, and step 8 reports the finish and clears the
// screen. Loading begins again only then, so Ready follows 4 steps later.
TEST(LocalAdService, AShowStartsOnTheNextUpdateRunsItsLengthThenTheAdLoadsAgain) {
    Service s;
    s.Ready();
    s.ads.Show(kReward);
    EXPECT_TRUE(s.rec.events.empty()) << "nothing is reported from inside Show";
    EXPECT_EQ(s.ads.Showing(), kReward);
    EXPECT_FALSE(s.ads.IsReady(kReward)) << "the ad on screen is used up";
    s.Steps(1);
    EXPECT_EQ(s.rec.Take(), (Lines{"Start Rewarded_Android"}));
    EXPECT_FLOAT_EQ(s.ads.Progress(), 1.0f / kAdSteps);
    // Six more steps bring the ad to 7 of 8, the last moment at which it must still be up.
    s.Steps(kAdSteps - 2);
    EXPECT_TRUE(s.rec.Take().empty());
    EXPECT_EQ(s.ads.Showing(), kReward);
    s.Steps(1);
    EXPECT_EQ(s.rec.Take(), (Lines{"Finish Rewarded_Android Finished"}));
    EXPECT_EQ(s.ads.Showing(), "");
    EXPECT_EQ(s.ads.Progress(), 0.0f);
    s.Steps(kLoadSteps);
    EXPECT_EQ(s.rec.Take(), (Lines{"Ready Rewarded_Android"}));
    EXPECT_TRUE(s.ads.IsReady(kReward));
}

TEST(LocalAdService, SkippingEndsTheShowAsSkippedOnTheNextUpdate) {
    const ew::Vec2 screen{1280, 720};
    ew::AdRect skip = LocalAdService::SkipButtonRect(screen);
    // The middle of the button, worked out from the same rectangle that the service tests presses
    // against.
    const ew::Vec2 onSkip{skip.x + skip.w / 2, skip.y + skip.h / 2};
    struct Case {
        const char* name;
        std::function<void(LocalAdService&)> skip;
    };
    const Case cases[] = {
        {"Skip", [](LocalAdService& a) { a.Skip(); }},
        {"a press on the skip button",
         [&](LocalAdService& a) { EXPECT_TRUE(a.PointerDown(onSkip, screen)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Service s;
        s.Ready();
        s.ads.Show(kInter);
        // Half a second into the ad; its Start line is taken out so that only the effect of the
        // skip is left to see.
        s.Steps(2);
        s.rec.Take();
        c.skip(s.ads);
        EXPECT_TRUE(s.rec.events.empty());
        s.Steps(1);
        EXPECT_EQ(s.rec.Take(), (Lines{"Finish Interstitial_Android Skipped"}));
        // Two more seconds would have been enough for the full ad to end, so a second finish would
        // show up here. The reload needs only 4 of these 8 steps.
        s.Steps(kAdSteps);
        EXPECT_EQ(s.rec.Take(), (Lines{"Ready Interstitial_Android"})) << "skipped once, finished never";
    }
}

// PointerDown returns whether the ad took the press. While an ad is up it takes presses outside
// the skip button as well, and the ad still runs to Finished.
TEST(LocalAdService, APressElsewhereBelongsToTheAdButDoesNotSkipIt) {
    Service s;
    s.Ready();
    const ew::Vec2 screen{1280, 720};
    EXPECT_FALSE(s.ads.PointerDown({640, 360}, screen)) << "no ad up: the press is the game's";
    s.ads.Show(kInter);
    EXPECT_TRUE(s.ads.PointerDown({640, 360}, screen));
    s.Steps(kAdSteps);
    EXPECT_EQ(s.rec.Take(), (Lines{"Start Interstitial_Android", "Finish Interstitial_Android Finished"}));
}

// A refused show still sends a finish, so a caller waiting for the end of its ad is not left
// hanging. The next update brings exactly two lines, an error and then Failed, with no Start.
TEST(LocalAdService, AShowThatCannotHappenReportsAnErrorAndFailsWithoutStarting) {
    struct Case {
        const char* name;
        ew::LocalAdOptions options;
        std::function<void(Service&)> setUp;
        const char* placement;
    };
    // Both use the same times, so the off flag is the only difference.
    const ew::LocalAdOptions on{false, 1.0f, 2.0f}, off{true, 1.0f, 2.0f};
    const Case cases[] = {
        {"off", off, [](Service& s) { s.Ready(); }, kReward},
        {"not initialised", on, [](Service&) {}, kReward},
        {"not loaded yet", on, [](Service& s) { s.ads.Initialize("3719245", false, false); }, kReward},
        {"a banner placement", on, [](Service& s) { s.Ready(); }, kBanner},
        {"an unknown placement", on, [](Service& s) { s.Ready(); }, "Video"},
        {"another ad on screen", on,
         [](Service& s) {
             // The interstitial has run 1 of its 8 steps, so it cannot end during the single step
             // below and add a line of its own.
             s.Ready();
             s.ads.Show(kInter);
             s.Steps(1);
             s.rec.Take();
         },
         kReward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Service s(c.options);
        c.setUp(s);
        s.ads.Show(c.placement);
        EXPECT_TRUE(s.rec.events.empty());
        s.Steps(1);
        Lines lines = s.rec.Take();
        ASSERT_EQ(lines.size(), 2u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the wording of the message is left open.
        EXPECT_EQ(lines[0].rfind("Error ", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1], std::string("Finish ") + c.placement + " Failed");
    }
}

TEST(LocalAdService, OffModeIsNeverReady) {
    Service s({true, 1.0f, 2.0f});
    s.ads.Initialize("3719245", false, false);
    // 400 steps are 100 s, a hundred times the load time.
    s.Steps(400);
    for (const char* p : {kInter, kReward, kBanner}) EXPECT_FALSE(s.ads.IsReady(p)) << p;
    s.ads.ShowBanner(kBanner);
    EXPECT_FALSE(s.ads.BannerVisible());
    EXPECT_TRUE(s.rec.Take().empty());
}

TEST(LocalAdService, AGameIdentifierThatIsNotDecimalIsAnErrorAndNothingLoads) {
    Service s;
    s.ads.Initialize("", false, false);
    // A whole load time passes, so the single error line shows that no placement was loaded.
    s.Steps(kLoadSteps);
    EXPECT_EQ(s.rec.Take(), (Lines{"Error Invalid game identifier \"\""}));
    EXPECT_FALSE(s.ads.IsReady(kReward));
}

TEST(LocalAdService, TheBannerShowsAtTheBottomCentreAndIsKeptWhenHidden) {
    Service s;
    s.ads.Initialize("3719245", false, false);
    s.ads.ShowBanner(kBanner);
    EXPECT_FALSE(s.ads.BannerVisible()) << "not loaded yet";
    s.Steps(kLoadSteps);
    s.rec.Take();
    s.ads.SetBannerPosition(ew::BannerPosition::BottomCenter);
    s.ads.ShowBanner(kBanner);
    EXPECT_TRUE(s.ads.BannerVisible());
    // Centred, x = (1280 - 320) / 2 = 480; resting on the bottom edge, y = 720 - 50 = 670.
    ew::AdRect r = s.ads.BannerRect({1280, 720});
    EXPECT_FLOAT_EQ(r.x, 480);
    EXPECT_FLOAT_EQ(r.y, 670);
    EXPECT_FLOAT_EQ(r.w, 320);
    EXPECT_FLOAT_EQ(r.h, 50);

    s.ads.HideBanner(false);
    EXPECT_FALSE(s.ads.BannerVisible());
    EXPECT_TRUE(s.ads.IsReady(kBanner)) << "hidden, not destroyed";
    s.ads.ShowBanner(kBanner);
    EXPECT_TRUE(s.ads.BannerVisible());
    // With true the loaded banner is given up, so it needs a full load time before it reports
    // ready again.
    s.ads.HideBanner(true);
    EXPECT_FALSE(s.ads.IsReady(kBanner)) << "destroyed: it loads again";
    s.Steps(kLoadSteps);
    EXPECT_EQ(s.rec.Take(), (Lines{"Ready Banner_Android"}));
}

TEST(LocalAdService, TheBannerKeepsClearOfWhatThePlayerCanPress) {
    // At 1280 x 720 the banner would be 320 x 50 at (480, 670); 7.2 px is the margin kept from a
    // button.
    using ew::BannerPosition;
    struct Case {
        const char* name;
        BannerPosition position;
        std::vector<ew::AdRect> keepClear;
        ew::AdRect expected;
    };
    // In the shrunk case the button ends at 680, so the banner may start at 680 + 7.2 = 687.2.
    // That leaves 32.8 px of height; the width keeps the 320:50 shape, 32.8 x 6.4 = 209.92, and x
    // = (1280 - 209.92) / 2 = 535.04. At the top the button starts at 40, which again leaves 40 -
    // 7.2 = 32.8. A button ending at 470 stays clear of the columns, as 470 + 7.2 is below 480.
    // One ending at 720 leaves no height, so the result is empty.
    const Case cases[] = {
        {"nothing to keep clear", BannerPosition::BottomCenter, {}, {480, 670, 320, 50}},
        {"buttons above it", BannerPosition::BottomCenter, {{200, 500, 900, 90}}, {480, 670, 320, 50}},
        {"a button beside its columns",
         BannerPosition::BottomCenter,
         {{0, 600, 470, 120}},
         {480, 670, 320, 50}},
        {"a button reaching into it: shrunk below",
         BannerPosition::BottomCenter,
         {{300, 600, 200, 80}},
         {535.04f, 687.2f, 209.92f, 32.8f}},
        {"a button at the very bottom: none", BannerPosition::BottomCenter, {{600, 700, 50, 20}}, {}},
        {"at the top, a button below its band",
         BannerPosition::TopCenter,
         {{500, 40, 100, 40}},
         {535.04f, 0, 209.92f, 32.8f}},
    };
    for (const Case& c : cases) {
        // Nothing is initialised or loaded, because the rectangle depends only on the position,
        // the screen size and the buttons.
        Service s;
        s.ads.SetBannerPosition(c.position);
        ew::AdRect r = s.ads.BannerRect({1280, 720}, c.keepClear);
        EXPECT_NEAR(r.x, c.expected.x, 0.01f) << c.name;
        EXPECT_NEAR(r.y, c.expected.y, 0.01f) << c.name;
        EXPECT_NEAR(r.w, c.expected.w, 0.01f) << c.name;
        EXPECT_NEAR(r.h, c.expected.h, 0.01f) << c.name;
        for (const ew::AdRect& k : c.keepClear) EXPECT_FALSE(r.Overlaps(k)) << c.name;
    }
}

TEST(LocalAdService, KeepsTheHouseCreativeItIsGiven) {
    Service s;
    EXPECT_TRUE(s.ads.House().title.empty()) << "no creative: the generic house ad";
    // Sets the creative through the base interface, as code that knows only AdService would, and
    // reads it back from the local service.
    ew::AdService& service = s.ads;
    // Fields not named here, such as the panel colour, keep their defaults.
    service.SetHouseBanner({.sprite = "art/weapons/rifle.png", .title = "Rifle", .price = "900 COIN"});
    EXPECT_EQ(s.ads.House().sprite, "art/weapons/rifle.png");
    EXPECT_EQ(s.ads.House().title, "Rifle");
    EXPECT_EQ(s.ads.House().price, "900 COIN");
}

TEST(LocalAdService, AWithdrawnListenerHearsNothingMoreEvenOfQueuedEvents) {
    Service s;
    Recorder second;
    s.ads.AddListener(&second);
    s.ads.AddListener(&second); // one registration
    // The first listener withdraws the second while the first event is being delivered.
    s.rec.onEvent = [&] { s.ads.RemoveListener(&second); };
    // All three placements become ready in one update, so the hook runs three times: the first run
    // withdraws the second listener, and the others ask to remove one already gone.
    s.ads.Initialize("3719245", false, false);
    s.Steps(kLoadSteps);
    EXPECT_EQ(s.rec.Take().size(), 3u);
    // The recorder registered first, so the second listener is removed before its turn for the
    // very first event.
    EXPECT_TRUE(second.events.empty());
    // One removal was enough although the listener was added twice, so the repeated add did not
    // count.
    EXPECT_EQ(s.ads.ListenerCount(), 1u);
}

// With timeScale at 0 the game's clock stands still, yet the load goes on: 19 frames of 0.05 s
// make 0.95 s, just short, and the 20th completes the second.
TEST(LocalAdService, RunsInRealTimeWhileTheGameIsPaused) {
    test::TestWorld w(R"({"version": 1, "objects": []})");
    auto owned = std::make_unique<LocalAdService>(ew::LocalAdOptions{false, 1.0f, 2.0f});
    // The world owns the service from SetAds on; this pointer is only for looking at it.
    LocalAdService* ads = owned.get();
    w.W().SetAds(std::move(owned));
    ads->Initialize("3719245", false, false);
    w.W().time.timeScale = 0;
    w.Frames(19, 0.05f); // frames shorter than the world's longest
    EXPECT_FALSE(ads->IsReady(kReward));
    w.Frame(0.05f);
    EXPECT_TRUE(ads->IsReady(kReward));
}

TEST(LocalAdService, CommandLineModes) {
    EXPECT_NE(dynamic_cast<LocalAdService*>(ew::MakeAdService("local").get()), nullptr);
    auto off = ew::MakeAdService("off");
    ASSERT_NE(off, nullptr);
    EXPECT_TRUE(static_cast<LocalAdService&>(*off).Options().off);
    // A name that is not a known mode gives null rather than a default service.
    EXPECT_EQ(ew::MakeAdService("unity"), nullptr);
}

// ---------------------------------------------------------------- the overlay

bool Is(ew::Rgba8 p, ew::AdRgb c) { return p.r == c.r && p.g == c.g && p.b == c.b; }

TEST(AdOverlay, DrawsTheBannerAndTheFullScreenAdWithItsProgressAndSkipButton) {
    constexpr int kW = 640, kH = 360;
    const ew::Vec2 size{kW, kH};
    ew::OffscreenTarget target(kW, kH);
    ASSERT_TRUE(target.Ok());
    // Fills the target with magenta, so a pixel that still has this colour was not drawn on. It
    // runs before each drawing to keep the last picture from showing through.
    auto clear = [&] {
        SDL_SetRenderDrawColor(target.Renderer(), 255, 0, 255, 255);
        SDL_RenderClear(target.Renderer());
    };
    auto at = [&](float x, float y) { return target.Pixel(static_cast<int>(x), static_cast<int>(y)); };

    Service s;
    s.Ready();
    clear();
    // Passes the service as a base pointer, while the later calls pass it as an object, so both
    // forms are used.
    ew::DrawAdOverlay(target.Renderer(), static_cast<const ew::AdService*>(&s.ads), size);
    EXPECT_TRUE(Is(at(320, 350), {255, 0, 255})) << "nothing up, nothing drawn";

    s.ads.SetBannerPosition(ew::BannerPosition::BottomCenter);
    s.ads.ShowBanner(kBanner);
    clear();
    ew::DrawAdOverlay(target.Renderer(), s.ads, size);
    ew::AdRect banner = s.ads.BannerRect(size);
    EXPECT_TRUE(
        Is(at(banner.x + banner.w / 2, banner.y + banner.h / 2), ew::ToAdRgb(ew::HouseBanner{}.panel)));
    EXPECT_TRUE(Is(at(banner.x, banner.y), ew::ToAdRgb(ew::HouseBanner{}.edge)));
    // Two pixels left of the banner the clear colour must remain.
    EXPECT_TRUE(Is(at(banner.x - 2, banner.y + 2), {255, 0, 255})) << "only the banner's rectangle";

    s.ads.Show(kReward);
    // 4 of 8 steps put the progress at one half, so the track is filled at 45% of its width and
    // still background at 55%.
    s.Steps(kAdSteps / 2); // half way
    clear();
    ew::DrawAdOverlay(target.Renderer(), s.ads, size);
    ew::AdRect track = ew::AdProgressTrack(size);
    float y = track.y + track.h / 2;
    EXPECT_TRUE(Is(at(track.x + track.w * 0.45f, y), ew::adlook::kProgressFill));
    EXPECT_TRUE(Is(at(track.x + track.w * 0.55f, y), ew::adlook::kProgressBack));
    ew::AdRect skip = LocalAdService::SkipButtonRect(size);
    EXPECT_TRUE(Is(at(skip.x + skip.w * 0.9f, skip.y + skip.h / 2), ew::adlook::kSkipButton));
    EXPECT_TRUE(Is(at(kW * 0.25f, kH * 0.25f), ew::adlook::kRewardedCard));
    // The banner is still switched on, but the ad is drawn over it, so a point inside it shows the
    // backdrop.
    EXPECT_TRUE(Is(at(banner.x + banner.w / 2, banner.y + banner.h - 2), ew::adlook::kBackdrop))
        << "the ad covers the banner";
}

TEST(AdOverlay, TheRendererDrawsItOverEveryFrame) {
    test::TestWorld w(R"({"version": 1, "objects": []})");
    auto owned = std::make_unique<LocalAdService>(ew::LocalAdOptions{false, 1.0f, 2.0f});
    LocalAdService* ads = owned.get();
    w.W().SetAds(std::move(owned));
    ads->Initialize("3719245", false, false);
    // 20 frames of 0.05 s complete the 1 s load; Show would be refused before that.
    w.Frames(20, 0.05f);
    ads->Show(kInter);
    w.Frame(0.05f);
    // Same size as the world's screen, so rectangles computed for that screen can be used directly
    // as pixel positions.
    ew::OffscreenTarget target(static_cast<int>(w.W().screenSize.x), static_cast<int>(w.W().screenSize.y));
    ASSERT_TRUE(target.Ok());
    ew::Renderer renderer(w.W(), target.Renderer());
    renderer.Draw();
    ew::AdRect skip = LocalAdService::SkipButtonRect(w.W().screenSize);
    EXPECT_TRUE(
        Is(target.Pixel(static_cast<int>(skip.x + skip.w * 0.9f), static_cast<int>(skip.y + skip.h / 2)),
           ew::adlook::kSkipButton));
    EXPECT_TRUE(Is(target.Pixel(5, 5), ew::adlook::kBackdrop));
}

// The result tells the caller whether to keep the event from the game. With no ad up even a press
// where the skip button would be goes through; with one up, presses are taken but releases pass,
// so the game can still end a press that began before the ad.
TEST(AdOverlay, TakesThePressesOfTheWindowWhileAnAdIsUp) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("ads", 0, 0, 1280, 720, 0);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    Service s;
    s.Ready();
    // Builds the event by hand instead of posting it, so the outcome does not depend on SDL's
    // event queue.
    auto press = [&](Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = 0;
        e.button.x = static_cast<int>(x);
        e.button.y = static_cast<int>(y);
        return ew::AdOverlayTakesEvent(&s.ads, e, window);
    };
    // The size must match the window created above, or the press would miss the button.
    ew::AdRect skip = LocalAdService::SkipButtonRect({1280, 720});
    float sx = skip.x + skip.w / 2, sy = skip.y + skip.h / 2;
    EXPECT_FALSE(press(SDL_MOUSEBUTTONDOWN, sx, sy)) << "no ad up: the game's press";
    s.ads.Show(kReward);
    s.Steps(1);
    s.rec.Take();
    EXPECT_TRUE(press(SDL_MOUSEBUTTONDOWN, 640, 360));
    EXPECT_FALSE(press(SDL_MOUSEBUTTONUP, 640, 360)) << "releases always reach the game";
    EXPECT_EQ(s.ads.Showing(), kReward);
    EXPECT_TRUE(press(SDL_MOUSEBUTTONDOWN, sx, sy));
    // The press only asks for the skip; the finish is reported by this update.
    s.Steps(1);
    EXPECT_EQ(s.rec.Take(), (Lines{"Finish Rewarded_Android Skipped"}));
    SDL_DestroyWindow(window);
    // Pairs with SDL_InitSubSystem above; SDL counts the initialisations, so other users of video
    // keep theirs.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

} // namespace
