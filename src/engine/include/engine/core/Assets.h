#pragma once
// Assets: files of content/ loaded once per application run and shared by every scene — sprites,
// sound clips, object templates and data assets (reflected records such as the player data). The
// asset kinds themselves are in engine/AssetTypes.h, which is all a component's header needs.

#include "engine/core/AssetTypes.h"
#include "engine/core/Reflection.h"

#include <map>
#include <memory>
#include <string>

namespace ew {

/// An object template: a JSON object tree, built once into a prototype that spawns copy.
struct TemplateAsset : AssetBase {
    json root;
    GameObject* prototype = nullptr; ///< lives in the world's template store
    bool building = false; ///< its objects are being built: a template met again now includes itself
};

template <>
struct AssetLoader<Sprite> {
    static std::shared_ptr<Sprite> Load(const std::string& path, LoadContext& ctx);
};
template <>
struct AssetLoader<AudioClip> {
    static std::shared_ptr<AudioClip> Load(const std::string& path, LoadContext& ctx);
};
template <>
struct AssetLoader<TemplateAsset> {
    static std::shared_ptr<TemplateAsset> Load(const std::string& path, LoadContext& ctx);
};

class AssetCache {
public:
    template <class T>
    std::shared_ptr<T> Load(const std::string& path, LoadContext& ctx) {
        if (auto it = cache_.find(path); it != cache_.end()) {
            auto typed = std::dynamic_pointer_cast<T>(it->second);
            if (!typed) ctx.Error("asset " + path + " is of another kind");
            return typed;
        }
        auto loaded = AssetLoader<T>::Load(path, ctx);
        if (loaded) {
            loaded->assetPath = path;
            cache_[path] = loaded;
        }
        return loaded;
    }
    /// Puts an asset in place under `path` (tests, generated assets).
    void Put(const std::string& path, std::shared_ptr<AssetBase> asset) {
        asset->assetPath = path;
        cache_[path] = std::move(asset);
    }
    size_t Size() const { return cache_.size(); }

private:
    std::map<std::string, std::shared_ptr<AssetBase>> cache_;
};

/// Reads a reflected data asset from `path` (a JSON file with "version" and the record's fields).
json ReadDataAssetJson(const std::string& path, LoadContext& ctx);

template <class T>
std::shared_ptr<T> AssetLoader<T>::Load(const std::string& path, LoadContext& ctx) {
    static_assert(Described<T>, "specialise AssetLoader for this asset type");
    json j = ReadDataAssetJson(path, ctx);
    if (!j.is_object()) return nullptr;
    auto asset = std::make_shared<T>();
    LoadContext::Scope scope(ctx, path);
    RecordDesc<T>().Load(asset.get(), j, ctx, false);
    return asset;
}

template <class T>
struct Codec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<AssetBase, T>>> {
    static void Load(std::shared_ptr<T>& v, const json& j, LoadContext& ctx);
    static json Dump(const std::shared_ptr<T>& v) {
        if (!v) return nullptr;
        return v->assetPath;
    }
};

/// Registers `folder` as holding data assets of type T for the content check.
template <class T>
void AddDataAssetFolder(TypeRegistry& types, std::string folder);

} // namespace ew

#include "engine/core/World.h"

namespace ew {

template <class T>
void Codec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<AssetBase, T>>>::Load(std::shared_ptr<T>& v,
                                                                                        const json& j,
                                                                                        LoadContext& ctx) {
    if (j.is_null()) {
        v.reset();
        return;
    }
    if (!j.is_string()) return ctx.Expected("an asset path such as \"art/coin.png\"", j);
    if (!ctx.world) return ctx.Error("assets cannot be referred to from this file");
    v = ctx.world->Assets().Load<T>(j.get<std::string>(), ctx);
}

template <class T>
void AddDataAssetFolder(TypeRegistry& types, std::string folder) {
    types.AddDataAssetFolder(std::move(folder), [](LoadContext& ctx, const std::string& path) {
        if (ctx.world) ctx.world->Assets().Load<T>(path, ctx);
    });
}

} // namespace ew
