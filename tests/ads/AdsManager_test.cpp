// The ad adapter over a scripted service: initialisation from the settings, one operation per
// placement, the logged events, the reward hand-off to the run controller, and a scene reload.

#include "ads/AdsManager.h"
#include "ads/AdsScripted.h"
#include "app/App.h"
#include "data/SaveLoadManager.h"
#include "engine/audio/AudioComponents.h"
#include "engine/core/Content.h"
#include "flow/GameManager.h"
#include "media/MediaFiles.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using ew::AdResult;
using game::AdsManager;

// Runs the adapter in a one-object scene against a scripted ad service, which records calls as
// text and holds queued events until a frame delivers them. AdWorld installs that service, runs
// the first tick so that the adapter registers itself, then sets the coins and empties the log. A
// test presses an operation or queues an event, runs a frame if an event must arrive, and reads
// the recorded calls, the log, the balance in memory or the save file. The offer test at the end
// needs no world: it calls the static ShopOffer on tables built by hand.
const std::string kInter = "Interstitial_Android";
const std::string kReward = "Rewarded_Android";
const std::string kBanner = "Banner_Android";

// The controller as the play scene has it: the run controller, its effects source and the adapter.
const char* kScene = R"({"version": 1, "objects": [
  {"name": "Controller", "components": [
    {"type": "AudioSource"},
    {"type": "GameManager", "dataManager": "data/DataManager.json",
     "audioClips": {"coin": "sounds/coin.wav", "bgEffects": "/Controller#AudioSource"},
     "scriptedObject": {"adsManager": "/Controller#AdsManager"}},
    {"type": "AdsManager"}]}]})";

// Holds no coin balance; AdWorld writes one into the loaded data after the first tick.
const char* kData = R"({"version": 1, "shopData": {"items": [{"name": "Bomb", "price": 5, "maxCount": 3}]}})";

/// The scene on a scripted service, its first ticks run, with `coin` coins and no save file yet.
struct AdWorld {
    explicit AdWorld(int coin = 50, std::string gameId = "3719245")
        : w(kScene, {}, {{"data/DataManager.json", kData}, {"sounds/coin.wav", test::SilentWav(0.2f)}},
            Settings(std::move(gameId))) {
        // The world takes ownership, and the raw pointer stays behind so that tests can script and
        // inspect the service. It has to be installed before the first frame, because the
        // adapter's first tick already calls Initialize and AddListener on it.
        auto owned = std::make_unique<ew::ScriptedAdService>();
        ads = owned.get();
        w.W().SetAds(std::move(owned));
        w.Frame();
        Data().shopData.coin = coin; // the first tick read the (missing) save file
        // Drops whatever the first tick logged, so that line counts in a test cover only what the
        // test itself caused.
        w.Log().Clear();
    }
    // Static because the constructor calls it in the initialiser of `w`, before any member exists.
    static ew::Settings Settings(std::string gameId) {
        ew::Settings s;
        s.adGameId = std::move(gameId);
        return s;
    }
    test::TestWorld w;
    ew::ScriptedAdService* ads = nullptr;

    AdsManager* Ads() { return w.Get<AdsManager>("/Controller"); }
    game::GameManager* Gm() { return w.Get<game::GameManager>("/Controller"); }
    // Looked up afresh on each call, so it follows the controller through a scene reload. The
    // controller and its data must exist, as neither pointer is checked.
    game::DataManager& Data() { return *Gm()->dataManager; }
    ew::AudioSource* Effects() { return w.Get<ew::AudioSource>("/Controller"); }
    /// Calls a bound operation by name, as a button does.
    void Press(const std::string& op) {
        // Goes through the type's operation table, so an operation that is not registered fails
        // here even if the method exists. ASSERT leaves only Press, and the calling test carries
        // on after the failure.
        const ew::OperationInfo* info = Ads()->Type()->FindOperation(op);
        ASSERT_NE(info, nullptr) << op << " is not bindable";
        std::string error;
        ASSERT_TRUE(info->call(Ads(), std::nullopt, error)) << error;
    }
    /// The coin balance in the save file, or -1 without one.
    int SavedCoins() {
        // Reads from disk rather than from memory, so a value here proves that a save took place.
        // The coins are the first entry of `stats`.
        game::ManagerData saved;
        std::string error;
        if (!game::SaveLoadManager::ReadFile(game::SaveLoadManager::SavePath(), saved, error)) return -1;
        return saved.stats.at(0);
    }
    int Lines(const std::string& text) { return w.Log().Count(text); }
};

TEST(AdsManager, FirstTickInitialisesWithTheSettingsIdentifierThenListens) {
    AdWorld a(50, "1234567");
    // Compares the whole call list, which fixes the order as well: Initialize comes before
    // AddListener, and nothing else is called on the first tick.
    EXPECT_EQ(a.ads->calls,
              (std::vector<std::string>{"Initialize 1234567 test=0 perPlacement=0", "AddListener"}));
    EXPECT_TRUE(a.ads->Has(a.Ads()));
}

TEST(AdsManager, TheGameIdentifierIsASevenDigitSetting) {
    // Uses the game's own content directory, not the small scene above, so this checks the
    // settings file that the game loads.
    ew::Content content(test::GameContentDir());
    ew::Settings settings;
    ASSERT_TRUE(app::LoadSettings(content, settings));
    ASSERT_EQ(settings.adGameId.size(), 7u);
    for (char c : settings.adGameId) EXPECT_TRUE(c >= '0' && c <= '9') << settings.adGameId;
}

// The two full-screen "not ready" rows make the other placement ready, which shows that the
// adapter asks about its own placement and not whether just anything is loaded. An interstitial
// that is not ready is passed over silently, while the other two log a line.
TEST(AdsManager, EachOperationAsksForItsPlacementOnlyWhenItIsReady) {
    struct Case {
        const char* name;
        std::function<void(AdWorld&)> press;
        std::string ready; ///< the placement made ready first ("" for none)
        std::vector<std::string> calls;
        const char* line; ///< the one line logged, or null
    };
    // Called directly because it takes a callback, and Press calls operations without an argument.
    auto rewarded = [](AdWorld& a) { a.Ads()->PlayRewardedAd([] {}); };
    const Case cases[] = {
        {"interstitial ready", [](AdWorld& a) { a.Press("PlayAd"); }, kInter, {"Show " + kInter}, nullptr},
        {"interstitial not ready", [](AdWorld& a) { a.Press("PlayAd"); }, kReward, {}, nullptr},
        {"rewarded ready", rewarded, kReward, {"Show " + kReward}, nullptr},
        {"rewarded not ready", rewarded, kInter, {}, "Rewarded ad is not ready!"},
        {"banner ready",
         [](AdWorld& a) { a.Press("ShowBannerAd"); },
         kBanner,
         {"SetBannerPosition BottomCenter", "ShowBanner " + kBanner},
         nullptr},
        {"banner not ready", [](AdWorld& a) { a.Press("ShowBannerAd"); }, "", {}, "Banner ad is not ready!"},
        {"hide banner", [](AdWorld& a) { a.Ads()->HideBannerAd(); }, "", {"HideBanner destroy=0"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world per row keeps a placement made ready in one case from leaking into the
        // next.
        AdWorld a;
        // Removes the Initialize and AddListener entries of the first tick, so that the list holds
        // just what the press caused.
        a.ads->calls.clear();
        if (!c.ready.empty()) a.ads->SetReady(c.ready);
        c.press(a);
        EXPECT_EQ(a.ads->calls, c.calls);
        std::vector<std::string> lines;
        for (const auto& l : a.w.Log().Lines()) lines.push_back(l.text);
        EXPECT_EQ(lines, c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
}

TEST(AdsManager, LogsTheServiceEventsAndRewardsOnlyAFinishedRewardedAd) {
    struct Case {
        const char* name;
        std::function<void(ew::ScriptedAdService&)> fire;
        std::vector<std::string> lines;
        int rewards;
    };
    // A reward needs both the exact rewarded placement and the Finished result. The
    // "rewarded_android" row differs from the real name only in case and must not pay.
    const Case cases[] = {
        {"ready", [](auto& s) { s.QueueReady(kBanner); }, {"Ads are ready!"}, 0},
        {"error", [](auto& s) { s.QueueError("no fill"); }, {"Ads are error : no fill"}, 0},
        {"start", [](auto& s) { s.QueueStart(kReward); }, {"Video started!"}, 0},
        {"rewarded finished",
         [](auto& s) { s.QueueFinish(kReward, AdResult::Finished); },
         {"Player Should Be Rewarded!"},
         1},
        {"rewarded skipped", [](auto& s) { s.QueueFinish(kReward, AdResult::Skipped); }, {}, 0},
        {"rewarded failed", [](auto& s) { s.QueueFinish(kReward, AdResult::Failed); }, {}, 0},
        {"interstitial finished", [](auto& s) { s.QueueFinish(kInter, AdResult::Finished); }, {}, 0},
        {"other placement finished",
         [](auto& s) { s.QueueFinish("rewarded_android", AdResult::Finished); },
         {},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdWorld a;
        int rewards = 0;
        a.Ads()->PlayRewardedAd([&] { ++rewards; }); // not ready: logs, keeps the callback
        a.w.Log().Clear();
        // This only queues the event; the listener hears it in the frame that follows.
        c.fire(*a.ads);
        a.w.Frame();
        std::vector<std::string> lines;
        for (const auto& l : a.w.Log().Lines()) lines.push_back(l.text);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(rewards, c.rewards);
    }
}

// The adapter keeps a single callback, so the second request overwrites the first. One finish
// gives first = 0 and second = 1; another finish without a new request calls the same callback
// again, giving second = 2.
TEST(AdsManager, TwoRequestsBeforeOneFinishRewardTheSecondOnly) {
    AdWorld a;
    a.ads->SetReady(kReward);
    int first = 0, second = 0;
    a.Ads()->PlayRewardedAd([&] { ++first; });
    a.Ads()->PlayRewardedAd([&] { ++second; });
    a.ads->QueueFinish(kReward, AdResult::Finished);
    a.w.Frame();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    a.ads->QueueFinish(kReward, AdResult::Finished);
    a.w.Frame();
    EXPECT_EQ(second, 2) << "the callback stays until the next request replaces it";
}

TEST(AdsManager, AReloadedSceneLeavesOneListenerAndTheOldAdapterIsNeverCalled) {
    AdWorld a;
    for (int load = 0; load < 2; ++load) {
        a.w.W().LoadScene("Test");
        a.w.Frames(2); // the load at the end of the first, the new first ticks in the second
    }
    // One registration from the first scene plus one per reload makes 3, and each of the two
    // unloaded adapters withdrew once, so 3 - 2 = 1 listener is left.
    EXPECT_EQ(a.ads->Count("AddListener"), 3);
    EXPECT_EQ(a.ads->Count("RemoveListener"), 2);
    ASSERT_EQ(a.ads->ListenerCount(), 1u);
    EXPECT_TRUE(a.ads->Has(a.Ads()));
    a.w.Log().Clear();
    // An adapter left over from an earlier scene would log this line too, so a count of exactly 1
    // shows that only the current one hears the event.
    a.ads->QueueStart(kReward);
    a.w.Frame();
    EXPECT_EQ(a.Lines("Video started!"), 1);
}

// ---------------------------------------------------------------- the run controller's reward

TEST(RewardedAd, RequestedWhileNotReadyLogsAndSavesAndPaysNothing) {
    AdWorld a(70);
    a.Gm()->OnRewardPlay();
    EXPECT_EQ(a.Lines("Rewarded ad is not ready!"), 1);
    // The 70 coins were set in memory only, so finding them in the file means that OnRewardPlay
    // saved even though no ad could be shown.
    EXPECT_EQ(a.SavedCoins(), 70);
    a.w.Frames(3);
    EXPECT_EQ(a.Data().shopData.coin, 70);
    EXPECT_EQ(a.ads->Count("Show"), 0);
}

// The request saves the old balance of 70, and the finish event adds 200 and saves again: 70 + 200
// = 270 in memory and in the file by the end of the same frame.
TEST(RewardedAd, AFinishedAdPaysExactly200CoinsWithTheCoinSoundAndSavesThem) {
    AdWorld a(70);
    a.ads->SetReady(kReward);
    a.Gm()->OnRewardPlay();
    EXPECT_EQ(a.ads->calls.back(), "Show " + kReward);
    EXPECT_EQ(a.SavedCoins(), 70) << "saved at the request, before any reward";
    EXPECT_EQ(a.Data().shopData.coin, 70);
    a.ads->QueueStart(kReward);
    a.ads->QueueFinish(kReward, AdResult::Finished);
    a.w.Frame();
    EXPECT_EQ(a.Data().shopData.coin, 270);
    EXPECT_EQ(a.SavedCoins(), 270) << "closing the game right after the ad keeps the coins";
    ASSERT_NE(a.Effects(), nullptr);
    // The controller's one audio source plays the effect, so its current clip tells which sound
    // was started.
    EXPECT_EQ(a.Effects()->clip, a.Gm()->audioClips.coin);
    EXPECT_TRUE(a.Effects()->IsPlaying());
    EXPECT_EQ(a.Lines("Video started!"), 1);
    EXPECT_EQ(a.Lines("Player Should Be Rewarded!"), 1);
}

TEST(RewardedAd, AFinishedInterstitialOrASkippedRewardedAdPaysNothing) {
    const std::pair<std::string, AdResult> endings[] = {{kInter, AdResult::Finished},
                                                        {kReward, AdResult::Skipped}};
    for (const auto& [placement, result] : endings) {
        SCOPED_TRACE(placement);
        AdWorld a(70);
        a.ads->SetReady(kReward);
        // The rewarded ad is requested in both cases, so a reward callback is waiting. Without it,
        // the unchanged balance would say nothing about how the placement and the result are
        // checked.
        a.Gm()->OnRewardPlay();
        a.ads->QueueFinish(placement, result);
        a.w.Frame();
        EXPECT_EQ(a.Data().shopData.coin, 70);
        EXPECT_FALSE(a.Effects()->IsPlaying());
    }
}

} // namespace

namespace {

// The banner's offer from the shop tables: the cheapest article the player lacks, coins before gems.
TEST(AdsManagerOffer, OffersTheCheapestArticleThePlayerLacks) {
    using Shop = game::DataManager::ShopData;
    using Weapon = Shop::WeaponsShop;
    using Character = Shop::CharacterShop;
    // Takes the place of the picture lookup and writes the table and row into the name: "w2.png"
    // is weapon row 2 and "c0.png" character row 0. The expected sprite thereby checks the row
    // that ShopOffer chose.
    auto art = [](bool isCharacter, size_t row) {
        return std::string(isCharacter ? "c" : "w") + std::to_string(row) + ".png";
    };
    // A template because weapon and character rows are separate types that share these four
    // fields. Flags not set here, such as isEquip, keep their defaults.
    auto row = []<class Row>(Row r, const char* name, int price, bool diamond, bool bought) {
        r.name = name;
        r.price = price;
        r.isDiamond = diamond;
        r.isBuy = bought;
        return r;
    };
    auto weapon = [&](const char* name, int price, bool diamond, bool bought = false) {
        return row(Weapon{}, name, price, diamond, bought);
    };
    auto character = [&](const char* name, int price, bool diamond, bool bought = false) {
        return row(Character{}, name, price, diamond, bought);
    };
    // At 1 coin this would be the cheapest article in its case, so it would win if real-money rows
    // were not skipped.
    Weapon realMoney = weapon("Gold", 1, false);
    realMoney.isRealMoney = true;
    Weapon equipped = weapon("Pistol", 0, false);
    equipped.isEquip = true;
    struct Case {
        const char* name;
        std::vector<Weapon> weapons;
        std::vector<Character> characters;
        std::string sprite, title, price;
        bool gems;
    };
    // Currency is compared before price. In the first case the 300 coin character beats the 20 gem
    // weapon; in the second, Uzi at 1200 coins beats Tank at 5 gems because Rifle is already
    // bought. Only when no coin article is left does the lowest gem price win, 5 against 20 in the
    // third.
    const Case cases[] = {
        {"a character cheaper than any weapon",
         {weapon("Rifle", 900, false), weapon("Laser", 20, true)},
         {character("Scout", 300, false)},
         "c0.png",
         "Scout",
         "300 COIN",
         false},
        {"coins before gems, owned ones skipped",
         {weapon("Rifle", 900, false, true), weapon("Laser", 20, true), weapon("Uzi", 1200, false)},
         {character("Tank", 5, true)},
         "w2.png",
         "Uzi",
         "1200 COIN",
         false},
        {"only gems left",
         {weapon("Laser", 20, true)},
         {character("Tank", 5, true)},
         "c0.png",
         "Tank",
         "5 GEMS",
         true},
        {"the default, free and real-money articles are not offered",
         {equipped, realMoney, weapon("Free", 0, false), weapon("Twin", 50, true)},
         {},
         "w3.png",
         "Twin",
         "50 GEMS",
         true},
        {"everything owned: the shop itself",
         {weapon("Rifle", 900, false, true)},
         {character("Scout", 300, false, true)},
         "art/ui/logo.png",
         "EDGEWAVE",
         "Visit the shop",
         false},
    };
    for (const Case& c : cases) {
        Shop shop;
        shop.weaponsShop = c.weapons;
        shop.characterShop = c.characters;
        ew::HouseBanner offer = AdsManager::ShopOffer(shop, art);
        EXPECT_EQ(offer.sprite, c.sprite) << c.name;
        EXPECT_EQ(offer.title, c.title) << c.name;
        EXPECT_EQ(offer.price, c.price) << c.name;
        // A coin price and the fallback keep the default colour, and a gem price must change it.
        EXPECT_EQ(offer.priceColor == ew::HouseBanner{}.priceColor, !c.gems) << c.name << ": gems are blue";
    }
}

} // namespace
