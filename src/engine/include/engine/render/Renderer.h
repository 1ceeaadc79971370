#pragma once
// Drawing a world's current scene through SDL_Renderer: the sprites seen by the main camera, then
// every UI canvas on top. Used by the window, by headless screenshots and by the tests, which draw
// into an offscreen surface with SDL's software renderer.
//
// World view: the main camera's orthographicSize is half the view's height in world units; the
// width follows the screen's aspect, so a wider window sees more of the arena. Sprites draw in
// sorting order, then in hierarchy order (a parent before its children, children in order).
// UI: canvases draw by sortingOrder; each canvas keeps its reference resolution's layout, scaled to
// fit the screen and centred (letterboxed) as Canvas::ScaleFactor/ScreenOffset say.
//
// A frame: find the sprites, sort them, then place each on the screen and draw it, in order. On SDL's
// software renderer each sprite is a baked copy drawn unscaled, and the world's copies are blended into one
// picture in memory by the software backend (SoftwareCompositor.h, beside the sources), bit for bit as SDL
// would, and copied out in one call; the UI draws through SDL on top.

#include "engine/ads/AdsLocal.h"
#include "engine/core/AssetTypes.h"
#include "engine/core/Math.h"
#include "engine/render/RenderInterpolation.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_FRect;
struct SDL_FPoint;
typedef struct _TTF_Font TTF_Font;

namespace ew {

class World;
class GameObject;
class Canvas;
class Text;
class Image;
class SpriteRenderer;
struct Sprite;
class SoftwareCompositor;
struct PictureCopy;

struct RendererOptions {
    /// The labels' font family, found on the system through fontconfig (Fonts.h)...
    std::string fontFamily = "DejaVu Sans";
    /// ...unless these name the files of its regular and bold faces.
    std::string fontPath;
    std::string boldFontPath;
    /// Draw physics-moved objects between their last two physics poses (see RenderInterpolation).
    bool interpolate = true;
    /// Smooth (linear) texture scaling; off gives hard pixels (the tests read exact colours).
    bool smoothScaling = true;
    /// On a software renderer, keep each sprite scaled, tinted, flipped and turned (to the nearest
    /// degree) as it was last drawn, so a frame is plain blits: SDL's software scaling, colour
    /// modulation and rotation cost several times an unscaled blend. GPU renderers ignore this.
    bool bakeOnSoftware = true;
    /// On a software renderer that bakes, blend the world's sprites into one picture in memory and
    /// copy that out in one call, instead of one SDL blit each: SDL's loop spends as long on a
    /// transparent pixel as on a visible one. The arithmetic is SDL's own, checked against SDL on
    /// the first frame; where it differs (another SDL, another output format) SDL draws as before.
    bool composeOnSoftware = true;
};

/// Counters of the work done, for tests and the benchmark.
struct RenderStats {
    uint64_t frames = 0;
    uint64_t textRasterisations = 0; ///< labels turned into textures since the renderer was made
    uint64_t textureLoads = 0;       ///< sprite images read from the content folder
    uint64_t variantsBaked = 0;      ///< scaled/tinted/turned copies made (software renderer)
    uint64_t framesComposed = 0;     ///< frames whose world was blended in memory (composeOnSoftware)
    int spritesDrawn = 0;            ///< in the last frame (after culling)
    int labelsDrawn = 0;             ///< in the last frame
    /// Where the last frame drew the local service's banner, in screen pixels; empty when it drew
    /// none. The words it wrote there, its title then its price.
    AdRect banner;
    std::vector<std::string> bannerWords;
};

/// Draws one world into one SDL_Renderer (not owned). While it interpolates, it keeps the world's
/// pose record (World::KeepPoses) and draws moving objects between the recorded poses. Textures it
/// makes belong to it and go with it, so a world can outlive its renderer.
class Renderer {
public:
    Renderer(World& world, SDL_Renderer* target, RendererOptions options = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Clears and draws the current scene at the world's screenSize (keep it equal to the output
    /// size in pixels). Does not present.
    void Draw();

    const RenderStats& Stats() const { return stats_; }
    /// True when both fonts opened. Without them labels are skipped, with one error logged that names
    /// the font looked for: the window and screenshots refuse to start instead.
    bool FontsReady();

private:
    struct SpriteTexture;
    struct Label {
        uint64_t object = 0; ///< packed id of the label's object (a reused address is a new label)
        uint32_t version = 0;
        uint32_t language = 0; ///< the language generation it was drawn in
        std::string text;      ///< the label's text (English)
        std::string shown;     ///< what was drawn: the text in the player's language
        int pixelSize = 0;
        bool bold = false;
        SDL_Texture* texture = nullptr;
        uint64_t sourceId = 0;
        int width = 0, height = 0;
        uint64_t lastFrame = 0;
    };
    struct ScreenRect {
        float x, y, w, h;
    };
    /// A picture to draw and the id its baked copies are filed under (0: never baked), with its
    /// size in pixels and, where it can be blended in memory, the number its pixels are kept by.
    struct Source {
        SDL_Texture* texture = nullptr;
        uint64_t id = 0;
        int width = 0, height = 0;
        int image = -1;
    };
    struct VariantKey {
        int width, height, angle, flip;
        uint32_t rgba;
        friend bool operator==(const VariantKey&, const VariantKey&) = default;
    };
    struct VariantHash {
        size_t operator()(const VariantKey& k) const;
    };
    struct Variant {
        SDL_Texture* texture = nullptr;
        int size = 0; ///< side of a turned variant (square about the pivot)
        uint64_t lastFrame = 0;
        int image = -1; ///< its pixels as the compositor keeps them (read back once, to compose)
    };
    /// A sprite found in the scene, with its object and sorting order read while at hand.
    struct Gathered {
        const SpriteRenderer* sr;
        const GameObject* obj;
        int order;
    };
    /// A sprite placed on the screen.
    struct Placed {
        const Sprite* sprite = nullptr; ///< null: nothing to draw (no picture, invisible, off screen)
        Color color;
        float x = 0, y = 0, w = 0, h = 0; ///< where the unturned picture goes
        float cx = 0, cy = 0;             ///< the pivot, from (x, y)
        float angle = 0;
        int flip = 0;
    };

    void Gather(const Scene& scene);
    void DrawWorld();
    void SortSprites();
    void ClearTarget();
    /// Draws a world sprite's picture unscaled: noted for composing, or straight through SDL.
    void Copy(const PictureCopy& copy);
    /// Gives up composing this frame: clears the target and draws the copies noted so far through SDL.
    void LeaveComposing();
    /// The number the compositor keeps the variant's pixels by, read back the first time asked for.
    int ImageOf(Variant& v);
    void DestroyVariant(const Variant& v);
    Source White() const;
    Placed Place(const SpriteRenderer& sr, Vec2 cam, float pixelsPerUnit, float alpha);
    void DrawPlaced(const Placed& p);
    void DrawCanvas(const Canvas& canvas);
    /// `alpha`: the product of the CanvasGroups above `obj`.
    void DrawUiTree(const GameObject& obj, const Canvas& canvas, float alpha);
    void DrawImage(const Image& image, ScreenRect r, float darken, float alpha);
    /// The outline around the focused button (UiSystem::Focused) at `r`.
    void DrawFocus(ScreenRect r, float scale);
    void DrawText(const Text& text, ScreenRect r, float scale, float alpha);
    /// Draws `src` into `dst` with colour `c` (rgb times `shade`), turned `angle` degrees
    /// counter-clockwise about `centre` (relative to dst) and flipped by `flip`.
    void Blit(Source src, SDL_FRect dst, const Color& c, float shade, float angle, SDL_FPoint centre,
              int flip);
    Variant* Baked(Source src, const VariantKey& key, SDL_FRect dst, SDL_FPoint centre);
    void DropVariants(uint64_t sourceId);
    void TrimVariants();
    Source SpriteTextureFor(const Sprite& sprite);
    TTF_Font* Font(bool bold, int pixelSize);
    void SweepLabels();
    /// The local service's banner: its house creative (picture, name, price) on a panel placed
    /// clear of every button drawn this frame.
    void DrawHouseBanner(const LocalAdService& ads);
    /// Writes `text` (one line) at `pixelSize` inside `box`, left-aligned and centred vertically,
    /// narrowed to fit when too long.
    void DrawBannerWords(const std::string& text, int pixelSize, bool bold, const Color& c, SDL_FRect box);

    World& world_;
    RenderInterpolation& poses_; // the world's
    SDL_Renderer* sdl_;
    RendererOptions options_;
    uint64_t serial_;
    RenderStats stats_;
    SDL_Texture* white_ = nullptr;
    int whiteImage_ = -1;
    std::vector<std::shared_ptr<SpriteTexture>> textures_;
    std::map<std::pair<bool, int>, TTF_Font*> fonts_;
    std::unordered_map<const Text*, Label> labels_;
    std::unordered_map<uint64_t, std::unordered_map<VariantKey, Variant, VariantHash>> variants_;
    size_t variantCount_ = 0;
    uint64_t nextSourceId_ = 2; // 1 is the white pixel
    bool bake_ = false;
    bool fontError_ = false;
    bool ttfInit_ = false;
    const void* lastScene_ = nullptr;
    // Composing the world in memory: on a software renderer that bakes, unless the options say not.
    std::unique_ptr<SoftwareCompositor> composer_;
    bool composing_ = false; ///< inside DrawWorld, with every copy so far noted by the compositor
    uint8_t clear_[3] = {0, 0, 0};
    // Scratch lists kept between frames so a frame allocates nothing.
    std::vector<Gathered> sprites_;
    std::vector<Gathered> sorted_;
    std::vector<int> orders_, orderStart_;
    std::vector<uint16_t> orderOf_;
    std::vector<const Canvas*> canvases_;
    std::vector<AdRect> pressable_; ///< the screen rectangles of the buttons drawn this frame
    struct Words {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
    };
    std::map<std::tuple<std::string, int, bool>, Words> bannerWords_;
    Sprite bannerPicture_; ///< the creative's sprite, loaded on first draw
};

/// One RGBA pixel in bytes.
struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(Rgba8, Rgba8) = default;
};

/// A picture in memory drawn by SDL's software renderer: no window, no display, no GPU needed.
class OffscreenTarget {
public:
    OffscreenTarget(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool Ok() const { return renderer_ != nullptr; }
    SDL_Renderer* Renderer() const { return renderer_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    /// The pixel at (x, y), top-left origin.
    Rgba8 Pixel(int x, int y) const;
    /// The picture as the bytes of a PNG file; false with `error` set when it cannot be encoded.
    bool EncodePng(std::vector<uint8_t>& png, std::string& error) const;

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int width_, height_;
};

/// Reads back what `renderer` has drawn (before presenting) as the bytes of a PNG file.
bool EncodeRendererPng(SDL_Renderer* renderer, std::vector<uint8_t>& png, std::string& error);

} // namespace ew
