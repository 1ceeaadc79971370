/*
 * Describes a scene and its data asset as JSON, then runs them as a world that tests drive and
 * read through short helpers. A test takes BaseScene() and BaseData(), alters them, and passes
 * them to FlowWorld, which serialises both once, so later edits have no effect. References in the
 * controller's record are paths such as "/Player#Movement", so they must match the object names in
 * the tree. A prepared save is written after construction but before the first frame. FakeAds,
 * when asked for, records the calls made to it and ends shows under the test's control.
 */
#pragma once
// A small play scene for the run controller: the controller with GameManager, LevelManager and
// AdsManager, a player, a camera with its listener, the two audio sources, and the five screens
// with every label and image the records name, plus four groups of shop cards. Tests change the
// scene and the data asset as JSON before the world is built.

#include "data/SaveLoadManager.h"
#include "engine/ads/Ads.h"
#include "engine/audio/AudioComponents.h"
#include "engine/storage/Storage.h"
#include "engine/ui/UiComponents.h"
#include "flow/CardShop.h"
#include "flow/GameManager.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace flowtest {

using nlohmann::json;

/// The first 24 bytes of a PNG file: enough for the asset loader to read its size.
inline std::string PngBytes(int w, int h) {
    // The length is given because the literal contains zero bytes, at which a plain conversion
    // would stop. The 16 bytes are the 8-byte signature, the 4-byte chunk length and the chunk
    // name.
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // Width, then height, each as four bytes with the highest first, as PNG stores them: 8 becomes
    // 0, 0, 0, 8. That brings the string to 24 bytes.
    for (int v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>((v >> shift) & 0xff));
    return s;
}

/// A text label object.
inline json Label(const std::string& name, const std::string& text = "") {
    return {{"name", name}, {"components", {{{"type", "Text"}, {"text", text}}}}};
}

// The sprite has to be one of the pictures that FlowWorld::Files() provides.
inline json Picture(const std::string& name, const std::string& sprite = "art/plain.png") {
    return {{"name", name}, {"components", {{{"type", "Image"}, {"sprite", sprite}}}}};
}

/// A shop card: CardShop with its three labels as children.
inline json Card(const std::string& name) {
    // The label paths start with "./", relative to the card itself, so the same record works for
    // every card whatever its name. The text "authored" shows whether a label has been written
    // since loading.
    return {
        {"name", name},
        {"components",
         {{{"type", "CardShop"},
           {"textPrice", "./Price#Text"},
           {"textCount", "./Count#Text"},
           {"textTitle", "./Title#Text"}}}},
        {"children", {Label("Price", "authored"), Label("Count", "authored"), Label("Title", "authored")}}};
}

// A bare object without components. It also serves for plain containers such as the shop's pages
// and the game-over buttons.
inline json Screen(const std::string& name, json children = json::array()) {
    return {{"name", name}, {"children", std::move(children)}};
}

/// Paths of the scene below.
namespace path {
// The last three paths end in a slash, ready for a child's name to be appended. The first two name
// objects themselves.
inline const std::string kGm = "/Controller";
inline const std::string kScreens = "/Canvas/Screens";
inline const std::string kOver = "/Canvas/Screens/GameOver/";
inline const std::string kPlay = "/Canvas/Screens/Play/";
inline const std::string kShop = "/Canvas/Screens/Shop/";
} // namespace path

// Cards count from 0, so ("Item", 1) gives "/Canvas/Screens/Shop/Cards/Item1". BaseScene() builds
// the card names from the same group and number.
inline std::string CardPath(const std::string& group, int i) {
    return "/Canvas/Screens/Shop/Cards/" + group + std::to_string(i);
}

// References to cards 0 to n - 1 of a group. The count must not exceed the cards that BaseScene()
// creates for it, or a reference would point at no object.
inline json CardGroup(const std::string& group, int n) {
    json refs = json::array();
    for (int i = 0; i < n; ++i) refs.push_back(CardPath(group, i) + "#CardShop");
    return {{"cardShop", refs}};
}

// Each call builds a fresh value, so one test's changes never reach another.
inline json BaseScene() {
    const std::string o = path::kOver, p = path::kPlay, s = path::kShop;
    // The three score thresholds go with three medal pictures and three medal names below; a test
    // that adds a threshold should extend those lists too. The data asset's path is the key under
    // which Files() stores it.
    json gm = {{"type", "GameManager"},
               {"audioClips",
                {{"MusicPlay", "sounds/music.ogg"},
                 {"Gameover", "sounds/gameover.ogg"},
                 {"Congratulation", "sounds/congratulation.ogg"},
                 {"coin", "sounds/coin.ogg"},
                 {"bgAudioSource", "/Audio/Music#AudioSource"},
                 {"bgEffects", "/Audio/Effects#AudioSource"}}},
               {"shopUI",
                {{"coin", s + "Coin#Text"},
                 {"gems", s + "Gems#Text"},
                 {"items", CardGroup("Item", 3)},
                 {"weaponsShop", CardGroup("Weapon", 2)},
                 {"characterShop", CardGroup("Character", 2)},
                 {"topUpShop", CardGroup("TopUp", 2)}}},
               {"scriptedObject",
                {{"movement", "/Player#Movement"},
                 {"character", "/Player#Character"},
                 {"levelManager", "/Controller#LevelManager"},
                 {"adsManager", "/Controller#AdsManager"}}},
               {"playingSystem",
                {{"UICount", "/Canvas/Screens/Start/Count#Text"},
                 {"maxCount", 0},
                 {"maxRate", 0},
                 {"highscoreAchievement", {100, 500, 1000}},
                 {"GVRSC",
                  {{"ButtonFromGVR", o + "Buttons"},
                   {"fillLevelImage", o + "LevelBar#Image"},
                   {"medalImage", o + "Medal#Image"},
                   {"enemiesKilledText", o + "Kills#Text"},
                   {"scoreText", o + "Score#Text"},
                   {"highScoreText", o + "Best#Text"},
                   {"coinGetText", o + "CoinGet#Text"},
                   {"diamondGetText", o + "GemGet#Text"},
                   {"levelText", o + "Level#Text"},
                   {"medalText", o + "MedalName#Text"},
                   {"coinLastText", o + "Balance#Text"}}}}},
               {"uI",
                {{"UIprt", path::kScreens},
                 {"UIprtShop", s + "Pages"},
                 {"playerUI",
                  {{"HealthBar", p + "HealthBar#Image"},
                   {"spriteMedal", {"art/bronze.png", "art/silver.png", "art/gold.png"}},
                   {"stringMedal", {"Bronze", "Silver", "Gold"}},
                   {"coinPlay", p + "Coin#Text"},
                   {"scorePlay", p + "Score#Text"},
                   {"textHealthPlay", p + "Health#Text"}}}}},
               {"dataManager", "data/DataManager.json"}};

    // Nine cards in all. The counts per group repeat those given to CardGroup() above and the
    // table lengths in BaseData(), so the three places change together.
    json cards = json::array();
    for (auto [group, n] :
         std::vector<std::pair<std::string, int>>{{"Item", 3}, {"Weapon", 2}, {"Character", 2}, {"TopUp", 2}})
        for (int i = 0; i < n; ++i) cards.push_back(Card(group + std::to_string(i)));

    // The order here is the order in which Shown() lists the screens. The medal starts with a
    // picture and a name that belong to none of the three medals, so an award is visible as a
    // change.
    json screens = {
        Screen("Start", {Label("Count")}),
        Screen("Play", {Label("Health"), Label("Score"), Label("Coin"), Picture("HealthBar")}),
        Screen("Pause"),
        Screen("GameOver", {Label("Score"), Label("Kills"), Label("Best"), Label("CoinGet"), Label("GemGet"),
                            Label("Level"), Picture("Medal", "art/none.png"), Label("MedalName", "none"),
                            Label("Balance"), Picture("LevelBar"), Screen("Buttons")}),
        Screen("Shop", {Label("Coin"), Label("Gems"),
                        Screen("Pages", {Screen("Items"), Screen("Weapons"), Screen("Characters")}),
                        Screen("Cards", cards)})};

    // The controller has to stay the first object and GameManager its first component, because
    // GmJson() finds the record by those positions.
    return {{"version", 1},
            {"objects",
             {{{"name", "Controller"},
               {"components", {gm, {{"type", "LevelManager"}}, {{"type", "AdsManager"}}}}},
              {{"name", "Player"},
               {"tag", "Player"},
               {"components", {{{"type", "Movement"}}, {{"type", "Character"}}}}},
              {{"name", "Camera"}, {"components", {{{"type", "Cam"}}, {{"type", "AudioListener"}}}}},
              {{"name", "Audio"},
               {"children",
                {{{"name", "Music"}, {"components", {{{"type", "AudioSource"}, {"loop", true}}}}},
                 {{"name", "Effects"}, {"components", {{{"type", "AudioSource"}}}}}}}},
              {{"name", "Canvas"},
               {"components", {{{"type", "Canvas"}}}},
               {"children", {Screen("Screens", screens)}}}}}};
}

/// The GameManager entry of BaseScene().
inline json& GmJson(json& scene) { return scene["objects"][0]["components"][0]; }

// The selected weapon and character are the ones marked as equipped and bought, so changing a
// selection means changing its row too. The item counts 1, 0 and 2 all differ, which makes a
// mixed-up order show in a test.
inline json BaseData() {
    return {
        {"version", 1},
        {"isMute", false},
        {"shopData",
         {{"nameWeaponSelect", "Pistol"},
          {"selectedCharacter", "Ranger"},
          {"maxSpeed", 9},
          {"diamond", 0},
          {"score", 0},
          {"coin", 0},
          {"items",
           {{{"name", "m_Health"}, {"count", 1}, {"price", 60}, {"maxCount", 5}},
            {{"name", "Protection"}, {"count", 0}, {"price", 90}, {"maxCount", 3}},
            {{"name", "Bomb"}, {"count", 2}, {"price", 120}, {"maxCount", 3}}}},
          {"weaponsShop",
           {{{"name", "Pistol"}, {"price", 0}, {"isEquip", true}, {"isBuy", true}},
            {{"name", "Shotgun"}, {"price", 450}}}},
          {"characterShop",
           {{{"name", "Ranger"}, {"price", 0}, {"maxHealth", 100}, {"isEquip", true}, {"isBuy", true}},
            {{"name", "Scout"}, {"price", 700}, {"maxHealth", 80}}}},
          {"gemsCoinShop",
           {{{"name", "Gems10"}, {"title", "10 gems"}, {"isDiamond", true}, {"price", 10}, {"value", 500}},
            {{"name", "Coins"}, {"title", "5000 coins"}, {"isRealMoney", true}, {"price", 15000}}}}}},
        {"controller", {{"controllerType", "Windows"}}}};
}

/// An ad service that is ready for every placement and finishes each show on the next frame.
class FakeAds final : public ew::AdService {
public:
    // Holds the calls in the order they arrive. Listener changes, readiness queries, banner
    // positions and updates leave no entry.
    std::vector<std::string> calls;     ///< "Show Rewarded_Android", "HideBanner", ...
    std::function<void()> onHideBanner; ///< runs inside HideBanner (to look at the world then)
    // Read when a show ends, not when it starts, so a test can still change it while a show is in
    // progress.
    ew::AdResult result = ew::AdResult::Finished;
    // The answer for every placement alike. Show() does not look at it and queues the placement
    // either way.
    bool ready = true;
    bool finishOnUpdate = true; ///< false: shows finish only when Finish() is called

    void Initialize(const std::string&, bool, bool) override { calls.push_back("Initialize"); }
    // Listeners are kept as plain pointers without ownership, so each must be removed before it is
    // destroyed. Adding one twice still gives it a single round of callbacks.
    void AddListener(ew::AdListener* l) override { listeners.insert(l); }
    void RemoveListener(ew::AdListener* l) override { listeners.erase(l); }
    bool IsReady(const std::string&) const override { return ready; }
    void Show(const std::string& placement) override {
        calls.push_back("Show " + placement);
        // The show counts as in progress from here until Finish() takes it off the list, and
        // Covering() is true for that time.
        pending.push_back(placement);
    }
    void SetBannerPosition(ew::BannerPosition) override {}
    void ShowBanner(const std::string&) override { calls.push_back("ShowBanner"); }
    void HideBanner(bool) override {
        // Recorded before the hook runs, so the hook already finds this call at the end of the
        // list.
        calls.push_back("HideBanner");
        if (onHideBanner) onHideBanner();
    }
    void Update(float) override {
        if (finishOnUpdate) Finish();
    }
    bool Covering() const override { return !pending.empty(); }
    /// Ends every show in progress: start and finish reach every listener.
    void Finish() {
        std::vector<std::string> now;
        // Emptying the list first means a show requested from inside a callback waits for the next
        // Finish() instead of changing the list being walked. Covering() is also false already
        // when the callbacks run.
        now.swap(pending);
        // The listener set is copied for each show, so a callback may add or remove listeners
        // without upsetting the loop. With two shows, all listeners hear the start and finish of
        // the first before any hears of the second.
        for (const std::string& placement : now)
            for (ew::AdListener* l : std::set<ew::AdListener*>(listeners)) {
                l->OnAdsStart(placement);
                l->OnAdsFinish(placement, result);
            }
    }

private:
    // Ordered by address, so tests should not depend on which listener is told first.
    std::set<ew::AdListener*> listeners;
    std::vector<std::string> pending;
};

/// The scene above as a world, with its data asset, pictures and sounds.
class FlowWorld {
public:
    explicit FlowWorld(const json& scene, const json& data = BaseData(), bool withAds = false)
        : w(scene.dump(), {}, Files(data)) {
        if (withAds) {
            auto fake = std::make_unique<FakeAds>();
            // The plain pointer is taken before ownership moves to the world, since the unique_ptr
            // is empty afterwards.
            ads = fake.get();
            w.W().SetAds(std::move(fake));
        }
    }

    test::TestWorld w;
    // Null unless the world was built with ads. The world owns the object, so this must not be
    // deleted.
    FakeAds* ads = nullptr;

    // Looked up anew on each call, so it finds the current controller even after the scene was
    // loaded again. The controller must exist, as the result is dereferenced unchecked.
    game::GameManager& Gm() { return *w.Get<game::GameManager>(path::kGm); }
    game::DataManager& Data() { return *Gm().dataManager; }
    std::string Text(const std::string& objectPath) {
        ew::Text* t = w.Get<ew::Text>(objectPath);
        // A wrong path gives a text that names it, so the comparison in the test fails with a
        // readable message instead of a crash.
        return t ? t->text : "<no label " + objectPath + ">";
    }
    std::string CardText(const std::string& group, int i, const std::string& label) {
        return Text(CardPath(group, i) + "/" + label);
    }
    /// Names of the screens shown, in child order.
    std::string Shown(const std::string& parent = path::kScreens) {
        // Goes by each child's own active flag, whatever its parents' state. With the shop's
        // "Pages" object as parent it tells which page is open.
        std::string out;
        for (ew::GameObject* c : w.Obj(parent)->Children())
            if (c->ActiveSelf()) out += (out.empty() ? "" : " ") + c->name;
        return out;
    }
    ew::AudioSource& Music() { return *w.Get<ew::AudioSource>("/Audio/Music"); }
    ew::AudioSource& Effects() { return *w.Get<ew::AudioSource>("/Audio/Effects"); }
    // Empty when no clip is playing, otherwise the asset path, such as "sounds/coin.ogg".
    std::string ClipOf(const ew::AudioSource& s) { return s.PlayingClip() ? s.PlayingClip()->assetPath : ""; }

    bool SaveExists() { return ew::storage::FileExists(game::SaveLoadManager::SavePath()); }
    /// The save file's content. A file that cannot be read, or balances of the wrong length, fail
    /// the test here: call it as ASSERT_NO_FATAL_FAILURE(f.ReadSave(md)), so that the test stops
    /// instead of reading past the balances.
    void ReadSave(game::ManagerData& md) {
        // The fatal assertions below return from the function without a value, so it has to be
        // void and hands its result back through md.
        std::string error;
        ASSERT_TRUE(game::SaveLoadManager::ReadFile(game::SaveLoadManager::SavePath(), md, error)) << error;
        ASSERT_EQ(md.stats.size(), 4u);
        ASSERT_EQ(md.statsItem.size(), 3u);
    }
    /// The coins in the save file (ReadSave's rules: ASSERT_NO_FATAL_FAILURE around it).
    void ReadSavedCoins(int32_t& coins) {
        game::ManagerData md;
        // A failure inside ReadSave() leaves only that function, so it is checked again here
        // before stats[0] is read. The caller's coins then stay unchanged.
        ASSERT_NO_FATAL_FAILURE(ReadSave(md));
        coins = md.stats[0];
    }
    /// Writes a save file with these balances (coin, score, diamond, realMoney) before the first frame.
    void WriteSave(std::vector<int32_t> stats, std::vector<int32_t> items = {0, 0, 0}) {
        // Starts from the current data asset, so whatever else the record takes from it is kept
        // and only the two lists are replaced. Their lengths are not checked here, whereas
        // ReadSave() insists on four and three.
        game::ManagerData md(Data());
        md.stats = std::move(stats);
        md.statsItem = std::move(items);
        std::string error;
        ASSERT_TRUE(game::SaveLoadManager::WriteFile(game::SaveLoadManager::SavePath(), md, error)) << error;
    }

private:
    // Static because it runs in the constructor's initializer list, before the world member
    // exists.
    static std::map<std::string, std::string> Files(const json& data) {
        std::map<std::string, std::string> files{{"data/DataManager.json", data.dump()}};
        // Covers each picture the scene names; one that a test adds to the scene needs an entry
        // here as well.
        for (const char* sprite : {"plain", "none", "bronze", "silver", "gold"})
            files[std::string("art/") + sprite + ".png"] = PngBytes(8, 8);
        // Each sound is just the four-byte marker that opens an Ogg page, with no audio behind it.
        for (const char* clip : {"music", "gameover", "congratulation", "coin"})
            files[std::string("sounds/") + clip + ".ogg"] = "OggS";
        return files;
    }
};

} // namespace flowtest
