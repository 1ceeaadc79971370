// Engine core costs: frame-tick dispatch, template spawning and destruction, scene loading.

#include "engine/core/Assets.h"
#include "engine/core/Content.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/Registry.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// Outside the anonymous namespace, with a second override below, so that the baseline's calls stay
// real virtual calls instead of being devirtualised and inlined.
class Ticker : public ew::Component {
public:
    // Both Bump and OnFrameTick only add 1 here, so the two dispatch cases do equal work for each
    // component.
    float acc = 0;
    // Makes acc settable by name from scene text, as the 2,000-object scene below does with "acc":
    // 1.
    static void Describe(ew::TypeInfo<Ticker>& t) { t.Field("acc", &Ticker::acc); }
    /// The baseline's entry: the same work as the frame tick, called straight.
    virtual void Bump() { acc += 1; }

private:
    void OnFrameTick() override { acc += 1; }
};

class OtherTicker final : public Ticker {
public:
    void Bump() override { acc += 2; }
};

namespace {

// A world built on a scratch content folder. The world is constructed from types and content, so
// they are declared before it and outlive it.
struct Bench {
    fs::path dir;
    ew::TypeRegistry types;
    std::unique_ptr<ew::Content> content;
    std::unique_ptr<ew::World> world;

    // Keys of files are paths relative to dir. Only scenes and templates are created, so a key has
    // to lie in one of those.
    explicit Bench(const std::string& scene, const std::map<std::string, std::string>& files = {}) {
        // The process id keeps simultaneous runs apart. Within one process each Bench gets the
        // same folder, so one must be gone before the next is built.
        dir = fs::temp_directory_path() / ("edgewave-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "templates");
        std::ofstream(dir / "scenes" / "Bench.json") << scene;
        for (const auto& [rel, text] : files) std::ofstream(dir / rel) << text;
        game::RegisterAllTypes(types);
        // Scene and template text names components by these strings, so they are registered before
        // anything is loaded.
        types.Add<Ticker>("Ticker");
        types.Add<OtherTicker>("OtherTicker");
        content = std::make_unique<ew::Content>(dir);
        world = std::make_unique<ew::World>(types, *content);
        if (!world->LoadSceneNow("Bench")) throw std::runtime_error("bench scene failed to load");
    }
    ~Bench() {
        // The world goes before its content folder is deleted, not after the destructor body as
        // plain member order would have it.
        world.reset();
        // With an error code, a failed removal is ignored instead of throwing out of a destructor.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Objects are named T0 to T(n-1), with a comma before all but the first; n = 0 gives an empty
// array.
std::string ManyTickers(int n) {
    std::string s = R"({"version": 1, "objects": [)";
    for (int i = 0; i < n; ++i)
        s += std::string(i ? "," : "") + R"({"name": "T)" + std::to_string(i) +
             R"(", "components": [{"type": "Ticker"}]})";
    return s + "]}";
}

void BM_FrameTickDispatch(benchmark::State& state) {
    Bench b(ManyTickers(10000));
    // First ticks are one-off work, so they run before the timed loop.
    b.world->CurrentScene().RunPendingFirstTicks();
    for (auto _ : state) b.world->CurrentScene().FrameTicks();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameTickDispatch)->Unit(benchmark::kMicrosecond);

// The baseline: a plain loop making one virtual call on each of the same 10,000 components.
void BM_PlainVirtualLoop(benchmark::State& state) {
    Bench b(ManyTickers(10000));
    std::vector<Ticker*> items;
    // The cast is unchecked and relies on the scene listing nothing but Ticker components.
    for (ew::Component* c : b.world->CurrentScene().AllComponents()) items.push_back(static_cast<Ticker*>(c));
    for (auto _ : state)
        for (Ticker* t : items) t->Bump();
    benchmark::DoNotOptimize(items.data());
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_PlainVirtualLoop)->Unit(benchmark::kMicrosecond);

void BM_SpawnAndDestroy1000(benchmark::State& state) {
    // One spawn makes five objects (Five, A, B, C, D) with three components, and C sits two levels
    // down.
    std::map<std::string, std::string> files{
        {"templates/five.json", R"({"version": 1, "root": {"name": "Five",
      "components": [{"type": "Ticker"}], "children": [
        {"name": "A", "components": [{"type": "Ticker"}]}, {"name": "B", "children": [{"name": "C"}]},
        {"name": "D", "components": [{"type": "SpriteRenderer"}]}]}})"}};
    Bench b(R"({"version": 1, "objects": []})", files);
    ew::LoadContext ctx(b.world.get(), "bench");
    ew::Template t = b.world->Assets().Load<ew::TemplateAsset>("templates/five", ctx);
    std::vector<ew::GameObject*> spawned(1000);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) spawned[i] = b.world->Spawn(t, {float(i), 0, 0}, 0);
        for (auto* o : spawned) b.world->Destroy(o);
        // Inside the timing, so each iteration pays for its own removals and they don't pile up
        // into the next.
        b.world->CurrentScene().FlushDestroyed();
    }
    // An item is one whole template, so 1,000 items stand for 5,000 objects.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_SpawnAndDestroy1000)->Unit(benchmark::kMicrosecond);

void BM_LoadScene2000(benchmark::State& state) {
    // Objects fill a grid 50 wide and 40 high: i = 123 lands at [23, 2].
    std::string s = R"({"version": 1, "objects": [)";
    for (int i = 0; i < 2000; ++i)
        s +=
            std::string(i ? "," : "") + R"({"name": "O)" + std::to_string(i) +
            R"(", "tag": "Object", "position": [)" + std::to_string(i % 50) + ", " + std::to_string(i / 50) +
            R"(], "components": [{"type": "Ticker", "acc": 1}, {"type": "SpriteRenderer", "color": [1, 0.5, 0.5, 1]}]})";
    s += "]}";
    // The constructor has already loaded this scene once, so even the first timed load starts from
    // a populated world.
    Bench b(s);
    for (auto _ : state) {
        if (!b.world->LoadSceneNow("Bench")) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadScene2000)->Unit(benchmark::kMillisecond);

} // namespace
