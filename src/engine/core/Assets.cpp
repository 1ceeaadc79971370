/*
 * Loads the assets that content files name: sprites, sound clips, templates and data assets. Paths
 * go through Content, which keeps them inside the content folder, and problems are reported to the
 * LoadContext with a null result. For sprites and clips just the file header is read, for size or
 * length; AudioSystem decodes the samples later. A template is built once as a prototype object in
 * the world's prototype scene, and BuildObject clones it for each use.
 */
#include "engine/core/Assets.h"

#include "engine/core/Content.h"
#include "engine/core/World.h"

#include <cstdint>
#include <fstream>

namespace ew {

namespace {
// Our art is drawn at 64 pixels per world unit (tools/ draws it so).
constexpr float kPixelsPerUnit = 64;

// PNG stores numbers with the high byte first: the bytes 0, 0, 1, 0 give 256. Casting before the
// shift keeps the top byte out of a signed int.
uint32_t BigEndian32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
// WAV stores the low byte first: the same bytes 0, 0, 1, 0 give 65536.
uint32_t LittleEndian32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// False means the file did not open, and `got` is untouched. A short file still returns true, so
// callers compare `got` with what they need before using the buffer.
bool ReadHead(const std::filesystem::path& file, unsigned char* buf, size_t n, size_t& got) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    in.read(reinterpret_cast<char*>(buf), static_cast<std::streamsize>(n));
    got = static_cast<size_t>(in.gcount());
    return true;
}

std::optional<std::filesystem::path> ResolveAsset(const std::string& path, LoadContext& ctx) {
    if (!ctx.world) {
        ctx.Error("assets cannot be referred to from this file");
        return std::nullopt;
    }
    std::string error;
    auto full = ctx.world->GetContent().Resolve(path, error);
    if (!full) {
        ctx.Error(error);
        return std::nullopt;
    }
    // A name the file system cannot hold (a part longer than 255 bytes) is an error of the content
    // too, not a reason to stop the game.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*full, ec)) {
        // No error code but not a regular file, such as a folder, counts as missing too. Other
        // errors, such as a denied permission, are reported with the system's own words.
        const bool missing =
            !ec || ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
        ctx.Error(missing ? "missing asset " + path : "cannot open asset " + path + ": " + ec.message());
        return std::nullopt;
    }
    return full;
}
} // namespace

std::shared_ptr<Sprite> AssetLoader<Sprite>::Load(const std::string& path, LoadContext& ctx) {
    auto full = ResolveAsset(path, ctx);
    if (!full) return nullptr;
    // 24 bytes reach just far enough: an 8-byte signature, 8 bytes of chunk length and type, then
    // width at 16 and height at 20.
    unsigned char head[24];
    size_t got = 0;
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!ReadHead(*full, head, sizeof head, got) || got < 24 || !std::equal(kPng, kPng + 8, head)) {
        ctx.Error("asset " + path + " is not a PNG file");
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->width = static_cast<int>(BigEndian32(head + 16));
    s->height = static_cast<int>(BigEndian32(head + 20));
    s->pixelsPerUnit = kPixelsPerUnit;
    return s;
}

std::shared_ptr<AudioClip> AssetLoader<AudioClip>::Load(const std::string& path, LoadContext& ctx) {
    auto full = ResolveAsset(path, ctx);
    if (!full) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    // In the plain 44-byte WAV header the byte rate stands at 28 and the data size at 40: 88200
    // bytes at 176400 a second last 0.5 seconds. An OGG clip leaves here without a length, and
    // AudioSystem sets it after decoding.
    unsigned char head[44];
    size_t got = 0;
    if (ReadHead(*full, head, sizeof head, got) && got == 44 && std::equal(head, head + 4, "RIFF") &&
        std::equal(head + 8, head + 12, "WAVE")) {
        uint32_t byteRate = LittleEndian32(head + 28);
        uint32_t dataSize = LittleEndian32(head + 40);
        if (byteRate > 0) clip->length = static_cast<float>(dataSize) / static_cast<float>(byteRate);
    } else if (!(got >= 4 && std::equal(head, head + 4, "OggS"))) {
        ctx.Error("asset " + path + " is neither a WAV nor an OGG file");
        return nullptr;
    }
    return clip;
}

std::shared_ptr<TemplateAsset> AssetLoader<TemplateAsset>::Load(const std::string& path, LoadContext& ctx) {
    if (!ctx.world) {
        ctx.Error("templates cannot be referred to from this file");
        return nullptr;
    }
    World& world = *ctx.world;
    std::string file = path + ".json", error;
    json doc;
    if (!world.GetContent().ReadJson(file, doc, error)) {
        ctx.Error(error);
        return nullptr;
    }
    // The template gets its own context, so its errors and unresolved references are kept apart
    // from those of the file that uses it.
    LoadContext sub(&world, file);
    sub.inTemplate = true;
    sub.scene = &world.Prototypes();
    auto asset = std::make_shared<TemplateAsset>();
    // In the cache before it is built, so templates that refer to each other load once.
    world.Assets().Put(path, asset);
    if (CheckVersion(doc, sub)) {
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "version" && it.key() != "root" && it.key() != "notes")
                sub.Error("unknown key \"" + it.key() + "\" (a template has \"version\" and \"root\")");
        if (!doc.contains("root") || !doc["root"].is_object()) {
            sub.Error("a template needs a \"root\" object");
        } else {
            asset->root = doc["root"];
            // BuildObject checks this flag: a nested use that meets a template still being built
            // has found a loop of templates.
            asset->building = true;
            asset->prototype = BuildObject(asset->root, world.Prototypes(), nullptr, sub);
            asset->building = false;
            // References wait until the whole tree is there, so an object may refer to one built
            // after it.
            sub.ResolveDeferred();
        }
    }
    // The errors are passed on to the file that asked, and any of them, even an unknown key, makes
    // the load return null.
    for (const auto& e : sub.Errors()) ctx.Error("in template: " + e);
    return sub.Ok() ? asset : nullptr;
}

// Returns the document without "version" and "notes", so what is left is the asset's fields. On
// failure it returns a JSON null, which differs from the empty object of an asset that sets
// nothing.
json ReadDataAssetJson(const std::string& path, LoadContext& ctx) {
    if (!ctx.world) {
        ctx.Error("data assets cannot be referred to from this file");
        return nullptr;
    }
    json doc;
    std::string error;
    if (!ctx.world->GetContent().ReadJson(path, doc, error)) {
        ctx.Error(error);
        return nullptr;
    }
    if (!CheckVersion(doc, ctx)) return nullptr;
    doc.erase("version");
    doc.erase("notes");
    return doc;
}

} // namespace ew
