// The game's own enemy content at work: a scripted headless run in which the first wave enters from
// the right and its clearing raises the level caption (tests/enemies/first_wave.txt), and every
// enemy template fighting a player in the arena.

#include "app/Script.h"
#include "enemies/Enemy.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The game's content without its scenes: the templates with everything they refer to.
std::map<std::string, std::string> GameContentWithoutScenes() {
    const fs::path root = test::GameContentDir();
    std::map<std::string, std::string> files;
    for (const char* dir : {"templates", "anim", "art", "sounds", "data"}) {
        if (!fs::exists(root / dir)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / dir))
            if (e.is_regular_file())
                files[fs::relative(e.path(), root).generic_string()] = ReadFile(e.path());
    }
    return files;
}

void ExpectNoErrors(test::TestWorld& w) {
    for (const auto& line : w.Log().Lines()) EXPECT_NE(line.level, ew::LogLevel::Error) << line.text;
}

// The run controller with the wave components of the play scene, a wave of two grunts a second
// apart, the player in the middle of the view and the level caption.
const char* kScene = R"({"version": 1, "objects": [
  {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 9}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Level", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"name": "LevelBar", "components": [{"type": "RectTransform"}, {"type": "Image", "fillMethod": "Horizontal"}]}]},
  {"name": "Player", "tag": "Player", "components": [
    {"type": "Rigidbody2D"}, {"type": "CircleCollider2D", "radius": 0.4},
    {"type": "Character", "curHealth": 100, "maxHealth": 100}]},
  {"name": "Controller", "components": [
    {"type": "GameManager", "playingSystem": {"levelUI": "/Canvas/Level#Text", "fillLevel": "/Canvas/LevelBar#Image"}},
    {"type": "LevelManager", "en": {"timeSpawn": 1, "maxSpawn": 25, "curSpawnMax": 2}},
    {"type": "SpawnEnemy", "maxSpawnCount": 1, "ESO": [{"ObjENM": "templates/enemies/grunt"}]}]}]})";

TEST(ScriptedRun, TheFirstWaveEntersFromTheRightAndItsClearingRaisesTheLevel) {
    test::TestWorld w(kScene, nullptr, GameContentWithoutScenes(), test::GameSettings());
    ASSERT_TRUE(w.Loaded());
    const fs::path file = test::GameContentDir().parent_path() / "tests/enemies/first_wave.txt";
    app::Script script;
    std::vector<std::string> errors;
    ASSERT_TRUE(app::ParseScript(ReadFile(file), file.string(), script, errors)) << errors.front();
    app::ScriptRunner runner(std::move(script), file.string(), &w.Log());
    const float dt = 1.0f / 60;
    for (int frames = runner.Advance(w.W(), dt); frames > 0; frames = runner.Advance(w.W(), dt))
        w.Frames(frames, dt);
    EXPECT_FALSE(runner.Failed());
    EXPECT_TRUE(runner.Finished());
    ExpectNoErrors(w);
}

// Every enemy of the table in the arena with a player standing in the middle: the chasers walk up
// and strike, the shooters take their distance and fire, and all of them die and leave cleanly.
TEST(EnemyTemplates, ChaseShootAndDieInTheArena) {
    test::TestWorld w(R"({"version": 1, "objects": [
      {"name": "Main Camera", "components": [{"type": "Camera", "orthographicSize": 9}]},
      {"template": "templates/arena"},
      {"name": "Player", "tag": "Player", "layer": "Player", "components": [
        {"type": "Rigidbody2D", "linearDrag": 8}, {"type": "CircleCollider2D", "radius": 0.4},
        {"type": "Character", "curHealth": 100000, "maxHealth": 100000}]},
      {"name": "Controller", "components": [{"type": "GameManager"}, {"type": "SpawnEnemy"}]},
      {"template": "templates/enemies/grunt", "position": [12, 0, 0]},
      {"template": "templates/enemies/brute", "position": [-12, 0, 0]},
      {"template": "templates/enemies/gunner", "position": [0, 14, 0]},
      {"template": "templates/enemies/sniper", "position": [0, -16, 0]}]})",
                      nullptr, GameContentWithoutScenes(), test::GameSettings());
    ASSERT_TRUE(w.Loaded());
    w.Frames(60 * 20);
    EXPECT_GE(w.Log().Count("Attack : 6"), 3) << "the gunner fires bursts of three";
    EXPECT_GE(w.Log().Count("Attack : 15"), 1) << "the sniper fires";
    EXPECT_GE(w.Log().Count("health decrease : 5"), 1) << "the grunt strikes";
    EXPECT_GE(w.Log().Count("health decrease : 6"), 1) << "gunner bullets hit";
    for (const char* name : {"Grunt", "Brute", "Gunner", "Sniper"}) {
        SCOPED_TRACE(name);
        ew::GameObject* enemy = w.Obj(std::string("/") + name);
        ASSERT_NE(enemy, nullptr);
        auto* health = enemy->GetComponent<game::Enemy>();
        health->curHealth = 0;
        health->GetDamage(1);
        w.Frames(2);
        EXPECT_EQ(w.Obj(std::string("/") + name), nullptr);
    }
    w.Frames(180);
    EXPECT_TRUE(w.S().FindAllWithTag("Enemy").empty());
    EXPECT_EQ(w.Obj("/EnemySound"), nullptr) << "sound objects go 2 s after their deaths";
    EXPECT_EQ(w.Obj("/EnemyPoof"), nullptr) << "death effects end themselves";
    ExpectNoErrors(w);
}

} // namespace
