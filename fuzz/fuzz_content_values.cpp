// libFuzzer target, structure-aware: an input is one of the game's own content files, its path on
// the first line and its JSON after it ("templates/player.json\n{...}"), and the mutator below
// changes the document's values rather than its bytes: numbers to edge values (the extremes a float
// holds among them: every number of the content, in turn, is tried at +-1e-38, +-1e20 and +-3e38,
// which the field's range must refuse or the game take), a value to another kind, strings to other references
// found in the file, values wrapped in deep arrays, keys and entries removed, repeated or misspelt.
//
// Each input replaces its file in a private copy of the content folder; the play scene (the menu
// for the menu's file) is loaded from it and, when it loads, plays 150 frames of the start
// countdown and the run, with a mutated template spawned next to the player. A bad file is a list
// of errors; nothing may crash, hang or trip an assertion of Box2D.

#include "app/App.h"
#include "engine/core/Assets.h"
#include "engine/core/Content.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/Storage.h"
#include "game/Registry.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using json = nlohmann::json;

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

struct Fixture {
    fs::path dir;
    ew::TypeRegistry types;
    std::unique_ptr<ew::Content> content;
    std::map<std::string, std::string> originals; // content-relative path -> its text
    Fixture() {
        dir = fs::temp_directory_path() / ("edgewave-fuzz-values-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(EDGEWAVE_SOURCE_CONTENT, dir / "content", fs::copy_options::recursive);
        content = std::make_unique<ew::Content>(dir / "content");
        std::vector<std::string> files = {"settings.json"};
        for (const char* folder : {"scenes", "templates", "anim", "data"})
            for (const std::string& file : content->List(folder, ".json")) files.push_back(file);
        for (const std::string& file : files) {
            std::string text, error;
            if (content->ReadText(file, text, error)) originals[file] = text;
        }
        game::RegisterAllTypes(types);
        ew::storage::SetDataDir((dir / "data").string());
        ew::log::SetEcho(false, false);
    }
    // The copy goes when the run ends; after a crash it stays, to look at.
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Write(const std::string& file, const std::string& text) const {
        std::ofstream(dir / "content" / file, std::ios::binary | std::ios::trunc) << text;
    }
};

Fixture& F() {
    static Fixture f;
    return f;
}

// ---------------------------------------------------------------- the mutator

/// Every value in the document, with the object or array that holds it (null for the root).
struct Node {
    json* value;
    json* parent;
};

void Collect(json& j, json* parent, std::vector<Node>& out, std::vector<std::string>& strings,
             std::vector<std::string>& keys) {
    out.push_back({&j, parent});
    if (j.is_string()) strings.push_back(j.get<std::string>());
    if (j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it) {
            keys.push_back(it.key());
            Collect(it.value(), &j, out, strings, keys);
        }
    if (j.is_array())
        for (json& e : j) Collect(e, &j, out, strings, keys);
}

json EdgeNumber(std::mt19937& rng, const json& was) {
    const double x = was.is_number() ? was.get<double>() : 1;
    const json choices[] = {0,
                            -1,
                            1,
                            -0.5,
                            0.5,
                            1e-30,
                            -1e-30,
                            1e9,
                            -1e9,
                            2147483647,
                            2147483648.0,
                            -2147483649.0,
                            1e39,
                            -1e39,
                            1e-38,
                            -1e-38,
                            1e20,
                            -1e20,
                            3e38,
                            -3e38,
                            1e300,
                            9223372036854775807LL,
                            18446744073709551615ULL,
                            -x,
                            x * 1000,
                            x + 1,
                            x - 1,
                            12345};
    return choices[rng() % std::size(choices)];
}

json OtherKind(std::mt19937& rng, const std::vector<std::string>& strings) {
    switch (rng() % 9) {
    case 0:
        return nullptr;
    case 1:
        return true;
    case 2:
        return "";
    case 3:
        return "NaN";
    case 4:
        return "Infinity";
    case 5:
        return json::array();
    case 6:
        return json::object();
    case 7:
        return strings.empty() ? json("x") : json(strings[rng() % strings.size()]);
    default:
        return EdgeNumber(rng, 1);
    }
}

json OtherString(std::mt19937& rng, const std::vector<std::string>& strings, const std::string& was) {
    const char* odd[] = {"/Nobody",
                         "./Nobody",
                         "../..",
                         "./..",
                         "#",
                         "/Player#Nothing",
                         "templates/nowhere",
                         "art/none.png",
                         "../../../etc/passwd",
                         "/",
                         ".",
                         "anim/nowhere.json",
                         "\\\\x"};
    switch (rng() % 3) {
    case 0:
        return odd[rng() % std::size(odd)];
    case 1:
        return was + was;
    default:
        return strings.empty() ? json(was) : json(strings[rng() % strings.size()]);
    }
}

void MutateOnce(json& doc, std::mt19937& rng) {
    std::vector<Node> nodes;
    std::vector<std::string> strings, keys;
    Collect(doc, nullptr, nodes, strings, keys);
    std::vector<json*> numbers;
    for (const Node& n : nodes)
        if (n.value->is_number()) numbers.push_back(n.value);
    Node n = nodes[rng() % nodes.size()];
    json& v = *n.value;
    switch (rng() % 9) {
    case 0: // a number at an edge
        if (v.is_number() || rng() % 4 == 0) v = EdgeNumber(rng, v);
        break;
    case 8: // any number of the file at a float's extremes
        if (!numbers.empty()) {
            static const double kExtremes[] = {1e-38, -1e-38, 1e20, -1e20, 3e38, -3e38};
            *numbers[rng() % numbers.size()] = kExtremes[rng() % std::size(kExtremes)];
        }
        break;
    case 1: // another kind of value
        v = OtherKind(rng, strings);
        break;
    case 2: // another reference or name
        if (v.is_string()) v = OtherString(rng, strings, v.get<std::string>());
        break;
    case 3: { // deep nesting
        const int depth = 1 + static_cast<int>(rng() % 80);
        json wrapped = v;
        for (int i = 0; i < depth; ++i) wrapped = json::array({std::move(wrapped)});
        v = std::move(wrapped);
        break;
    }
    case 4: // an entry or a key less
        if (v.is_array() && !v.empty())
            v.erase(v.begin() + static_cast<long>(rng() % v.size()));
        else if (v.is_object() && !v.empty())
            v.erase(std::next(v.begin(), static_cast<long>(rng() % v.size())));
        break;
    case 5: // an entry repeated, or many of them
        if (v.is_array() && !v.empty()) {
            const json copy = v[rng() % v.size()];
            for (unsigned i = 0, times = rng() % 4 == 0 ? 50 : 1; i < times; ++i) v.push_back(copy);
        }
        break;
    case 6: // a key misspelt, or one of another record
        if (v.is_object() && !v.empty() && !keys.empty()) {
            auto it = std::next(v.begin(), static_cast<long>(rng() % v.size()));
            json moved = it.value();
            const std::string key = rng() % 2 ? it.key() + "x" : keys[rng() % keys.size()];
            v.erase(it);
            v[key] = std::move(moved);
        }
        break;
    default: // a value from elsewhere in the file
        v = *nodes[rng() % nodes.size()].value;
        break;
    }
}

} // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    std::mt19937 rng(seed);
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t eol = input.find('\n');
    json doc;
    std::string error;
    if (eol == std::string::npos || rng() % 16 == 0 ||
        !ew::ParseJson(std::string_view(input).substr(eol + 1), "fuzz", doc, error))
        return LLVMFuzzerMutate(data, size, maxSize); // now and then, or for what is no longer JSON: bytes
    for (unsigned i = 0, n = 1 + rng() % 3; i < n; ++i) MutateOnce(doc, rng);
    const std::string out = input.substr(0, eol + 1) + doc.dump(2);
    if (out.size() > maxSize) return size;
    std::memcpy(data, out.data(), out.size());
    return out.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fixture& f = F();
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t eol = input.find('\n');
    if (eol == std::string::npos) return 0;
    const std::string file = input.substr(0, eol);
    auto original = f.originals.find(file);
    if (original == f.originals.end()) return 0;
    f.Write(file, input.substr(eol + 1));

    ew::Settings settings;
    if (app::LoadSettings(*f.content, settings)) {
        ew::World world(f.types, *f.content, settings);
        world.random.Seed(size);
        if (world.LoadSceneNow(file == "scenes/Menu.json" ? "Menu" : "PlayScene")) {
            if (file.rfind("templates/", 0) == 0) {
                ew::LoadContext ctx(&world, file);
                ew::Template t = world.Assets().Load<ew::TemplateAsset>(file.substr(0, file.size() - 5), ctx);
                for (int i = 0; i < 3; ++i) world.Spawn(t, {1.5f * static_cast<float>(i), 1, 0}, 0);
            }
            // The countdown, then the run: waves, pickups, shots and the physics under them.
            for (int i = 0; i < 150; ++i) world.Frame(1.0f / 30);
        }
    }
    f.Write(file, original->second);
    return 0;
}
