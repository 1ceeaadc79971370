#pragma once
// Runs of the whole executable for the tests of tests/app: the command line in process with its
// output captured, and a world on the real content built the way the headless runner builds it.

#include "app/App.h"
#include "engine/ads/AdsLocal.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/storage/Storage.h"
#include "game/Registry.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace apptest {

struct CliRun {
    int code = 0;
    std::string out, err;
    /// The state hash of a --dump-state run ("" when none was printed).
    std::string Hash() const {
        size_t at = out.find("\n  \"hash\": \"");
        return at == std::string::npos ? "" : out.substr(at + 12, 16);
    }
    /// The --dump-state JSON, from its first line on.
    std::string Dump() const {
        size_t at = out.find("\n{\n");
        return at == std::string::npos ? (out.rfind("{\n", 0) == 0 ? out : "") : out.substr(at + 1);
    }
};

/// `edgewave ARGS...` in this process.
inline CliRun Cli(std::vector<std::string> args) {
    args.insert(args.begin(), "edgewave");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    auto* oldOut = std::cout.rdbuf(out.rdbuf());
    auto* oldErr = std::cerr.rdbuf(err.rdbuf());
    int code = app::Main(static_cast<int>(argv.size()), argv.data());
    std::cout.rdbuf(oldOut);
    std::cerr.rdbuf(oldErr);
    ew::log::SetEcho(true);
    return {code, out.str(), err.str()};
}

/// A world on the game's content with its settings, the local ad service and a private data folder,
/// as `edgewave --headless` makes it.
class GameRun {
public:
    explicit GameRun(uint64_t seed, const std::string& dataDir) : content_(test::GameContentDir().string()) {
        ew::storage::SetDataDir(dataDir);
        EXPECT_TRUE(app::LoadSettings(content_, settings_));
        game::RegisterAllTypes(types_);
        world_ = std::make_unique<ew::World>(types_, content_, settings_);
        world_->random.Seed(seed);
        world_->SetAds(ew::MakeAdService("local"));
        loaded_ = world_->LoadSceneNow("PlayScene");
    }
    ew::World& W() { return *world_; }
    bool Loaded() const { return loaded_; }

private:
    ew::Content content_;
    ew::Settings settings_;
    ew::TypeRegistry types_;
    std::unique_ptr<ew::World> world_;
    bool loaded_ = false;
};

} // namespace apptest
