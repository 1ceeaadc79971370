#include "render/SoftwareCompositor.h"

#include "core/Prefetch.h"

#include "engine/core/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) // SSE2 is part of every x86-64 processor
#include <immintrin.h>
#define EW_COMPOSE_X86 1
#endif

namespace ew {

namespace {

// Fewer transparent pixels than this between two visible ones stay inside one run: blending a
// transparent pixel costs less than starting a run.
constexpr int kMinGap = 16;
// Runs are padded with transparent pixels to a multiple of this, so the wide loops need no tail.
constexpr int kRunQuantum = 8;

// SDL's loops leave the picture as it was under alpha 0 and copy the pixel under alpha 255; in
// between they blend channel by channel with shifts by 8 (not divisions by 255), each its own way.
//   Argb: c = (s * a >> 8) + (d * (255 - a) >> 8), and the alpha channel takes s = 255.
//   Abgr: c = ((s - d) * a >> 8) + d, rounding down, which is (s * a + d * (256 - a)) >> 8;
//         alpha = a + (d * (255 - a) >> 8), which is (a * 256 + d * (255 - a)) >> 8.
uint32_t BlendArgb(uint32_t d, uint32_t s, uint32_t a) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        out |= (((sc * a) >> 8) + ((dc * (255 - a)) >> 8)) << shift;
    }
    uint32_t da = d >> 24;
    return out | ((((a * 255) >> 8) + ((da * (255 - a)) >> 8)) << 24);
}

uint32_t BlendAbgr(uint32_t d, uint32_t s, uint32_t a) {
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        out |= ((sc * a + dc * (256 - a)) >> 8) << shift;
    }
    uint32_t da = d >> 24;
    return out | ((a + ((da * (255 - a)) >> 8)) << 24);
}

using RowFn = void (*)(uint32_t* dst, const uint32_t* src, int n);
using ImageFn = void (*)(const PixelTarget& target, const SpriteImage& image, int x, int y);

/// The runs of `image` that fall inside `target`, each handed to `row` (inlined where it can be).
template <class Row>
inline void ForEachRun(const PixelTarget& target, const SpriteImage& image, int x, int y, Row row) {
    int top = std::max(0, -y), bottom = std::min(image.height, target.height - y);
    for (int r = top; r < bottom; ++r) {
        uint32_t* line = target.Row(y + r);
        for (uint32_t k = image.rowRuns[r], end = image.rowRuns[r + 1]; k < end; ++k) {
            const SpriteImage::Run& run = image.runs[k];
            int from = x + run.x, to = from + run.length;
            int a = std::max(from, 0), b = std::min(to, target.width);
            if (a < b) row(line + a, image.pixels.data() + run.offset + (a - from), b - a);
        }
    }
}

template <BlendRule rule>
void RowScalar(uint32_t* dst, const uint32_t* src, int n) {
    for (int i = 0; i < n; ++i) dst[i] = BlendPixel(dst[i], src[i], rule);
}

template <BlendRule rule>
void ImageScalar(const PixelTarget& target, const SpriteImage& image, int x, int y) {
    ForEachRun(target, image, x, y, RowScalar<rule>);
}

#if defined(EW_COMPOSE_X86)
// Vector forms of the same: each 32-bit pixel splits into blue and red (mask 0x00FF00FF) and green
// and alpha (shifted down by 8), two channels per pair of 16-bit lanes; every product fits in 16
// bits. Pixels whose alpha is 0 or 255 compute nonsense that the final selection replaces.

template <BlendRule rule>
__m128i Blend4(__m128i d, __m128i s) {
    const __m128i low = _mm_set1_epi32(0x00FF00FF);
    __m128i a = _mm_srli_epi32(s, 24);
    __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    __m128i sRB = _mm_and_si128(s, low), sGA = _mm_srli_epi16(s, 8);
    __m128i dRB = _mm_and_si128(d, low), dGA = _mm_srli_epi16(d, 8);
    __m128i rb, ga;
    if constexpr (rule == BlendRule::Argb) {
        __m128i inv = _mm_xor_si128(a2, low);
        __m128i mGA = _mm_or_si128(a, _mm_set1_epi32(0x00FF0000));
        rb = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sRB, a2), 8),
                           _mm_srli_epi16(_mm_mullo_epi16(dRB, inv), 8));
        ga = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(sGA, mGA), 8),
                           _mm_srli_epi16(_mm_mullo_epi16(dGA, inv), 8));
    } else {
        __m128i dMulRB = _mm_sub_epi16(_mm_set1_epi32(0x01000100), a2);
        __m128i sMulGA = _mm_or_si128(a, _mm_set1_epi32(0x01000000));
        __m128i dMulGA = _mm_sub_epi16(_mm_set1_epi32(0x00FF0100), a2);
        rb = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(sRB, a2), _mm_mullo_epi16(dRB, dMulRB)), 8);
        ga = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(sGA, sMulGA), _mm_mullo_epi16(dGA, dMulGA)), 8);
    }
    __m128i mixed = _mm_or_si128(rb, _mm_slli_epi16(ga, 8));
    __m128i clear = _mm_cmpeq_epi32(a, _mm_setzero_si128()), solid = _mm_cmpeq_epi32(a, _mm_set1_epi32(255));
    mixed = _mm_or_si128(_mm_and_si128(solid, s), _mm_andnot_si128(solid, mixed));
    return _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, mixed));
}

template <BlendRule rule>
void RowSse2(uint32_t* dst, const uint32_t* src, int n) {
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i alpha = _mm_and_si128(s, alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF) continue;
        __m128i* out = reinterpret_cast<__m128i*>(dst + i);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF)
            _mm_storeu_si128(out, s);
        else
            _mm_storeu_si128(out, Blend4<rule>(_mm_loadu_si128(out), s));
    }
    for (; i < n; ++i) dst[i] = BlendPixel(dst[i], src[i], rule);
}

template <BlendRule rule>
__attribute__((target("avx2"))) inline __m256i Blend8(__m256i d, __m256i s) {
    const __m256i low = _mm256_set1_epi32(0x00FF00FF);
    __m256i a = _mm256_srli_epi32(s, 24);
    __m256i a2 = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
    __m256i sRB = _mm256_and_si256(s, low), sGA = _mm256_srli_epi16(s, 8);
    __m256i dRB = _mm256_and_si256(d, low), dGA = _mm256_srli_epi16(d, 8);
    __m256i rb, ga;
    if constexpr (rule == BlendRule::Argb) {
        __m256i inv = _mm256_xor_si256(a2, low);
        __m256i mGA = _mm256_or_si256(a, _mm256_set1_epi32(0x00FF0000));
        rb = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(sRB, a2), 8),
                              _mm256_srli_epi16(_mm256_mullo_epi16(dRB, inv), 8));
        ga = _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(sGA, mGA), 8),
                              _mm256_srli_epi16(_mm256_mullo_epi16(dGA, inv), 8));
    } else {
        __m256i dMulRB = _mm256_sub_epi16(_mm256_set1_epi32(0x01000100), a2);
        __m256i sMulGA = _mm256_or_si256(a, _mm256_set1_epi32(0x01000000));
        __m256i dMulGA = _mm256_sub_epi16(_mm256_set1_epi32(0x00FF0100), a2);
        rb = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(sRB, a2), _mm256_mullo_epi16(dRB, dMulRB)),
                               8);
        ga = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_mullo_epi16(sGA, sMulGA), _mm256_mullo_epi16(dGA, dMulGA)), 8);
    }
    __m256i mixed = _mm256_or_si256(rb, _mm256_slli_epi16(ga, 8));
    mixed = _mm256_blendv_epi8(mixed, s, _mm256_cmpeq_epi32(a, _mm256_set1_epi32(255)));
    return _mm256_blendv_epi8(mixed, d, _mm256_cmpeq_epi32(a, _mm256_setzero_si256()));
}

template <BlendRule rule>
__attribute__((target("avx2"))) inline void RowAvx2(uint32_t* dst, const uint32_t* src, int n) {
    const __m256i alphaMask = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        __m256i alpha = _mm256_and_si256(s, alphaMask);
        if (_mm256_testz_si256(alpha, alpha)) continue;
        __m256i* out = reinterpret_cast<__m256i*>(dst + i);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaMask)) == -1)
            _mm256_storeu_si256(out, s);
        else
            _mm256_storeu_si256(out, Blend8<rule>(_mm256_loadu_si256(out), s));
    }
    if (i < n) RowSse2<rule>(dst + i, src + i, n - i);
}

template <BlendRule rule>
void ImageSse2(const PixelTarget& target, const SpriteImage& image, int x, int y) {
    ForEachRun(target, image, x, y, RowSse2<rule>);
}

__attribute__((target("avx2"))) inline __m256i Own8(const SpriteImage::Block& b) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b.own));
}

/// Rows [top, bottom) of `image`, which lies across `target` whole, padding and all, as blocks of
/// eight: the opaque ones copied, the others blended, each kind in one loop with no test inside.
/// Tested block by block, the runs of a busy frame (three blocks each, clear, opaque or mixed in
/// no pattern the processor can foresee) cost more in mispredicted branches than in arithmetic.
/// The blocks of one picture never overlap, so taking the opaque ones first changes no pixel.
/// By the Argb rule a block blends from its parts worked out ahead: two multiplies for each pair of
/// channels where blending from the pixels takes four, and no selection, since a keep of 256 or 0
/// leaves clear and opaque pixels right by itself.
template <BlendRule rule>
__attribute__((target("avx2"))) void BlocksAvx2(const PixelTarget& target, const SpriteImage& image, int x,
                                                int y, int top, int bottom) {
    const SpriteImage::Block* blocks = image.blocks.data();
    const SpriteImage::RowBlocks* rows = image.rows.data();
    uint8_t* origin = reinterpret_cast<uint8_t*>(target.pixels + x);
    const std::ptrdiff_t pitch = target.pitch;
    auto at = [&](const SpriteImage::Block& b) {
        return reinterpret_cast<__m256i*>(reinterpret_cast<uint32_t*>(origin + (y + b.y) * pitch) + b.x);
    };
    for (uint32_t k = rows[top].solid, end = rows[bottom].solid; k < end; ++k)
        _mm256_storeu_si256(at(blocks[k]), Own8(blocks[k]));
    if constexpr (rule == BlendRule::Argb) {
        const __m256i low = _mm256_set1_epi32(0x00FF00FF),
                      high = _mm256_set1_epi32(static_cast<int>(0xFF00FF00u));
        const __m256i whole = _mm256_set1_epi16(255);
        // Each pixel's keep byte into both 16-bit halves of its 32 bits.
        const __m256i spread = _mm256_setr_epi8(0, -1, 0, -1, 1, -1, 1, -1, 2, -1, 2, -1, 3, -1, 3, -1, 4, -1,
                                                4, -1, 5, -1, 5, -1, 6, -1, 6, -1, 7, -1, 7, -1);
        for (uint32_t k = rows[top].mixed, end = rows[bottom].mixed; k < end; ++k) {
            const SpriteImage::Block& b = blocks[k];
            __m256i* out = at(b);
            // Rows of a picture are a whole row of the target apart, a stride the processor does
            // not follow by itself: ask for the row a few below, which a blob's blocks mostly reach.
            __builtin_prefetch(reinterpret_cast<const char*>(out) + 4 * pitch);
            long long keep;
            std::memcpy(&keep, b.keep, sizeof keep);
            __m256i f = _mm256_shuffle_epi8(_mm256_set1_epi64x(keep), spread);
            f = _mm256_sub_epi16(f, _mm256_cmpeq_epi16(f, whole)); // 255 stands for 256
            __m256i d = _mm256_loadu_si256(out);
            __m256i rb = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_and_si256(d, low), f), 8);
            __m256i ga = _mm256_and_si256(_mm256_mullo_epi16(_mm256_srli_epi16(d, 8), f), high);
            _mm256_storeu_si256(out, _mm256_add_epi32(Own8(b), _mm256_or_si256(rb, ga)));
        }
    } else {
        const uint32_t* src = image.pixels.data();
        for (uint32_t k = rows[top].mixed, end = rows[bottom].mixed; k < end; ++k) {
            const SpriteImage::Block& b = blocks[k];
            __m256i* out = at(b);
            __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + b.offset));
            _mm256_storeu_si256(out, Blend8<rule>(_mm256_loadu_si256(out), s));
        }
    }
}

template <BlendRule rule>
__attribute__((target("avx2"))) void ImageAvx2(const PixelTarget& target, const SpriteImage& image, int x,
                                               int y) {
    if (image.blocked && x >= 0 && x + image.reach <= target.width) {
        int top = std::max(0, -y), bottom = std::min(image.height, target.height - y);
        if (top < bottom) BlocksAvx2<rule>(target, image, x, y, top, bottom);
        return;
    }
    ForEachRun(
        target, image, x, y, [](uint32_t * dst, const uint32_t* src, int n) __attribute__((target("avx2"))) {
            RowAvx2<rule>(dst, src, n);
        });
}
#endif

/// The loops for this processor, by rule.
struct Loops {
    RowFn row[2];
    ImageFn image[2];
};

Loops PickLoops() {
#if defined(EW_COMPOSE_X86)
    if (__builtin_cpu_supports("avx2"))
        return {{RowAvx2<BlendRule::Argb>, RowAvx2<BlendRule::Abgr>},
                {ImageAvx2<BlendRule::Argb>, ImageAvx2<BlendRule::Abgr>}};
    return {{RowSse2<BlendRule::Argb>, RowSse2<BlendRule::Abgr>},
            {ImageSse2<BlendRule::Argb>, ImageSse2<BlendRule::Abgr>}};
#else
    return {{RowScalar<BlendRule::Argb>, RowScalar<BlendRule::Abgr>},
            {ImageScalar<BlendRule::Argb>, ImageScalar<BlendRule::Abgr>}};
#endif
}

const Loops& LoopsHere() {
    static const Loops loops = PickLoops();
    return loops;
}

} // namespace

uint32_t BlendPixel(uint32_t dst, uint32_t src, BlendRule rule) {
    uint32_t a = src >> 24;
    if (a == 0) return dst;
    if (a == 255) return src;
    return rule == BlendRule::Argb ? BlendArgb(dst, src, a) : BlendAbgr(dst, src, a);
}

void BlendRow(uint32_t* dst, const uint32_t* src, int n, BlendRule rule) {
    LoopsHere().row[static_cast<int>(rule)](dst, src, n);
}

SpriteImage SpriteImage::FromPixels(const uint32_t* argb, int width, int height, int pitch) {
    SpriteImage img;
    img.width = width;
    img.height = height;
    img.rowRuns.reserve(static_cast<size_t>(height) + 1);
    for (int y = 0; y < height; ++y) {
        img.rowRuns.push_back(static_cast<uint32_t>(img.runs.size()));
        const uint32_t* row = argb + static_cast<std::ptrdiff_t>(y) * pitch;
        int x = 0;
        while (x < width) {
            while (x < width && (row[x] >> 24) == 0) ++x;
            if (x == width) break;
            int start = x, end = x + 1, i = x + 1;
            for (; i < width && i - end < kMinGap; ++i)
                if (row[i] >> 24) end = i + 1;
            // Transparent padding (it leaves the picture untouched) may reach past the right edge.
            int length = (end - start + kRunQuantum - 1) / kRunQuantum * kRunQuantum;
            img.runs.push_back({start, length, static_cast<uint32_t>(img.pixels.size())});
            img.pixels.insert(img.pixels.end(), row + start, row + end);
            img.pixels.resize(img.pixels.size() + static_cast<size_t>(length - (end - start)), 0u);
            x = i;
        }
    }
    img.rowRuns.push_back(static_cast<uint32_t>(img.runs.size()));
    // The runs again as blocks of eight pixels, opaque ones apart; clear ones are left out.
    for (const Run& run : img.runs) img.reach = std::max(img.reach, run.x + run.length);
    img.blocked = img.reach <= 0xFFFF && height <= 0xFFFF;
    if (img.blocked) {
        std::vector<Block> mixed;
        std::vector<uint32_t> rowMixed;
        for (int y = 0; y < height; ++y) {
            img.rows.push_back({static_cast<uint32_t>(img.blocks.size()), 0});
            rowMixed.push_back(static_cast<uint32_t>(mixed.size()));
            for (uint32_t k = img.rowRuns[y]; k < img.rowRuns[y + 1]; ++k) {
                const Run& run = img.runs[k];
                for (int i = 0; i < run.length; i += kRunQuantum) {
                    const uint32_t* px = img.pixels.data() + run.offset + i;
                    Block b;
                    b.x = static_cast<uint16_t>(run.x + i);
                    b.y = static_cast<uint16_t>(y);
                    b.offset = run.offset + i;
                    int opaque = 0, clear = 0;
                    for (int j = 0; j < kRunQuantum; ++j) {
                        uint32_t p = px[j], a = p >> 24;
                        opaque += a == 255;
                        clear += a == 0;
                        // The picture's part is what it leaves over a pixel of zeros.
                        b.own[j] = BlendPixel(0, p, BlendRule::Argb);
                        b.keep[j] = static_cast<uint8_t>(255 - a); // 255 for a clear pixel, read as 256
                    }
                    if (clear == kRunQuantum) continue;
                    (opaque == kRunQuantum ? img.blocks : mixed).push_back(b);
                }
            }
        }
        img.rows.push_back({static_cast<uint32_t>(img.blocks.size()), 0});
        rowMixed.push_back(static_cast<uint32_t>(mixed.size()));
        img.opaqueBlocks = static_cast<uint32_t>(img.blocks.size());
        for (int y = 0; y <= height; ++y) img.rows[y].mixed = img.opaqueBlocks + rowMixed[y];
        img.blocks.insert(img.blocks.end(), mixed.begin(), mixed.end());
    }
    img.pixels.shrink_to_fit();
    img.runs.shrink_to_fit();
    img.blocks.shrink_to_fit();
    return img;
}

void Fill(const PixelTarget& target, uint32_t argb) {
    for (int y = 0; y < target.height; ++y) {
        uint32_t* row = target.Row(y);
        std::fill(row, row + target.width, argb);
    }
}

void PrefetchImage(const SpriteImage& image) {
    constexpr size_t kLines = 4;
    auto lines = [](const void* p, size_t bytes) {
        const char* c = static_cast<const char*>(p);
        for (size_t i = 0; i < std::min(bytes, kLines * kCacheLine); i += kCacheLine)
            __builtin_prefetch(c + i);
    };
    if (image.blocked) {
        __builtin_prefetch(image.rows.data());
        __builtin_prefetch(image.rows.data() + image.height);
        lines(image.blocks.data(), image.blocks.size() * sizeof(SpriteImage::Block));
        // The blended blocks follow the opaque ones.
        const uint32_t mixed = image.opaqueBlocks;
        lines(image.blocks.data() + mixed, (image.blocks.size() - mixed) * sizeof(SpriteImage::Block));
    } else {
        __builtin_prefetch(image.rowRuns.data());
        lines(image.runs.data(), image.runs.size() * sizeof(SpriteImage::Run));
        lines(image.pixels.data(), image.pixels.size() * sizeof(image.pixels[0]));
    }
}

void BlendImage(const PixelTarget& target, const SpriteImage& image, int x, int y, BlendRule rule) {
    LoopsHere().image[static_cast<int>(rule)](target, image, x, y);
}

// ---------------------------------------------------------------- the compositor

SoftwareCompositor::~SoftwareCompositor() {
    if (picture_) SDL_DestroyTexture(picture_);
}

int SoftwareCompositor::Keep(SpriteImage image, BlendRule rule) {
    if (freeKept_.empty()) {
        kept_.push_back({std::move(image), rule});
        return static_cast<int>(kept_.size() - 1);
    }
    int id = freeKept_.back();
    freeKept_.pop_back();
    kept_[static_cast<size_t>(id)] = {std::move(image), rule};
    return id;
}

void SoftwareCompositor::Forget(int image) {
    if (image < 0) return;
    kept_[static_cast<size_t>(image)] = {};
    freeKept_.push_back(image);
}

int SoftwareCompositor::KeepPixels(const uint32_t* argb, int width, int height, int pitch) {
    return Keep(SpriteImage::FromPixels(argb, width, height, pitch), BlendRule::Argb);
}

int SoftwareCompositor::KeepPicture(SDL_Surface* picture, uint32_t format) {
    if (format != SDL_PIXELFORMAT_ARGB8888 && format != SDL_PIXELFORMAT_ABGR8888) return -1;
    // Its pixels as the texture holds them, for drawing it untouched into the world's picture.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(picture, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return -1;
    int id = -1;
    if (SDL_LockSurface(argb) == 0) {
        id = Keep(SpriteImage::FromPixels(static_cast<const uint32_t*>(argb->pixels), argb->w, argb->h,
                                          argb->pitch / 4),
                  format == SDL_PIXELFORMAT_ABGR8888 ? BlendRule::Abgr : BlendRule::Argb);
        SDL_UnlockSurface(argb);
    }
    SDL_FreeSurface(argb);
    return id;
}

int SoftwareCompositor::KeepTarget(SDL_Texture* target) {
    int w = 0, h = 0;
    if (SDL_QueryTexture(target, nullptr, nullptr, &w, &h) != 0) return -1;
    readBack_.resize(static_cast<size_t>(w) * h);
    SDL_Texture* previous = SDL_GetRenderTarget(sdl_);
    bool ok = SDL_SetRenderTarget(sdl_, target) == 0 &&
              SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ARGB8888, readBack_.data(), w * 4) == 0;
    SDL_SetRenderTarget(sdl_, previous);
    return ok ? KeepPixels(readBack_.data(), w, h, w) : -1;
}

bool SoftwareCompositor::Begin(uint32_t background) {
    copies_.clear();
    background_ = background;
    if (probe_ == Probe::Untried && ProbeBlending() && probe_ == Probe::Differs)
        log::Info("SDL blends differently here: the world is drawn sprite by sprite");
    if (probe_ != Probe::Matches) return false;
    // The picture in memory stands for the whole output, drawn as SDL would draw it unclipped.
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    float sx = 0, sy = 0;
    SDL_RenderGetScale(sdl_, &sx, &sy);
    SDL_Rect viewport{};
    SDL_RenderGetViewport(sdl_, &viewport);
    return sx == 1 && sy == 1 && viewport.x == 0 && viewport.y == 0 && viewport.w == w && viewport.h == h &&
           !SDL_RenderIsClipEnabled(sdl_);
}

bool SoftwareCompositor::Note(const PictureCopy& copy) {
    if (copy.image < 0) return false;
    if (!abgrMatches_ && kept_[static_cast<size_t>(copy.image)].rule == BlendRule::Abgr) return false;
    copies_.push_back(copy);
    return true;
}

bool SoftwareCompositor::Finish() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdl_, &w, &h);
    if (!picture_ || pictureW_ != w || pictureH_ != h) {
        if (picture_) SDL_DestroyTexture(picture_);
        picture_ = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
        pictureW_ = w;
        pictureH_ = h;
        if (picture_) SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (!picture_ || SDL_LockTexture(picture_, nullptr, &pixels, &pitch) != 0) return false;
    PixelTarget target{static_cast<uint32_t*>(pixels), w, h, pitch};
    Fill(target, background_);
    // Each copy's picture lies somewhere else in memory: ask for its record, then for what blending
    // it reads first, some copies ahead.
    constexpr size_t kRecords = 16, kPictures = 8;
    const size_t n = copies_.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kRecords < n) PrefetchWhole(&kept_[static_cast<size_t>(copies_[i + kRecords].image)]);
        if (i + kPictures < n) PrefetchImage(kept_[static_cast<size_t>(copies_[i + kPictures].image)].image);
        const PictureCopy& c = copies_[i];
        const Kept& k = kept_[static_cast<size_t>(c.image)];
        BlendImage(target, k.image, c.x, c.y, k.rule);
    }
    SDL_UnlockTexture(picture_);
    SDL_RenderCopy(sdl_, picture_, nullptr, nullptr);
    copies_.clear();
    return true;
}

bool SoftwareCompositor::ProbeBlending() {
    constexpr int kSide = 64; // every alpha against 16 pairs of colours
    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(sdl_, &outW, &outH) != 0 || outW < kSide || outH < kSide) return false;
    probe_ = Probe::Differs;
    std::vector<uint32_t> under(kSide * kSide), over(kSide * kSide), got(kSide * kSide);
    uint32_t mix = 0x9E3779B9u;
    for (int i = 0; i < kSide * kSide; ++i) {
        mix = mix * 1664525u + 1013904223u;
        uint32_t a = static_cast<uint32_t>(i) & 0xFF;
        over[i] = (a << 24) | (mix & 0xFFFFFF);
        uint32_t below = (i >> 8) & 3;
        uint32_t underAlpha = below == 0 ? 255u : below == 1 ? 0u : (mix >> 24);
        under[i] = (underAlpha << 24) | ((mix >> 5) & 0xFFFFFF);
    }
    auto texture = [&](uint32_t format, const std::vector<uint32_t>& argb, SDL_BlendMode mode) {
        SDL_Texture* t = SDL_CreateTexture(sdl_, format, SDL_TEXTUREACCESS_STATIC, kSide, kSide);
        if (!t) return t;
        std::vector<uint32_t> px = argb;
        if (format == SDL_PIXELFORMAT_ABGR8888)
            for (uint32_t& p : px) p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFF) | ((p & 0xFF) << 16);
        SDL_UpdateTexture(t, nullptr, px.data(), kSide * 4);
        SDL_SetTextureBlendMode(t, mode);
        return t;
    };
    SDL_Rect area{0, 0, kSide, kSide};
    auto matches = [&](uint32_t format, BlendRule rule) {
        SDL_Texture* back = texture(SDL_PIXELFORMAT_ARGB8888, under, SDL_BLENDMODE_NONE);
        SDL_Texture* front = texture(format, over, SDL_BLENDMODE_BLEND);
        bool ok = back && front && SDL_RenderCopy(sdl_, back, nullptr, &area) == 0 &&
                  SDL_RenderReadPixels(sdl_, &area, SDL_PIXELFORMAT_ARGB8888, got.data(), kSide * 4) == 0;
        // An output without alpha keeps the colours only: compare those.
        uint32_t mask = 0xFFFFFFFFu;
        for (int i = 0; ok && i < kSide * kSide; ++i) {
            if ((got[i] & 0xFFFFFF) != (under[i] & 0xFFFFFF))
                ok = false;
            else if (got[i] != under[i])
                mask = 0x00FFFFFFu;
        }
        ok = ok && SDL_RenderCopy(sdl_, front, nullptr, &area) == 0 &&
             SDL_RenderReadPixels(sdl_, &area, SDL_PIXELFORMAT_ARGB8888, got.data(), kSide * 4) == 0;
        // Through the same loops that compose the world, in rows of odd lengths.
        std::vector<uint32_t> want = under;
        for (int i = 0; i < kSide * kSide;) {
            int n = std::min(kSide * kSide - i, 1 + (i * 7) % 29);
            BlendRow(want.data() + i, over.data() + i, n, rule);
            i += n;
        }
        for (int i = 0; ok && i < kSide * kSide; ++i) ok = ((got[i] ^ want[i]) & mask) == 0;
        if (back) SDL_DestroyTexture(back);
        if (front) SDL_DestroyTexture(front);
        return ok;
    };
    if (matches(SDL_PIXELFORMAT_ARGB8888, BlendRule::Argb)) {
        probe_ = Probe::Matches;
        abgrMatches_ = matches(SDL_PIXELFORMAT_ABGR8888, BlendRule::Abgr);
    }
    return true;
}

} // namespace ew
