// libFuzzer target: any bytes as a scene file and as an object template, loaded through the content
// loader of a world with every engine and game type. A bad file is a list of errors, never a crash.
// The first input byte chooses the file's kind; the rest is the file. A fixed template with a child,
// "templates/card", is there for a scene to use and to set the values of.

#include "engine/core/Assets.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/World.h"
#include "game/Registry.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Fixture {
    fs::path dir;
    ew::TypeRegistry types;
    std::unique_ptr<ew::Content> content;
    Fixture() {
        dir = fs::temp_directory_path() / ("edgewave-fuzz-content-" + std::to_string(::getpid()));
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "templates");
        std::ofstream(dir / "templates/card.json", std::ios::binary | std::ios::trunc) << R"({"version": 1,
 "root": {"name": "Card", "components": [{"type": "RectTransform"}, {"type": "Image"}],
  "children": [{"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text", "text": "x"}]}]}})";
        game::RegisterAllTypes(types);
        content = std::make_unique<ew::Content>(dir);
        ew::log::SetEcho(false);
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
    if (size < 1) return 0;
    Fixture& f = F();
    const bool scene = (data[0] & 1) == 0;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const fs::path file = f.dir / (scene ? "scenes/Fuzz.json" : "templates/fuzz.json");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;

    ew::LogCapture log;
    ew::World world(f.types, *f.content);
    if (scene) {
        (void)world.LoadSceneNow("Fuzz");
    } else {
        ew::LoadContext ctx(&world, "fuzz");
        (void)world.Assets().Load<ew::TemplateAsset>("templates/fuzz", ctx);
    }
    return 0;
}
