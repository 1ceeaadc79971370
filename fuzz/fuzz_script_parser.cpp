// libFuzzer target: any text as a scenario script. The parser may refuse it, but a refusal always
// names its line and reason; a script it takes is then run against a small world (a camera, bodies
// and colliders, a sprite with an animator, a sound, and a canvas with a label, a bar and a button,
// on the game's own content), at most 600 frames, with its set, get, call, assert and input
// commands. Nothing may crash, hang or read out of bounds.

#include "app/Script.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/Storage.h"
#include "game/Registry.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kMaxFrames = 600;

constexpr const char* kWorld = R"({"version": 1, "objects": [
  {"name": "Camera", "components": [{"type": "Camera", "orthographicSize": 9, "main": true}]},
  {"name": "Ball", "tag": "Player", "position": [1, 2], "components": [
    {"type": "Rigidbody2D", "mass": 1, "linearDrag": 1},
    {"type": "CircleCollider2D", "radius": 0.5},
    {"type": "SpriteRenderer", "sprite": "art/pickups/coin.png"},
    {"type": "Animator", "controller": "anim/enemies/grunt.json"},
    {"type": "AudioSource", "clip": "sounds/coin.wav"}]},
  {"name": "Wall", "position": [3, 0], "components": [
    {"type": "Rigidbody2D", "bodyType": "Static"}, {"type": "BoxCollider2D", "size": [1, 4]}]},
  {"name": "Zone", "components": [{"type": "BoxCollider2D", "isTrigger": true, "size": [2, 2]}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Label", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 40]}, {"type": "Text", "text": "Hello"}]},
    {"name": "Bar", "components": [
      {"type": "RectTransform", "sizeDelta": [200, 20]}, {"type": "Image", "fillMethod": "Horizontal"}]},
    {"name": "Button", "components": [
      {"type": "RectTransform", "sizeDelta": [100, 100]}, {"type": "Image"},
      {"type": "Button", "onClick": [{"target": "/Ball#Animator", "operation": "Play", "argument": "Walk"}]}]}]}
]})";

struct Fixture {
    fs::path dir;
    ew::TypeRegistry types;
    std::unique_ptr<ew::Content> content;
    std::ofstream nowhere; // what get and dump print goes here
    Fixture() {
        dir = fs::temp_directory_path() / ("edgewave-fuzz-script-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy(EDGEWAVE_SOURCE_CONTENT, dir / "content", fs::copy_options::recursive);
        std::ofstream(dir / "content" / "scenes" / "FuzzWorld.json") << kWorld;
        content = std::make_unique<ew::Content>(dir / "content");
        game::RegisterAllTypes(types);
        ew::storage::SetDataDir((dir / "data").string());
        ew::log::SetEcho(false, false);
        nowhere.open("/dev/null");
    }
    // The copy goes when the run ends; after a crash it stays, to look at.
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Fixture& F() {
    static Fixture f;
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    app::Script script;
    std::vector<std::string> errors;
    bool ok = app::ParseScript(text, "fuzz.txt", script, errors);
    if (!ok && errors.empty()) std::abort(); // a refusal always says why
    for (const std::string& e : errors)
        if (e.rfind("fuzz.txt:", 0) != 0) std::abort(); // and names the file and line
    if (!ok) return 0;

    Fixture& f = F();
    ew::LogCapture log;
    ew::World world(f.types, *f.content);
    if (!world.LoadSceneNow("FuzzWorld")) std::abort(); // the small world itself is sound
    auto* out = std::cout.rdbuf(f.nowhere.rdbuf());
    app::ScriptRunner runner(std::move(script), "fuzz.txt", &log);
    for (int frames = 0; frames < kMaxFrames && !world.QuitRequested();) {
        int burst = runner.Advance(world, 1.0f / 60);
        if (runner.Failed() || burst == 0) break;
        for (int i = 0; i < burst && frames < kMaxFrames; ++i, ++frames) world.Frame(1.0f / 60);
        log.Clear();
    }
    std::cout.rdbuf(out);
    return 0;
}
