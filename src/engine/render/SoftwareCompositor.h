#pragma once
// The renderer's software backend: on SDL's software renderer, the world's sprites are blended into
// one picture in memory and copied out in one call, instead of one SDL blit each. A reader who uses
// an accelerated renderer can skip this file: nothing of it runs there.
//
// On the software renderer most of a busy frame goes into SDL's per-pixel loop, which spends as
// long on a fully transparent pixel as on an opaque one: a turned 33 px splash is a 50 px square
// that is two thirds empty. Here a picture is kept as runs of its visible pixels and blended eight
// (or four) at a time, bit for bit as SDL would: the compositor checks that against SDL before it
// composes a frame, and where SDL blends otherwise (another SDL, another output format) the
// renderer draws through SDL as before.

#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace ew {

/// SDL's arithmetic for blending a texture of one pixel format over an ARGB8888 picture; SDL picks
/// a different loop, with different rounding, for each. A picture in memory is always ARGB8888.
enum class BlendRule : uint8_t {
    Argb, ///< from an ARGB8888 texture (the renderer's baked copies)
    Abgr, ///< from an ABGR8888 texture (images as SDL_image reads PNG files)
};

/// A picture as rows of runs of its visible pixels (alpha above 0), ARGB8888. Short transparent
/// gaps stay inside a run; long ones and the margins are left out. Runs are padded with transparent
/// pixels to a multiple of 8, so one may reach past the picture's right edge (blending those
/// leaves the target as it was).
struct SpriteImage {
    struct Run {
        int x = 0, length = 0;
        uint32_t offset = 0; ///< first pixel in `pixels`
    };
    /// Eight pixels of a run at (x, y) of the picture, worked out ahead for the Argb rule, which
    /// in every channel is out = own + (under * keep >> 8): `own` is the picture's part of each
    /// pixel ((s * a) >> 8 per colour, (a * 255) >> 8 for alpha) and `keep` what it leaves of the
    /// pixel beneath (255 - a; 255 stands for 256, a clear pixel leaving it whole). An opaque
    /// block's `own` is simply its pixels.
    struct Block {
        uint32_t own[8] = {};
        uint8_t keep[8] = {};
        uint16_t x = 0, y = 0;
        uint32_t offset = 0; ///< its pixels, `pixels[offset]` on, for the Abgr rule
    };
    /// Where a row's blocks start in `blocks`, opaque ones and the others.
    struct RowBlocks {
        uint32_t solid = 0, mixed = 0;
    };
    // What blending a picture that lies whole across the target reads, at the front.
    int width = 0, height = 0;
    int reach = 0;             ///< right end of the widest run, padding included
    bool blocked = false;      ///< cut into blocks (a picture under 65536 pixels each way)
    uint32_t opaqueBlocks = 0; ///< the blocks before this one in `blocks` are opaque
    /// The runs cut into blocks: the opaque ones, to copy, row by row, then the others with a
    /// visible pixel, to blend, row by row; row y's are [rows[y].solid, rows[y + 1].solid) and
    /// [rows[y].mixed, rows[y + 1].mixed). One list, read front to back, for the sake of the cache.
    std::vector<RowBlocks> rows;
    std::vector<Block> blocks;
    std::vector<uint32_t> pixels;  ///< the pixels of the runs, one after the other
    std::vector<Run> runs;         ///< row by row, left to right
    std::vector<uint32_t> rowRuns; ///< row y's runs are [rowRuns[y], rowRuns[y + 1])

    /// From `height` rows of `width` pixels, `pitch` pixels apart.
    static SpriteImage FromPixels(const uint32_t* argb, int width, int height, int pitch);
};

/// A picture in memory to blend into (not owned): ARGB8888 rows `pitch` bytes apart.
struct PixelTarget {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;
    uint32_t* Row(int y) const {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) +
                                           static_cast<std::ptrdiff_t>(y) * pitch);
    }
};

/// `n` pixels of `src` blended over `dst` by `rule`, as SDL's blended copy does.
void BlendRow(uint32_t* dst, const uint32_t* src, int n, BlendRule rule);
/// One pixel of the same.
uint32_t BlendPixel(uint32_t dst, uint32_t src, BlendRule rule);
/// Every pixel of `target` set to `argb`.
void Fill(const PixelTarget& target, uint32_t argb);
/// Asks the processor for the start of what blending `image` reads first, well before it is blended
/// (a busy frame blends thousands of pictures, each somewhere else in memory).
void PrefetchImage(const SpriteImage& image);
/// `image` blended into `target` with its top-left corner at (x, y), clipped to the target.
void BlendImage(const PixelTarget& target, const SpriteImage& image, int x, int y, BlendRule rule);

/// One world sprite as a plain copy of a picture, unscaled.
struct PictureCopy {
    SDL_Texture* texture = nullptr;
    int x = 0, y = 0, w = 0, h = 0;
    int image = -1;         ///< its pixels as the compositor keeps them (-1: none, draw it through SDL)
    bool untouched = false; ///< the sprite's own texture (its colour modulation is reset to draw it)
};

/// Composes the world of a frame in memory on SDL's software renderer (see the top of this file).
/// The renderer hands it the pixels of the pictures it draws, by number, and each frame the copies
/// of them in drawing order.
class SoftwareCompositor {
public:
    explicit SoftwareCompositor(SDL_Renderer* sdl) : sdl_(sdl) {}
    ~SoftwareCompositor();
    SoftwareCompositor(const SoftwareCompositor&) = delete;
    SoftwareCompositor& operator=(const SoftwareCompositor&) = delete;

    // ---- pictures whose pixels it keeps, by number
    /// The pixels of a sprite's picture as read from its file, for its texture of `format`: -1 when
    /// a texture of that format is not composed.
    int KeepPicture(SDL_Surface* picture, uint32_t format);
    /// `width` x `height` ARGB8888 pixels, `pitch` pixels apart.
    int KeepPixels(const uint32_t* argb, int width, int height, int pitch);
    /// The pixels of a baked copy (a target texture), read back from it; -1 when they cannot be.
    int KeepTarget(SDL_Texture* target);
    void Forget(int image);

    // ---- one frame's world
    /// Starts a frame's world on a background of `argb`: true when it is composed in memory (SDL's
    /// blending matched at the first try and the renderer draws to its whole output, unscaled).
    bool Begin(uint32_t background);
    /// Notes the next copy; false when it cannot be composed (it has no kept pixels), and the rest of
    /// the frame's world is then to be drawn through SDL, from the copies noted so far (Noted).
    bool Note(const PictureCopy& copy);
    const std::vector<PictureCopy>& Noted() const { return copies_; }
    /// Blends the copies noted into the picture and copies it to the output; false when it could
    /// not (the noted copies are then to be drawn through SDL).
    bool Finish();

private:
    struct Kept {
        SpriteImage image;
        BlendRule rule = BlendRule::Argb;
    };
    enum class Probe : uint8_t { Untried, Matches, Differs };
    int Keep(SpriteImage image, BlendRule rule);
    /// Blends a probe picture through SDL onto the output and compares it with BlendRow, for each
    /// rule; false when the output is too small to try yet.
    bool ProbeBlending();

    SDL_Renderer* sdl_;
    std::vector<Kept> kept_;
    std::vector<int> freeKept_;
    Probe probe_ = Probe::Untried;
    bool abgrMatches_ = false; ///< pictures drawn untouched from ABGR8888 textures can be composed too
    uint32_t background_ = 0;
    SDL_Texture* picture_ = nullptr; ///< the world's picture, copied out once a frame
    int pictureW_ = 0, pictureH_ = 0;
    std::vector<PictureCopy> copies_; // this frame's, kept between frames for their capacity
    std::vector<uint32_t> readBack_;
};

} // namespace ew
