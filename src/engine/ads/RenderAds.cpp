/*
 * Draws the local ad service's banner and full-screen ad on top of the frame, and turns presses
 * into its pointer events. DrawAdOverlay saves the renderer's draw state, paints, and puts the
 * state back; AdOverlayTakesEvent is the input side and claims presses while a full-screen ad
 * shows. Both lay the ad out from a size in output pixels, so the caller should draw with the size
 * the renderer reports. With any other kind of service, nothing is drawn and no event is taken.
 */
#include "engine/ads/RenderAds.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace ew {

namespace {

// Leaves the renderer's draw colour changed: DrawAdOverlay restores it, but a direct caller of
// DrawBannerPanel has to do so itself.
void Fill(SDL_Renderer* r, AdRgb c, SDL_FRect rect) {
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
    SDL_RenderFillRectF(r, &rect);
}

SDL_FRect ToSdl(AdRect a) { return {a.x, a.y, a.w, a.h}; }

// The colour travels with the vertices, so the draw colour last set by Fill plays no part.
void Triangle(SDL_Renderer* r, AdRgb c, SDL_FPoint a, SDL_FPoint b, SDL_FPoint d) {
    SDL_Color col{c.r, c.g, c.b, 255};
    SDL_Vertex v[3] = {{a, col, {0, 0}}, {b, col, {0, 0}}, {d, col, {0, 0}}};
    SDL_RenderGeometry(r, nullptr, v, 3, nullptr, 0);
}

void DrawBanner(SDL_Renderer* r, const LocalAdService& ads, Vec2 size) {
    AdRect b = ads.BannerRect(size);
    DrawBannerPanel(r, ads.House(), b);
}

void DrawFullScreen(SDL_Renderer* r, const LocalAdService& ads, Vec2 size) {
    Fill(r, adlook::kBackdrop, {0, 0, size.x, size.y});

    bool rewarded = ads.Showing() == LocalAdService::kRewarded;
    SDL_FRect card{size.x * 0.2f, size.y * 0.2f, size.x * 0.6f, size.y * 0.55f};
    Fill(r, rewarded ? adlook::kRewardedCard : adlook::kInterstitialCard, card);
    // The emblem scales with the card's shorter side: a 1000x500 screen gives a 600x275 card and e
    // = 68.75.
    float cx = card.x + card.w / 2, cy = card.y + card.h / 2, e = std::min(card.w, card.h) * 0.25f;
    if (rewarded) {
        // A coin seen edge-on: a diamond.
        Triangle(r, adlook::kEmblem, {cx, cy - e}, {cx + e * 0.8f, cy}, {cx - e * 0.8f, cy});
        Triangle(r, adlook::kEmblem, {cx, cy + e}, {cx - e * 0.8f, cy}, {cx + e * 0.8f, cy});
    } else {
        // A play mark.
        Triangle(r, adlook::kEmblem, {cx - e * 0.6f, cy - e}, {cx + e, cy}, {cx - e * 0.6f, cy + e});
    }

    AdRect track = AdProgressTrack(size);
    Fill(r, adlook::kProgressBack, ToSdl(track));
    // Progress is used as a fraction of the track's width, so 0.5 fills its left half.
    Fill(r, adlook::kProgressFill, {track.x, track.y, track.w * ads.Progress(), track.h});

    AdRect skip = LocalAdService::SkipButtonRect(size);
    Fill(r, adlook::kSkipButton, ToSdl(skip));
    // "Skip forward": a triangle against a bar.
    float gx = skip.x + skip.w * 0.47f, gy = skip.y + skip.h * 0.5f, gh = skip.h * 0.28f;
    Triangle(r, adlook::kSkipGlyph, {gx - gh, gy - gh}, {gx + gh * 0.6f, gy}, {gx - gh, gy + gh});
    Fill(r, adlook::kSkipGlyph, {gx + gh * 0.7f, gy - gh, std::max(2.0f, gh * 0.35f), gh * 2});
}

} // namespace

AdRgb ToAdRgb(const Color& c) { return {ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b)}; }

// The edge is a full rectangle with the panel painted over it, inset by 5% of the height: 5 pixels
// for a banner 100 high, and at least 1 so the edge does not vanish.
void DrawBannerPanel(SDL_Renderer* r, const HouseBanner& house, AdRect b) {
    if (b.Empty()) return;
    Fill(r, ToAdRgb(house.edge), ToSdl(b));
    float e = std::max(1.0f, std::round(b.h * 0.05f));
    Fill(r, ToAdRgb(house.panel), {b.x + e, b.y + e, b.w - 2 * e, b.h - 2 * e});
}

// The track hangs from a fixed bottom line at 94% of the height: for a height of 1000 it is 15
// thick and starts at y = 925.
AdRect AdProgressTrack(Vec2 size) {
    float h = std::max(4.0f, std::round(size.y * 0.015f));
    return {size.x * 0.05f, size.y * 0.94f - h, size.x * 0.9f, h};
}

void DrawAdOverlay(SDL_Renderer* renderer, const LocalAdService& ads, Vec2 screenSize, bool withBanner) {
    // Returning before the state is read leaves the renderer untouched on frames without an ad.
    if (!renderer || (!ads.BannerVisible() && ads.Showing().empty())) return;
    Uint8 r, g, b, a;
    SDL_BlendMode mode;
    SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
    SDL_GetRenderDrawBlendMode(renderer, &mode);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    // The banner goes first, so a full-screen ad covers it. `withBanner` has no effect on the
    // full-screen ad.
    if (withBanner && ads.BannerVisible()) DrawBanner(renderer, ads, screenSize);
    if (!ads.Showing().empty()) DrawFullScreen(renderer, ads, screenSize);
    SDL_SetRenderDrawBlendMode(renderer, mode);
    SDL_SetRenderDrawColor(renderer, r, g, b, a);
}

// The cast of a null pointer is null, so a missing service is handled like one of another type.
void DrawAdOverlay(SDL_Renderer* renderer, const AdService* ads, Vec2 screenSize, bool withBanner) {
    if (const auto* local = dynamic_cast<const LocalAdService*>(ads))
        DrawAdOverlay(renderer, *local, screenSize, withBanner);
}

// True means the press is used up and the game should not see it, even if it was a right click
// that does nothing here. Releases and moves are not claimed.
bool AdOverlayTakesEvent(AdService* ads, const SDL_Event& e, SDL_Window* window) {
    auto* local = dynamic_cast<LocalAdService*>(ads);
    if (!local || local->Showing().empty() || !window) return false;
    if (e.type != SDL_MOUSEBUTTONDOWN && e.type != SDL_FINGERDOWN) return false;
    // Window coordinates are points; the overlay is laid out in drawable pixels (2x on high-DPI).
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    // Both sizes are divisors below, so they must not be zero.
    ww = std::max(1, ww);
    wh = std::max(1, wh);
    int dw = ww, dh = wh;
    // Without a renderer the window's own size stands, and the mouse scale is 1.
    if (SDL_Renderer* r = SDL_GetRenderer(window)) SDL_GetRendererOutputSize(r, &dw, &dh);
    Vec2 size{static_cast<float>(dw), static_cast<float>(dh)};
    // Touch positions come as fractions of the window and need just the output size. Mouse
    // positions are in points: x = 100 in a window 800 points wide with 1600 pixels becomes 200.
    if (e.type == SDL_FINGERDOWN) {
        local->PointerDown({e.tfinger.x * size.x, e.tfinger.y * size.y}, size);
    } else if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
        // A mouse press made up from a touch is taken without acting: its touch event decided.
        local->PointerDown({static_cast<float>(e.button.x) * size.x / static_cast<float>(ww),
                            static_cast<float>(e.button.y) * size.y / static_cast<float>(wh)},
                           size);
    }
    return true;
}

} // namespace ew
