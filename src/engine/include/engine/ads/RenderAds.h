#pragma once
// The look of the local advertising service: its full-screen ad (a card, a progress bar along the
// bottom and a skip button in the top-right corner) and its banner, drawn on top of a frame, and
// the window's hook that gives the ad the player's presses while it is on screen.

#include "engine/ads/AdsLocal.h"
#include "engine/core/Math.h"

#include <cstdint>

struct SDL_Renderer;
struct SDL_Window;
union SDL_Event;

namespace ew {

/// Colours of the overlay, for the drawing and for tests that read pixels back.
struct AdRgb {
    uint8_t r, g, b;
};
namespace adlook {
inline constexpr AdRgb kBackdrop{12, 14, 24};
inline constexpr AdRgb kInterstitialCard{40, 80, 150};
inline constexpr AdRgb kRewardedCard{40, 120, 70};
inline constexpr AdRgb kEmblem{242, 194, 48};
inline constexpr AdRgb kProgressBack{60, 60, 70};
inline constexpr AdRgb kProgressFill{242, 194, 48};
inline constexpr AdRgb kSkipButton{235, 235, 235};
inline constexpr AdRgb kSkipGlyph{20, 20, 20};
} // namespace adlook
/// A colour's bytes, as the overlay draws it.
AdRgb ToAdRgb(const Color& c);

/// The banner's panel at `rect`: a thin border of the creative's edge colour around its ground.
void DrawBannerPanel(SDL_Renderer* renderer, const HouseBanner& house, AdRect rect);

/// The progress bar along the bottom of the full-screen ad, in screen pixels (the whole track).
AdRect AdProgressTrack(Vec2 screenSize);

/// Draws the service's banner (when visible) and its full-screen ad (when one is on screen) over
/// whatever `renderer` holds, at `screenSize` pixels. Draws nothing when neither is up. Leaves the
/// renderer's draw colour and blend mode as it found them. The banner drawn here is the plain panel
/// of the house colours at BannerRect; the world's Renderer draws it itself, with its words and
/// picture clear of the buttons, and passes `withBanner` false.
void DrawAdOverlay(SDL_Renderer* renderer, const LocalAdService& ads, Vec2 screenSize,
                   bool withBanner = true);
/// The same for whatever service a world runs: draws only for the local one.
void DrawAdOverlay(SDL_Renderer* renderer, const AdService* ads, Vec2 screenSize, bool withBanner = true);

/// The window's pointer hook, called with every SDL event before the game sees it. While the local
/// service has a full-screen ad up, a press (mouse button or touch) belongs to the ad: a left click
/// or a touch on the skip button skips it, and the game does not see the press (returns true).
/// Releases and moves always pass to the game, so nothing held before the ad stays held.
bool AdOverlayTakesEvent(AdService* ads, const SDL_Event& e, SDL_Window* window);

} // namespace ew
