/*
 * Draws a world through SDL each frame: the scene's sprites as the main camera sees them, then the
 * canvases, then the banner and ad overlay. Draw gathers sprites and canvases from the scene tree,
 * and sprites and labels end in Blit, which on a software renderer keeps ready-made scaled, turned
 * and tinted copies (variants) instead of transforming again. World copies may first be noted for
 * a compositor; when it cannot go on, they are replayed through SDL in the same order. Textures,
 * labels, fonts and variants are cached across frames. The end of the code draws offscreen and
 * encodes pictures as PNG.
 */
#include "engine/render/Renderer.h"

#include "core/Prefetch.h"
#include "engine/ads/RenderAds.h"
#include "engine/core/AssetTypes.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Render2D.h"
#include "engine/ui/UiComponents.h"
#include "render/Fonts.h"
#include "render/SoftwareCompositor.h"
#include "ui/Ui.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace ew {

/// A sprite's texture as made by one renderer; the slot outlives the texture when its renderer goes.
struct Renderer::SpriteTexture {
    // Serial of the renderer that made the texture. Its destructor sets this back to 0, which
    // matches no renderer as serials start at 1.
    uint64_t owner = 0;
    // The key of this picture's variants in variants_.
    uint64_t id = 0;
    SDL_Texture* texture = nullptr; ///< null: the image could not be read; drawn as a plain rectangle
    int width = 0, height = 0;
    int image = -1; ///< its pixels as the compositor keeps them
};

namespace {

// A serial, unlike an address, does not come back when a renderer is destroyed and another is
// made, so an old texture slot cannot be taken for the new one's.
std::atomic<uint64_t> nextSerial{1};
constexpr size_t kMaxFonts = 48; // sizes seen across window resizes; beyond this start over
constexpr float kPressedShade = 0.7f;
constexpr float kDisabledShade = 0.55f;
constexpr size_t kMaxVariants = 4096; // about 30 MB of 40 px sprites; older ones go first
// Blit bakes variants just for sources with an id other than 0, so the white pixel needs one of
// its own.
constexpr uint64_t kWhiteId = 1;

/// A blending texture of rasterised text (which it frees), with its size; null when there is none.
SDL_Texture* TextTexture(SDL_Renderer* sdl, SDL_Surface* s, int& width, int& height) {
    // Without a surface the width and height keep the caller's values.
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(sdl, s);
    width = s->w;
    height = s->h;
    SDL_FreeSurface(s);
    if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

// The shade darkens the colour and leaves alpha alone, so a pressed or disabled look does not turn
// see-through.
void Modulate(SDL_Texture* t, const Color& c, float shade = 1) {
    SDL_SetTextureColorMod(t, ChannelByte(c.r * shade), ChannelByte(c.g * shade), ChannelByte(c.b * shade));
    SDL_SetTextureAlphaMod(t, ChannelByte(c.a));
}

// Walks depth first, a parent's components before its children's. That hierarchy order is what the
// later sorts keep among equal sorting orders. A disabled component is skipped but the children
// are still visited; an inactive child drops out with its whole subtree. The caller has to check
// that the object itself is active.
template <class Gathered>
void Collect(const GameObject& obj, std::vector<Gathered>& sprites, std::vector<const Canvas*>& canvases) {
    // Scenes are scattered in memory: ask for the components and children together rather than
    // waiting for each in turn.
    for (const auto& c : obj.Components()) __builtin_prefetch(c.get());
    for (const GameObject* child : obj.Children()) PrefetchLists(child);
    for (const auto& c : obj.Components()) {
        if (!c->Enabled()) continue;
        if (auto* sr = ComponentCast<SpriteRenderer>(c.get()))
            sprites.push_back({sr, &obj, sr->sortingOrder});
        else if (auto* cv = ComponentCast<Canvas>(c.get()))
            canvases.push_back(cv);
    }
    for (const GameObject* child : obj.Children())
        if (child->ActiveSelf()) Collect(*child, sprites, canvases);
}

/// Collect over every root, asking for what it reads ahead of the root at hand, in stages: each
/// object's lists, then the lists' memory, then the components listed.
template <class Gathered>
void CollectRoots(const std::vector<GameObject*>& roots, std::vector<Gathered>& sprites,
                  std::vector<const Canvas*>& canvases) {
    // How many roots ahead each stage runs. The distances must fall in this order, as each stage
    // reads what the one before asked for: root 12 has its lists requested at step 0, their memory
    // at step 6 and its components at step 9, then is walked at step 12.
    constexpr size_t kObjects = 12, kLists = 6, kComponents = 3;
    const size_t end = roots.size();
    for (size_t i = 0; i < end && i < kObjects; ++i) PrefetchLists(roots[i]);
    for (size_t i = 0; i < end; ++i) {
        if (i + kObjects < end) PrefetchLists(roots[i + kObjects]);
        if (i + kLists < end) {
            __builtin_prefetch(roots[i + kLists]->Components().data());
            __builtin_prefetch(roots[i + kLists]->Children().data());
        }
        if (i + kComponents < end)
            for (const auto& c : roots[i + kComponents]->Components()) __builtin_prefetch(c.get());
        if (roots[i]->ActiveInHierarchy()) Collect(*roots[i], sprites, canvases);
    }
}

} // namespace

// The SDL renderer is borrowed: it is not destroyed here, and it has to outlive this object
// because the cached textures belong to it.
Renderer::Renderer(World& world, SDL_Renderer* target, RendererOptions options)
    : world_(world), poses_(world.Poses()), sdl_(target), options_(std::move(options)),
      serial_(nextSerial++) {
    // Without SDL_ttf everything but text still draws, since Font then returns null.
    ttfInit_ = TTF_Init() == 0;
    if (!ttfInit_) log::Error(std::string("text is off: ") + TTF_GetError());
    white_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    // Baking pays where the processor does the scaling and turning, and it needs render targets to
    // draw the variants into. If the query fails, bake_ is not set here.
    if (SDL_GetRendererInfo(sdl_, &info) == 0)
        bake_ = options_.bakeOnSoftware && (info.flags & SDL_RENDERER_SOFTWARE) &&
                (info.flags & SDL_RENDERER_TARGETTEXTURE);
    // The compositor depends on baking: what it is given are plain unscaled copies of variants or
    // untouched pictures.
    if (bake_ && options_.composeOnSoftware) composer_ = std::make_unique<SoftwareCompositor>(sdl_);
    if (white_) {
        uint32_t px = 0xFFFFFFFFu;
        SDL_UpdateTexture(white_, nullptr, &px, 4);
        SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
        if (composer_) whiteImage_ = composer_->KeepPixels(&px, 1, 1, 1);
    }
    // Paired with the KeepPoses(false) in the destructor, under the same option.
    if (options_.interpolate) world_.KeepPoses(true);
}

// Runs while the SDL renderer still exists, since destroying that would take its textures along.
// Fonts are closed before TTF_Quit, which must come last for them.
Renderer::~Renderer() {
    if (options_.interpolate) world_.KeepPoses(false);
    for (auto& [id, bucket] : variants_)
        for (auto& [key, v] : bucket) SDL_DestroyTexture(v.texture);
    for (auto& [key, label] : labels_)
        if (label.texture) SDL_DestroyTexture(label.texture);
    // Sprites may still share these slots, so each is emptied rather than just released: a later
    // renderer sees a foreign owner and makes its own texture.
    for (auto& slot : textures_) {
        if (slot->texture) SDL_DestroyTexture(slot->texture);
        slot->texture = nullptr;
        slot->owner = 0;
    }
    for (auto& [key, words] : bannerWords_)
        if (words.texture) SDL_DestroyTexture(words.texture);
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    if (white_) SDL_DestroyTexture(white_);
    if (ttfInit_) TTF_Quit();
}

// The order matters: gathering fills the lists, the world goes under the canvases, and the
// canvases record the buttons that the banner's placement reads. Caches are trimmed last, when
// nothing in this frame uses them any more.
void Renderer::Draw() {
    ++stats_.frames;
    stats_.spritesDrawn = 0;
    stats_.labelsDrawn = 0;
    const Scene& scene = world_.CurrentScene();
    if (&scene != lastScene_) {
        // A new scene: its labels are new even where an address repeats.
        for (auto& [key, label] : labels_) {
            if (label.texture) SDL_DestroyTexture(label.texture);
            DropVariants(label.sourceId);
        }
        labels_.clear();
        lastScene_ = &scene;
    }

    Gather(scene);
    // Filled again by DrawUiTree during this frame, so the banner is placed against the buttons as
    // just drawn.
    pressable_.clear();
    DrawWorld();

    // Stable, so canvases of equal order keep their hierarchy order and do not swap from frame to
    // frame.
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (const Canvas* canvas : canvases_) DrawCanvas(*canvas);
    stats_.banner = {};
    stats_.bannerWords.clear();
    // Other ad services, or none at all, give null here and nothing is drawn for them.
    if (const auto* local = dynamic_cast<const LocalAdService*>(world_.Ads())) {
        if (local->BannerVisible()) DrawHouseBanner(*local);
        DrawAdOverlay(sdl_, *local, world_.screenSize, false);
    }
    if (stats_.frames % 120 == 0) SweepLabels();
    // The limit is tested once a frame, so the count can run past it while a frame is being drawn.
    if (variantCount_ > kMaxVariants) TrimVariants();
}

void Renderer::Gather(const Scene& scene) {
    sprites_.clear();
    canvases_.clear();
    const std::vector<GameObject*>& roots = scene.Roots();
    CollectRoots(roots, sprites_, canvases_);
}

// Clears the target even without a usable camera, in black when there is none. The clear colour is
// kept in clear_ because LeaveComposing may have to clear later, in the middle of the sprites.
void Renderer::DrawWorld() {
    Camera* camera = Camera::Main(world_.CurrentScene());
    Color bg = camera ? camera->background : Color{0, 0, 0, 1};
    clear_[0] = ChannelByte(bg.r);
    clear_[1] = ChannelByte(bg.g);
    clear_[2] = ChannelByte(bg.b);
    // The background goes to the compositor as opaque ARGB: the bytes 16, 32 and 48 make
    // 0xFF102030. When it takes over, SDL's own clear is left out.
    composing_ =
        camera && camera->orthographicSize > 0 && composer_ &&
        composer_->Begin(0xFF000000u | (uint32_t(clear_[0]) << 16) | (uint32_t(clear_[1]) << 8) | clear_[2]);
    if (!composing_) ClearTarget();
    if (!camera || camera->orthographicSize <= 0) return;

    // The camera and the sprites are blended with the same alpha; blending one without the other
    // would make still objects shake against a moving view.
    float alpha = world_.time.physicsAlpha;
    Vec3 camPos = options_.interpolate ? poses_.Track(camera->gameObject(), alpha).position
                                       : camera->gameObject().Position();
    // A screen 720 pixels high with a half height of 5 units gives 72 pixels per unit. The half
    // height is above zero here, as a camera of no size has returned already.
    float pixelsPerUnit = world_.screenSize.y / (2 * camera->ViewHalfHeight());

    SortSprites();
    Vec2 cam = camPos.xy();
    // The sprites' components and objects lie all over memory and are read in drawing order, not
    // in the order they were gathered: ask for them well before they are needed, in stages (the
    // component and its object first, then what the object leads to: its parent and its record
    // of past poses), so each wait overlaps the work on the sprites before.
    constexpr size_t kAhead = 16, kNear = 8;
    const size_t n = sorted_.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) {
            PrefetchWhole(sorted_[i + kAhead].sr);
            PrefetchPose(sorted_[i + kAhead].obj);
        }
        if (i + kNear < n) {
            const GameObject& near = *sorted_[i + kNear].obj;
            if (near.Parent()) PrefetchPose(near.Parent());
            if (options_.interpolate) poses_.Prefetch(near);
        }
        DrawPlaced(Place(*sorted_[i].sr, cam, pixelsPerUnit, alpha));
    }
    // If the compositor fails at the end, the noted copies are drawn through SDL instead, so the
    // frame is complete either way. Composing has to be over before the canvases, whose plain
    // rectangles go straight to SDL.
    if (composing_) {
        if (composer_->Finish())
            ++stats_.framesComposed;
        else
            LeaveComposing();
    }
    composing_ = false;
}

// A counting sort from sprites_ into sorted_. The list orders_ holds the distinct orders in
// ascending sequence and stays from frame to frame, so a scene whose orders do not change inserts
// nothing after its first frame. An order no longer in use just counts zero sprites.
void Renderer::SortSprites() {
    // By sorting order, keeping the hierarchy order within one order. A scene uses a handful of
    // orders, so count the sprites of each and place them, without a sort's scratch buffer.
    orderOf_.resize(sprites_.size());
    // One entry longer than orders_: the count for index k is kept at k + 1, so that the running
    // sum leaves the start of each group at k.
    orderStart_.assign(orders_.size() + 1, 0);
    // Neighbouring sprites often share an order, so the last index found is tried before the
    // binary search.
    size_t last = 0;
    for (size_t i = 0; i < sprites_.size(); ++i) {
        int order = sprites_[i].order;
        if (last >= orders_.size() || orders_[last] != order) {
            auto it = std::lower_bound(orders_.begin(), orders_.end(), order);
            last = static_cast<size_t>(it - orders_.begin());
            if (it == orders_.end() || *it != order) {
                // Indices are kept in 16 bits, so the table must not grow beyond what they can
                // hold.
                if (orders_.size() >= 0xFFFF) { // absurdly many orders: an ordinary stable sort
                    std::stable_sort(sprites_.begin(), sprites_.end(),
                                     [](const Gathered& a, const Gathered& b) { return a.order < b.order; });
                    sorted_.assign(sprites_.begin(), sprites_.end());
                    return;
                }
                // A new order: renumber what was counted so far.
                orders_.insert(it, order);
                // With orders 0 and 5 known, a new 3 goes in at index 1: a zero count is inserted
                // at slot 2, and the sprites already noted under index 1 (order 5) move to index
                // 2.
                orderStart_.insert(orderStart_.begin() + static_cast<ptrdiff_t>(last) + 1, 0);
                for (size_t j = 0; j < i; ++j)
                    if (orderOf_[j] >= last) ++orderOf_[j];
            }
        }
        orderOf_[i] = static_cast<uint16_t>(last);
        ++orderStart_[last + 1];
    }
    // Sprites of orders 5, 0, 5 give counts 0, 1, 2 and sums 0, 1, 3. The first goes to place 1,
    // the second to 0 and the third to 2, because each placing moves its group's start on by one;
    // this keeps equal orders in sequence.
    for (size_t k = 1; k < orderStart_.size(); ++k) orderStart_[k] += orderStart_[k - 1];
    sorted_.resize(sprites_.size());
    for (size_t i = 0; i < sprites_.size(); ++i) sorted_[orderStart_[orderOf_[i]]++] = sprites_[i];
}

void Renderer::ClearTarget() {
    SDL_SetRenderDrawColor(sdl_, clear_[0], clear_[1], clear_[2], 255);
    SDL_RenderClear(sdl_);
}

// While composing, a copy is noted and not drawn. If the compositor refuses one, those before it
// are replayed first and this one follows, so the drawing order holds.
void Renderer::Copy(const PictureCopy& c) {
    if (composing_) {
        if (composer_->Note(c)) return;
        LeaveComposing();
    }
    // A shared source texture may still carry the tint of an earlier draw, so it is set back to
    // plain. Variants hold their colour in their pixels and need no reset.
    if (c.untouched) {
        SDL_SetTextureColorMod(c.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(c.texture, 255);
    }
    SDL_Rect out{c.x, c.y, c.w, c.h};
    SDL_RenderCopy(sdl_, c.texture, nullptr, &out);
}

// Goes back to SDL in mid-frame. The flag is cleared before the replay, as Copy would otherwise
// note the same copies again; the target is cleared because that was left out when composing
// began.
void Renderer::LeaveComposing() {
    if (!composing_) return;
    composing_ = false;
    ClearTarget();
    for (const PictureCopy& c : composer_->Noted()) Copy(c);
}

// The pixels are handed to the compositor on the first composed use, so a variant that is never
// composed costs no second copy.
int Renderer::ImageOf(Variant& v) {
    if (v.image < 0 && composer_) v.image = composer_->KeepTarget(v.texture);
    return v.image;
}

// The texture and the compositor's pixels go together. Callers take the variant out of its bucket
// and lower variantCount_ themselves.
void Renderer::DestroyVariant(const Variant& v) {
    SDL_DestroyTexture(v.texture);
    if (composer_) composer_->Forget(v.image);
}

Renderer::Source Renderer::White() const { return {white_, kWhiteId, 1, 1, whiteImage_}; }

// Works out where a sprite lands on the screen without drawing. The result has a null sprite when
// there is nothing to show: no picture, no alpha, no size, or wholly off the screen. DrawPlaced
// tests for that.
Renderer::Placed Renderer::Place(const SpriteRenderer& sr, Vec2 cam, float k, float alpha) {
    Placed out;
    const Sprite* sprite = sr.sprite.get();
    if (!sprite || sr.color.a <= 0) return out;
    const GameObject& obj = sr.gameObject();
    Pose pose = options_.interpolate ? poses_.Track(obj, alpha) : Pose{obj.Position(), obj.Rotation()};
    Vec3 scale = obj.Scale();
    Vec2 size = sprite->WorldSize();
    float w = size.x * std::fabs(scale.x) * k, h = size.y * std::fabs(scale.y) * k;
    if (w <= 0 || h <= 0) return out;
    // A negative scale mirrors too, so it and the flip flag cancel each other when both are set.
    bool flipX = sr.flipX != (scale.x < 0), flipY = sr.flipY != (scale.y < 0);
    // The pivot mirrors with the picture, so a flip turns the sprite about its pivot.
    float px = flipX ? 1 - sprite->pivot.x : sprite->pivot.x;
    float py = flipY ? 1 - sprite->pivot.y : sprite->pivot.y;
    Vec2 screen = world_.screenSize;
    // The camera sits at the middle of the screen. World y points up and screen y down, hence the
    // minus.
    float sx = screen.x * 0.5f + (pose.position.x - cam.x) * k;
    float sy = screen.y * 0.5f - (pose.position.y - cam.y) * k;
    // The pivot is measured from the bottom left and the rectangle from the top left: with a pivot
    // y of 0.25 and a height of 40, the top edge lies 30 pixels above the pivot's point.
    SDL_FRect dst{sx - px * w, sy - (1 - py) * h, w, h};
    SDL_FPoint centre{px * w, (1 - py) * h};

    // Cull against the screen; a turned sprite stays inside the circle about its pivot.
    float angle = std::fmod(pose.rotation, 360.0f);
    bool turned = std::fabs(angle) > 1e-3f;
    if (turned) {
        // The radius is the distance from the pivot to the farthest corner: a 30 by 40 sprite
        // turned about its middle reaches sqrt(15 * 15 + 20 * 20) = 25 pixels whatever its angle.
        float reach = std::sqrt(std::max(centre.x, w - centre.x) * std::max(centre.x, w - centre.x) +
                                std::max(centre.y, h - centre.y) * std::max(centre.y, h - centre.y));
        if (sx + reach < 0 || sy + reach < 0 || sx - reach > screen.x || sy - reach > screen.y) return out;
    } else if (dst.x + w < 0 || dst.y + h < 0 || dst.x > screen.x || dst.y > screen.y) {
        return out;
    }
    out.sprite = sprite;
    out.color = sr.color;
    out.x = dst.x;
    out.y = dst.y;
    out.w = dst.w;
    out.h = dst.h;
    out.cx = centre.x;
    out.cy = centre.y;
    // A turn of a thousandth of a degree or less becomes exactly 0, so the sprite takes the
    // cheaper unturned path in Blit.
    out.angle = turned ? angle : 0;
    out.flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    return out;
}

// A picture that could not be loaded is replaced by the white pixel, stretched to the sprite's
// size and tinted with its colour.
void Renderer::DrawPlaced(const Placed& p) {
    if (!p.sprite) return;
    Source tex = SpriteTextureFor(*p.sprite);
    if (!tex.texture) tex = White();
    if (!tex.texture) return;
    Blit(tex, {p.x, p.y, p.w, p.h}, p.color, 1, p.angle, {p.cx, p.cy}, p.flip);
    ++stats_.spritesDrawn;
}

// Returns the sprite's texture, loading it on the first draw. The slot is hung on the sprite
// itself, so later draws find it without a search, and textures_ shares it so that the destructor
// can empty it.
Renderer::Source Renderer::SpriteTextureFor(const Sprite& sprite) {
    if (auto* mine = static_cast<const SpriteTexture*>(sprite.texture.get()); mine && mine->owner == serial_)
        return {mine->texture, mine->id, mine->width, mine->height, mine->image};
    // First draw by this renderer (another renderer's slot stays with that renderer).
    auto slot = std::make_shared<SpriteTexture>();
    slot->owner = serial_;
    slot->id = nextSourceId_++;
    // Stored before loading, so an image that fails leaves an empty slot behind: later draws get a
    // null texture at once instead of reading the file and logging again each frame.
    sprite.texture = slot;
    textures_.push_back(slot);
    std::string error;
    auto path = world_.GetContent().Resolve(sprite.assetPath, error);
    SDL_Surface* surface = path ? IMG_Load(path->string().c_str()) : nullptr;
    if (!surface) {
        log::Error("cannot draw " + sprite.assetPath + ": " + (path ? IMG_GetError() : error));
        return {};
    }
    slot->texture = SDL_CreateTextureFromSurface(sdl_, surface);
    // The size and format are asked of the texture, since SDL may choose another pixel format than
    // the surface had. The compositor gets that format along with the surface, before the surface
    // is freed.
    uint32_t format = 0;
    if (slot->texture) SDL_QueryTexture(slot->texture, &format, nullptr, &slot->width, &slot->height);
    if (slot->texture && composer_) slot->image = composer_->KeepPicture(surface, format);
    SDL_FreeSurface(surface);
    if (!slot->texture) {
        log::Error("cannot make a texture of " + sprite.assetPath + ": " + SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(slot->texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(slot->texture,
                            options_.smoothScaling ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    ++stats_.textureLoads;
    return {slot->texture, slot->id, slot->width, slot->height, slot->image};
}

// Width, height, angle and flip get bit ranges of their own: the flip needs 2 bits and the angle,
// up to 359, fits the 16 above bit 4. Overlap from huge sizes would cost speed and not
// correctness, as the map still compares whole keys.
size_t Renderer::VariantHash::operator()(const VariantKey& k) const {
    uint64_t h = (static_cast<uint64_t>(k.width) << 40) ^ (static_cast<uint64_t>(k.height) << 20) ^
                 (static_cast<uint64_t>(k.angle) << 4) ^ static_cast<uint64_t>(k.flip);
    return std::hash<uint64_t>()(h ^ (static_cast<uint64_t>(k.rgba) * 0x9E3779B97F4A7C15ull));
}

// The one path for sprites, labels and full images. With baking on, a picture at its own size and
// colour is copied as it is and others are copied from a variant; without it, or when a variant
// cannot be made, SDL scales, turns and tints directly.
void Renderer::Blit(Source src, SDL_FRect dst, const Color& c, float shade, float angle, SDL_FPoint centre,
                    int flip) {
    uint8_t r = ChannelByte(c.r * shade), g = ChannelByte(c.g * shade), b = ChannelByte(c.b * shade),
            a = ChannelByte(c.a);
    if (a == 0 || dst.w <= 0 || dst.h <= 0) return;
    if (bake_ && src.id != 0) {
        // Whole degrees from 0 to 359 keep the number of variants bounded: -30.4 becomes 330, and
        // 359.6 rounds to 360 and becomes 0.
        int qa = angle == 0 ? 0 : ((RoundToInt(angle) % 360) + 360) % 360;
        int w = RoundToInt(dst.w), h = RoundToInt(dst.h);
        int tw = src.width, th = src.height;
        if (tw <= 0 || th <= 0) SDL_QueryTexture(src.texture, nullptr, nullptr, &tw, &th);
        // The bitwise AND is 255 just when all four bytes are 255, so a single tinted or faded
        // channel asks for a variant.
        bool untouched = qa == 0 && flip == 0 && w == tw && h == th && (r & g & b & a) == 255;
        if (!untouched && w > 0 && h > 0) {
            VariantKey key{w, h, qa, flip,
                           (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | a};
            if (Variant* v = Baked(src, key, dst, centre)) {
                PictureCopy copy{v->texture, RoundToInt(dst.x), RoundToInt(dst.y), w, h};
                if (qa != 0) {
                    // A turned variant is a square centred on the pivot.
                    copy.x = RoundToInt(dst.x + centre.x) - v->size / 2;
                    copy.y = RoundToInt(dst.y + centre.y) - v->size / 2;
                    copy.w = copy.h = v->size;
                }
                if (composing_) copy.image = ImageOf(*v);
                Copy(copy);
                return;
            }
        }
        if (untouched) {
            Copy({src.texture, RoundToInt(dst.x), RoundToInt(dst.y), w, h, src.image, true});
            return;
        }
    }
    // A direct draw cannot be noted, so what was noted so far has to reach the target first or it
    // would end up on top of this.
    LeaveComposing();
    // Set on each direct draw, because the texture is shared and keeps the tint of whoever used it
    // last.
    SDL_SetTextureColorMod(src.texture, r, g, b);
    SDL_SetTextureAlphaMod(src.texture, a);
    // Screen y points down, so a counter-clockwise world turn is a clockwise SDL angle.
    if (angle != 0 || flip)
        SDL_RenderCopyExF(sdl_, src.texture, nullptr, &dst, -angle, &centre,
                          static_cast<SDL_RendererFlip>(flip));
    else
        SDL_RenderCopyF(sdl_, src.texture, nullptr, &dst);
}

// Finds a variant or bakes one by drawing the source into a texture of its own. A hit is stamped
// with the current frame, which TrimVariants reads to tell old from fresh. Null when the texture
// cannot be made.
Renderer::Variant* Renderer::Baked(Source src, const VariantKey& key, SDL_FRect dst, SDL_FPoint centre) {
    auto& bucket = variants_[src.id];
    if (auto it = bucket.find(key); it != bucket.end()) {
        it->second.lastFrame = stats_.frames;
        return &it->second;
    }
    Variant v;
    int w = key.width, h = key.height;
    SDL_FRect inner{0, 0, static_cast<float>(w), static_cast<float>(h)};
    if (key.angle != 0) {
        // The pivot is scaled from the exact size to the rounded one: 19.8 in a width of 39.6
        // becomes 20 in a width of 40.
        float cx = centre.x * w / dst.w, cy = centre.y * h / dst.h;
        float rx = std::max(cx, w - cx), ry = std::max(cy, h - cy);
        // The square holds the picture at the given angle without clipping. A 30 by 40 picture
        // turned about its middle reaches 25 pixels, so the side is 2 * 25 + 2 = 52. The side is
        // even, which lets Blit centre it on the pivot with a whole half.
        v.size = 2 * static_cast<int>(std::ceil(std::sqrt(rx * rx + ry * ry))) + 2;
        inner.x = v.size / 2.0f - cx;
        inner.y = v.size / 2.0f - cy;
        centre = {cx, cy};
        w = h = v.size;
    } else {
        centre = {w / 2.0f, h / 2.0f};
    }
    v.texture = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!v.texture) return nullptr;
    // Baking happens in the middle of a frame, so the target in use is remembered and put back
    // afterwards.
    SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
    SDL_SetRenderTarget(sdl_, v.texture);
    // A new target's contents are undefined, and the corners around a turned picture are not drawn
    // over, so they have to be cleared to transparent.
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 0);
    SDL_RenderClear(sdl_);
    // Copy (no blend) so the variant holds the tinted colour and alpha themselves.
    SDL_SetTextureBlendMode(src.texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(src.texture, key.rgba >> 24, (key.rgba >> 16) & 0xFF, (key.rgba >> 8) & 0xFF);
    SDL_SetTextureAlphaMod(src.texture, key.rgba & 0xFF);
    SDL_RenderCopyExF(sdl_, src.texture, nullptr, &inner, -static_cast<double>(key.angle), &centre,
                      static_cast<SDL_RendererFlip>(key.flip));
    // The source is also drawn directly elsewhere and has to blend again there.
    SDL_SetTextureBlendMode(src.texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderTarget(sdl_, previous);
    SDL_SetTextureBlendMode(v.texture, SDL_BLENDMODE_BLEND);
    v.lastFrame = stats_.frames;
    ++stats_.variantsBaked;
    // Counts the variants of all buckets together; whoever removes one must lower it, or the
    // trimming goes by a wrong total.
    ++variantCount_;
    return &bucket.emplace(key, std::move(v)).first->second;
}

// Called with a label's old source id when its glyphs change or it goes away. An id without
// variants is fine.
void Renderer::DropVariants(uint64_t sourceId) {
    auto it = variants_.find(sourceId);
    if (it == variants_.end()) return;
    for (auto& [key, v] : it->second) DestroyVariant(v);
    variantCount_ -= it->second.size();
    variants_.erase(it);
}

void Renderer::TrimVariants() {
    // Keep what the last second drew; if that alone is too much, start over.
    uint64_t keepFrom = stats_.frames > 60 ? stats_.frames - 60 : 0;
    // Trims to half the limit so that it does not run again on the next frame. With 1500 recent
    // variants the first pass is enough; with 3000, more than 2048 remain and the second pass
    // drops those too.
    for (int pass = 0; pass < 2 && variantCount_ > kMaxVariants / 2; ++pass) {
        for (auto& [id, bucket] : variants_) {
            std::erase_if(bucket, [&](auto& kv) {
                if (pass == 0 && kv.second.lastFrame >= keepFrom) return false;
                DestroyVariant(kv.second);
                --variantCount_;
                return true;
            });
        }
        std::erase_if(variants_, [](const auto& kv) { return kv.second.empty(); });
    }
}

void Renderer::DrawCanvas(const Canvas& canvas) { DrawUiTree(canvas.gameObject(), canvas, 1); }

// Draws an object and then its children, so children lie over their parent. Alpha is passed down
// and multiplied by each enabled group on the way: 0.5 inside 0.5 leaves 0.25.
void Renderer::DrawUiTree(const GameObject& obj, const Canvas& canvas, float alpha) {
    const RectTransform* rt = nullptr;
    const Image* image = nullptr;
    const Text* text = nullptr;
    const Button* button = nullptr;
    // All components are read before anything is drawn, so a group's alpha counts wherever it
    // stands in the list. A disabled image, text or button is treated as absent, while a
    // RectTransform is used either way.
    for (const auto& c : obj.Components()) {
        Component* p = c.get();
        if (auto* r = dynamic_cast<const RectTransform*>(p))
            rt = r;
        else if (auto* i = dynamic_cast<const Image*>(p))
            image = p->Enabled() ? i : nullptr;
        else if (auto* t = dynamic_cast<const Text*>(p))
            text = p->Enabled() ? t : nullptr;
        else if (auto* b = dynamic_cast<const Button*>(p))
            button = p->Enabled() ? b : nullptr;
        else if (auto* g = dynamic_cast<const CanvasGroup*>(p); g && p->Enabled())
            alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
    }
    if (alpha <= 0) return; // nothing of it or below shows
    if (rt && (image || text)) {
        Rect r = rt->CanvasRect();
        float k = canvas.ScaleFactor();
        // Canvas y points up, so the top edge is at y plus height; on the screen the rectangle
        // then grows downwards.
        Vec2 topLeft = canvas.CanvasToScreen({r.x, r.y + r.height});
        ScreenRect sr{topLeft.x, topLeft.y, r.width * k, r.height * k};
        float shade = 1;
        // A button that cannot be used looks disabled even while it is pressed.
        if (button) shade = !button->interactable ? kDisabledShade : button->Pressed() ? kPressedShade : 1;
        if (image) DrawImage(*image, sr, shade, alpha);
        if (text) DrawText(*text, sr, k, alpha);
        if (button && button == world_.Ui().Focused()) DrawFocus(sr, k);
        // Recorded whether or not the button is interactable, so the banner's placement hears of
        // disabled ones as well.
        if (button) pressable_.push_back({sr.x, sr.y, sr.w, sr.h});
    }
    for (const GameObject* child : obj.Children()) {
        // A nested canvas draws on its own, in its own sorting order.
        if (!child->ActiveSelf() || child->GetComponent<Canvas>()) continue;
        DrawUiTree(*child, canvas, alpha);
    }
}

// Draws nothing when the focused button has no group, as colour and width come from there. The
// width scales with the canvas but stays at least one pixel, so it does not vanish in a small
// window.
void Renderer::DrawFocus(ScreenRect r, float scale) {
    const FocusGroup* group = world_.Ui().FocusedGroup();
    if (!group) return;
    const Color& c = group->color;
    float w = std::max(1.0f, group->width * scale);
    SDL_SetRenderDrawColor(sdl_, ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), ChannelByte(c.a));
    // Four bars just outside the button's rectangle.
    SDL_FRect bars[4] = {{r.x - w, r.y - w, r.w + 2 * w, w},
                         {r.x - w, r.y + r.h, r.w + 2 * w, w},
                         {r.x - w, r.y, w, r.h},
                         {r.x + r.w, r.y, w, r.h}};
    SDL_RenderFillRectsF(sdl_, bars, 4);
}

void Renderer::DrawImage(const Image& image, ScreenRect r, float shade, float alpha) {
    Color c = image.color;
    c.a *= alpha;
    if (c.a <= 0 || r.w <= 0 || r.h <= 0) return;
    // Other fill methods show the whole picture, whatever the fill amount says.
    float fill = image.fillMethod == FillMethod::Horizontal ? image.FillAmount() : 1.0f;
    if (fill <= 0) return;
    SDL_FRect dst{r.x, r.y, r.w * fill, r.h};
    Source picture = image.sprite ? SpriteTextureFor(*image.sprite) : Source{};
    // An image without a sprite, or whose file could not be read, becomes a plain rectangle in its
    // colour.
    if (!picture.texture) {
        SDL_SetRenderDrawColor(sdl_, ChannelByte(c.r * shade), ChannelByte(c.g * shade),
                               ChannelByte(c.b * shade), ChannelByte(c.a));
        SDL_RenderFillRectF(sdl_, &dst);
        return;
    }
    if (fill >= 1) {
        Blit(picture, dst, c, shade, 0, {}, 0);
        return;
    }
    // A horizontal fill keeps the left part of the picture (not baked: fills change all the time).
    Modulate(picture.texture, c, shade);
    // The source part is rounded to whole pixels, at least one, while the destination keeps the
    // exact width: a picture 100 wide at fill 0.25 shows its left 25 columns in a quarter of the
    // rectangle.
    SDL_Rect src{0, 0, std::max(1, static_cast<int>(std::lround(picture.width * fill))), picture.height};
    SDL_RenderCopyF(sdl_, picture.texture, &src, &dst);
}

// Opens a font once per weight and size. The first failure sets fontError_, after which new sizes
// return null without trying, while sizes already open keep working.
TTF_Font* Renderer::Font(bool bold, int pixelSize) {
    auto key = std::make_pair(bold, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (!ttfInit_ || fontError_) return nullptr;
    // Closing them all makes earlier pointers invalid, so a caller must use the font at once and
    // not keep it.
    if (fonts_.size() >= kMaxFonts) {
        for (auto& [k, f] : fonts_) TTF_CloseFont(f);
        fonts_.clear();
    }
    // A font file given in the options comes before a search by family.
    std::string path = bold ? options_.boldFontPath : options_.fontPath, error;
    if (path.empty()) path = FindFontFile(options_.fontFamily, bold, error);
    TTF_Font* font = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
    if (!font) {
        fontError_ = true; // once: a missing font would otherwise log every frame
        log::Error(path.empty() ? error : "cannot open the font " + path + ": " + TTF_GetError());
        return nullptr;
    }
    fonts_[key] = font;
    return font;
}

// Runs after the canvases because its rectangle depends on the buttons they recorded. An empty
// rectangle means no banner is drawn this frame, and stats_.banner still says so.
void Renderer::DrawHouseBanner(const LocalAdService& ads) {
    AdRect b = ads.BannerRect(world_.screenSize, pressable_);
    stats_.banner = b;
    if (b.Empty()) return;
    const HouseBanner& house = ads.House();
    DrawBannerPanel(sdl_, house, b);

    // The picture in a square at the left, the name above the price to its right.
    float pad = std::round(b.h * 0.12f), side = b.h - 2 * pad;
    float textX = b.x + pad;
    if (!house.sprite.empty()) {
        // Starting from a fresh Sprite drops the old texture slot, so the new path is loaded on
        // the next line that draws it.
        if (bannerPicture_.assetPath != house.sprite) {
            bannerPicture_ = Sprite{};
            bannerPicture_.assetPath = house.sprite;
        }
        Source pic = SpriteTextureFor(bannerPicture_);
        if (pic.texture && pic.width > 0 && pic.height > 0) {
            // The longer side fills the square and the shorter one is centred, which keeps the
            // picture's proportions.
            float k = side / static_cast<float>(std::max(pic.width, pic.height));
            float w = pic.width * k, h = pic.height * k;
            SDL_FRect dst{std::round(b.x + pad + (side - w) / 2), std::round(b.y + pad + (side - h) / 2), w,
                          h};
            Modulate(pic.texture, Color{});
            SDL_RenderCopyF(sdl_, pic.texture, nullptr, &dst);
        }
        textX += side + pad;
    }
    float textW = b.x + b.w - pad - textX, half = (b.h - 2 * pad) / 2;
    // The two branches make a temporary string, which the reference keeps alive to the end of the
    // function.
    const std::string& title = house.title.empty() ? std::string("Visit the shop") : house.title;
    int titleSize = std::max(1, static_cast<int>(std::lround(half * 0.9f)));
    // Without a price the title has both halves of the height to be centred in, at the same letter
    // size.
    if (house.price.empty()) {
        DrawBannerWords(title, titleSize, true, house.titleColor, {textX, b.y + pad, textW, 2 * half});
    } else {
        DrawBannerWords(title, titleSize, true, house.titleColor, {textX, b.y + pad, textW, half});
        DrawBannerWords(house.price, std::max(1, static_cast<int>(std::lround(half * 0.8f))), false,
                        house.priceColor, {textX, b.y + pad + half, textW, half});
    }
}

// The text is noted in the stats before any early return, so they tell what was asked for even
// when no font could be opened.
void Renderer::DrawBannerWords(const std::string& text, int pixelSize, bool bold, const Color& c,
                               SDL_FRect box) {
    stats_.bannerWords.push_back(text);
    if (text.empty() || box.w <= 0) return;
    auto key = std::make_tuple(text, pixelSize, bold);
    auto it = bannerWords_.find(key);
    if (it == bannerWords_.end()) {
        if (bannerWords_.size() >= 16) { // a new creative or a new window size: start over
            for (auto& [k, w] : bannerWords_)
                if (w.texture) SDL_DestroyTexture(w.texture);
            bannerWords_.clear();
        }
        // Stored even when no texture came of it, so a failure is not tried again each frame. The
        // glyphs are white and tinted on drawing, which is why the colour is not part of the key.
        Words words;
        if (TTF_Font* font = Font(bold, pixelSize)) {
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
            ++stats_.textRasterisations;
            words.texture = TextTexture(sdl_, s, words.width, words.height);
        }
        it = bannerWords_.emplace(key, words).first;
    }
    const Words& w = it->second;
    if (!w.texture) return;
    // Too long for the box: made smaller to fit rather than running off the banner.
    float k = std::min(1.0f, box.w / static_cast<float>(w.width));
    float dw = w.width * k, dh = w.height * k;
    SDL_FRect dst{std::round(box.x), std::round(box.y + (box.h - dh) / 2), dw, dh};
    Modulate(w.texture, c);
    SDL_RenderCopyF(sdl_, w.texture, nullptr, &dst);
}

// Opens both weights as a test. The fonts stay in the cache, and a failure here also turns off
// later openings.
bool Renderer::FontsReady() { return Font(false, 16) && Font(true, 16); }

// Keeps one rasterised texture per Text and makes it again when the words, size or weight change.
// Position, colour and alpha are applied on drawing and do not touch the texture.
void Renderer::DrawText(const Text& text, ScreenRect r, float scale, float alpha) {
    if (text.color.a <= 0 || alpha <= 0) return;
    int pixelSize = std::max(1, static_cast<int>(std::lround(text.fontSize * scale)));
    // The labels are keyed by address, which a new component can be given after an old one is
    // gone; the object's id tells the two apart.
    uint64_t object = text.gameObject().Id().Packed();
    Label& label = labels_[&text];
    // The version says when SetText changed the text; comparing the text too catches direct writes
    // to the field (scripts, the inspector) and spares the work when a change was undone.
    // A change of language draws every label again, in the words of the new one.
    bool changed = label.object != object || label.version != text.Version() || label.text != text.text ||
                   label.language != language::Generation();
    bool restyled = label.pixelSize != pixelSize || label.bold != text.bold;
    if (changed || restyled) {
        std::string shown = text.Shown();
        // A change that leaves the shown words the same, such as a new version number with equal
        // text, updates the record but keeps the texture and its variants.
        bool sameLook = label.object == object && label.shown == shown && !restyled && label.texture;
        label.object = object;
        label.version = text.Version();
        label.language = language::Generation();
        label.text = text.text;
        if (!sameLook) {
            if (label.texture) SDL_DestroyTexture(label.texture);
            // The old id's variants go before the label takes a new id. With a new id, variants of
            // the earlier glyphs cannot be found for the new ones.
            DropVariants(label.sourceId);
            label.sourceId = nextSourceId_++;
            label.texture = nullptr;
            label.width = label.height = 0;
            label.shown = std::move(shown);
            label.pixelSize = pixelSize;
            label.bold = text.bold;
            // Empty text gets no texture, and the fields above are stored already, so neither this
            // nor a failed font is tried again until something changes.
            TTF_Font* font = label.shown.empty() ? nullptr : Font(text.bold, pixelSize);
            if (font) {
                // This centres the lines of a multi-line label among themselves; text.alignment
                // below places the block as a whole. The wrap length of 0 breaks lines just at
                // newlines.
                TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
                // White glyphs: the label's colour is applied when drawing, so a colour change is free.
                SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, label.shown.c_str(),
                                                                SDL_Color{255, 255, 255, 255}, 0);
                ++stats_.textRasterisations;
                label.texture = TextTexture(sdl_, s, label.width, label.height);
            }
        }
    }
    label.lastFrame = stats_.frames;
    if (!label.texture) return;
    // Centred unless the alignment says left or right. A label larger than its rectangle sticks
    // out on both sides here and is not clipped.
    float x = r.x + (r.w - label.width) * 0.5f;
    if (text.alignment == TextAlign::Left)
        x = r.x;
    else if (text.alignment == TextAlign::Right)
        x = r.x + r.w - label.width;
    float y = r.y + (r.h - label.height) * 0.5f;
    // Whole pixels keep the glyphs sharp.
    SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(label.width),
                  static_cast<float>(label.height)};
    Color c = text.color;
    c.a *= alpha;
    Blit({label.texture, label.sourceId, label.width, label.height}, dst, c, 1, 0, {}, 0);
    ++stats_.labelsDrawn;
}

// Drops the labels of objects the scene no longer resolves. It goes by the stored id and does not
// follow the Text pointer used as the key, since that component may be gone.
void Renderer::SweepLabels() {
    const Scene& scene = world_.CurrentScene();
    std::erase_if(labels_, [&](auto& kv) {
        if (scene.Resolve(ObjectId::Unpack(kv.second.object))) return false;
        if (kv.second.texture) SDL_DestroyTexture(kv.second.texture);
        DropVariants(kv.second.sourceId);
        return true;
    });
}

// ---------------------------------------------------------------- offscreen pictures

OffscreenTarget::OffscreenTarget(int width, int height) : width_(width), height_(height) {
    // On failure renderer_ stays null, which Pixel and EncodePng test before they touch the
    // surface.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        log::Error(std::string("cannot make an offscreen picture: ") + SDL_GetError());
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) log::Error(std::string("cannot make the software renderer: ") + SDL_GetError());
}

OffscreenTarget::~OffscreenTarget() {
    // The renderer goes first, because it draws into the surface.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

Rgba8 OffscreenTarget::Pixel(int x, int y) const {
    if (!renderer_ || x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    // SDL may hold drawing commands back in a batch, so they are carried out before the pixels are
    // read.
    SDL_RenderFlush(renderer_);
    // The pitch counts bytes and may be more than four per pixel times the width, so the row is
    // found in bytes before it is read as 32-bit pixels.
    const auto* row =
        static_cast<const uint8_t*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch;
    uint32_t v = reinterpret_cast<const uint32_t*>(row)[x];
    Rgba8 out;
    SDL_GetRGBA(v, surface_->format, &out.r, &out.g, &out.b, &out.a);
    return out;
}

namespace {

// SDL_image writes a PNG through an SDL_RWops: this one appends to a vector, so that the caller can
// write the file whole and check that it was (a full disk must not leave half a picture).
bool PngBytes(SDL_Surface* surface, std::vector<uint8_t>& png, std::string& error) {
    png.clear();
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        error = SDL_GetError();
        return false;
    }
    // The place where the next write goes, which after a seek can lie before the end. It lives on
    // the stack and is used until the stream is closed below.
    struct Sink {
        std::vector<uint8_t>* bytes;
        size_t at = 0;
    } sink{&png};
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &sink;
    rw->size = [](SDL_RWops* r) -> Sint64 {
        return static_cast<Sint64>(static_cast<Sink*>(r->hidden.unknown.data1)->bytes->size());
    };
    rw->seek = [](SDL_RWops* r, Sint64 offset, int whence) -> Sint64 {
        auto* k = static_cast<Sink*>(r->hidden.unknown.data1);
        Sint64 base = whence == RW_SEEK_SET   ? 0
                      : whence == RW_SEEK_CUR ? static_cast<Sint64>(k->at)
                                              : static_cast<Sint64>(k->bytes->size());
        // A seek before the start fails and leaves the position alone; one past the end is
        // allowed, and the next write fills the gap with zeros.
        if (base + offset < 0) return -1;
        k->at = static_cast<size_t>(base + offset);
        return static_cast<Sint64>(k->at);
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* r, const void* data, size_t size, size_t count) -> size_t {
        auto* k = static_cast<Sink*>(r->hidden.unknown.data1);
        const size_t n = size * count;
        if (n == 0) return count;
        // Grows when a write passes the end, so going back to overwrite keeps what follows: 4
        // bytes written at 10 in a vector of 100 leave it at 100.
        if (k->bytes->size() < k->at + n) k->bytes->resize(k->at + n);
        std::memcpy(k->bytes->data() + k->at, data, n);
        k->at += n;
        return count;
    };
    // Frees the stream and not the vector, which is the caller's.
    rw->close = [](SDL_RWops* r) -> int {
        SDL_FreeRW(r);
        return 0;
    };
    // The last argument makes SDL_image close the stream, so it is not freed again here. On
    // failure the bytes written so far are dropped and the caller gets an empty vector.
    if (IMG_SavePNG_RW(surface, rw, 1) != 0) {
        error = std::string("cannot encode the picture: ") + IMG_GetError();
        png.clear();
        return false;
    }
    return true;
}

} // namespace

bool OffscreenTarget::EncodePng(std::vector<uint8_t>& png, std::string& error) const {
    if (!renderer_) {
        error = "no offscreen picture";
        return false;
    }
    SDL_RenderFlush(renderer_);
    return PngBytes(surface_, png, error);
}

// Works for a renderer without a surface at hand, such as a window's, by reading its pixels back
// into a temporary one. Call it before presenting, as the contents of the back buffer are not kept
// after that.
bool EncodeRendererPng(SDL_Renderer* renderer, std::vector<uint8_t>& png, std::string& error) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        error = std::string("cannot read the picture size: ") + SDL_GetError();
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) == 0;
    if (!ok)
        error = std::string("cannot read the picture back: ") + SDL_GetError();
    else
        ok = PngBytes(s, png, error);
    // Reached whether reading and encoding succeeded or not, so the temporary surface is freed on
    // both paths.
    SDL_FreeSurface(s);
    return ok;
}

} // namespace ew
