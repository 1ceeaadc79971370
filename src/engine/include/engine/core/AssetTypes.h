#pragma once
// The kinds of asset a component may hold (sprites, sound clips, object templates), without the
// loading side: engine/Assets.h has the asset cache and the loaders.

#include "engine/core/Math.h"

#include <memory>
#include <string>

namespace ew {

/// Base of every asset: the content path it was loaded from ("art/coin.png").
struct AssetBase {
    std::string assetPath;
    virtual ~AssetBase() = default;
};

/// A picture. Size in pixels; `pixelsPerUnit` maps it into world units.
struct Sprite : AssetBase {
    int width = 0;
    int height = 0;
    float pixelsPerUnit = 100;
    Vec2 pivot{0.5f, 0.5f};
    /// The renderer's texture for it, created on first draw (opaque to the simulation).
    mutable std::shared_ptr<void> texture;
    Vec2 WorldSize() const { return {width / pixelsPerUnit, height / pixelsPerUnit}; }
};

/// A sound. `length` in seconds when the file tells it.
struct AudioClip : AssetBase {
    float length = 0;
    /// The mixer's decoded chunk, loaded on first play when there is a sound device.
    mutable std::shared_ptr<void> chunk;
};

/// An object template (engine/Assets.h).
struct TemplateAsset;
class LoadContext;

/// A reference to a shared asset; empty when the content leaves it unset (null).
template <class T>
using Asset = std::shared_ptr<T>;
using Template = Asset<TemplateAsset>;

/// How an asset type is read from its file. Reflected records (types with Describe) load from JSON
/// by default (engine/Assets.h); other asset types specialise this.
template <class T>
struct AssetLoader {
    static std::shared_ptr<T> Load(const std::string& path, LoadContext& ctx);
};

} // namespace ew
