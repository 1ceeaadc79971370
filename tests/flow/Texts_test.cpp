// Every text of play, of the game-over tally and of the shop, the medal, and the four groups of shop
// cards, as GameManager writes them each frame.

#include "FlowWorld.h"

#include "player/Character.h"
#include "support/InLanguage.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace flowtest;

namespace {

// One sixteenth of a second is exact in binary floating point, so adding up frames of this length
// brings no rounding error into the tests.
constexpr float kDt = 0.0625f;

// The base scene with the play system's maxCount and maxRate at zero. GmJson gives a reference
// into the scene, so the changes must be made on this local copy before a FlowWorld is built from
// it.
json QuickScene() {
    json scene = BaseScene();
    GmJson(scene)["playingSystem"]["maxCount"] = 0;
    GmJson(scene)["playingSystem"]["maxRate"] = 0;
    return scene;
}

// ---------------------------------------------------------------- number forms

struct LabelCase {
    const char* name;
    // Runs on the live world after its first frames, and one more frame follows before the labels
    // are read.
    std::function<void(FlowWorld&)> set;
    std::vector<std::pair<std::string, std::string>> labels; ///< object path, text
};

// GoogleTest finds this overload by the argument's type and prints the case's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class Labels : public ::testing::TestWithParam<LabelCase> {};

// The values are set only after two frames, so what the game loads at its start cannot replace
// them. The single frame after that must be enough for GameManager to rewrite every label in the
// case.
TEST_P(Labels, ShowTheirValueInItsForm) {
    const LabelCase& c = GetParam();
    FlowWorld f(QuickScene());
    ASSERT_TRUE(f.w.Loaded());
    f.w.Frames(2, kDt);
    c.set(f);
    f.w.Frame(kDt);
    for (const auto& [label, text] : c.labels) EXPECT_EQ(f.Text(label), text) << label;
}

// The labels keep English in their text and draw the player's language, from the game's catalogues.
TEST(LabelsInALanguage, KeepEnglishAndDrawThePlayersWords) {
    // Declared before the world, so it is destroyed after it: the language holds for as long as
    // the world lives.
    test::InLanguage language("es");
    ASSERT_TRUE(language.ok);
    FlowWorld f(QuickScene());
    ASSERT_TRUE(f.w.Loaded());
    f.w.Frames(2, kDt);
    // Values the scene's own texts do not start with (those are in the catalogues as they are).
    f.Gm().playingSystem.score = 500;
    // The label counts from one: a levelCount of 2 reads "Level 3", just as an untouched run reads
    // "Level 1".
    f.Gm().playingSystem.GVRSC.levelCount = 2;
    f.w.Frame(kDt);
    const ew::Text* score = f.w.Get<ew::Text>(path::kPlay + "Score");
    const ew::Text* level = f.w.Get<ew::Text>(path::kOver + "Level");
    ASSERT_TRUE(score && level);
    // The text field keeps the English string and Shown() gives the translated one. Only the words
    // change: the padded number 000500 is the same in both.
    EXPECT_EQ(score->text, "SCORE 000500");
    EXPECT_EQ(score->Shown(), "PUNTOS 000500");
    EXPECT_EQ(level->text, "Level 3");
    EXPECT_EQ(level->Shown(), "Nivel 3");
}

// These three helpers return references to the live objects, so an assignment in a case's setter
// changes the running world itself.
game::GameManager& Gm(FlowWorld& f) { return f.Gm(); }
game::DataManager::ShopData& Shop(FlowWorld& f) { return f.Data().shopData; }
game::Character& Player(FlowWorld& f) { return *f.w.Get<game::Character>("/Player"); }

// Path prefixes for the case table: o is the game-over screen, p the play screen and s the shop.
const std::string o = path::kOver, p = path::kPlay, s = path::kShop;

// The digit counts are minimum widths: shorter numbers get leading zeros and longer ones are shown
// whole. In the six-digit coin label 12 gives 000012, while 1234567 keeps all seven digits. The
// case names become part of the test names, so each must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, Labels,
    ::testing::Values(
        LabelCase{"TwelveCoinsInPlayAndShop",
                  [](FlowWorld& f) { Shop(f).coin = 12; },
                  {{p + "Coin", "000012"}, {s + "Coin", "000012"}}},
        LabelCase{"LongCoinsInFull",
                  [](FlowWorld& f) { Shop(f).coin = 1234567; },
                  {{p + "Coin", "1234567"}, {s + "Coin", "1234567"}}},
        LabelCase{"GemsSixDigits", [](FlowWorld& f) { Shop(f).diamond = 7; }, {{s + "Gems", "000007"}}},
        LabelCase{"GameOverBalanceSevenDigits",
                  [](FlowWorld& f) { Shop(f).coin = 1234; },
                  {{o + "Balance", "0001234"}}},
        LabelCase{"GameOverBalanceEightDigitsInFull",
                  [](FlowWorld& f) { Shop(f).coin = 12345678; },
                  {{o + "Balance", "12345678"}}},
        LabelCase{"ThreeKills",
                  [](FlowWorld& f) { Gm(f).playingSystem.GVRSC.m_enemiesKill = 3; },
                  {{o + "Kills", "0003"}}},
        LabelCase{"TallyGains",
                  [](FlowWorld& f) {
                      Gm(f).playingSystem.GVRSC.coinGet = 150;
                      Gm(f).playingSystem.GVRSC.diamondGet = 3;
                      // The tally's Score label reads this counter, not playingSystem.score, which
                      // feeds the play screen's label and the best score.
                      Gm(f).playingSystem.GVRSC.scoreCount = 42;
                  },
                  {{o + "CoinGet", "00150"}, {o + "GemGet", "00003"}, {o + "Score", "000042"}}},
        LabelCase{"LevelOneBeforeTheTally", [](FlowWorld&) {}, {{o + "Level", "Level 1"}}},
        LabelCase{"CountdownKeepsItsNumber", [](FlowWorld&) {}, {{"/Canvas/Screens/Start/Count", "1"}}},
        LabelCase{"FullHealth",
                  [](FlowWorld& f) { Player(f).curHealth = Player(f).maxHealth = 100; },
                  {{p + "Health", "100 / 100"}}},
        LabelCase{"HealthAfterAHit",
                  [](FlowWorld& f) {
                      Player(f).maxHealth = 100;
                      // A fraction is shown without padding or trailing zeros, and a whole number
                      // such as the maximum of 100 without a decimal point.
                      Player(f).curHealth = 87.5f;
                  },
                  {{p + "Health", "87.5 / 100"}}},
        LabelCase{"HealthInSevenDigits",
                  [](FlowWorld& f) {
                      Player(f).maxHealth = 100;
                      // A third of 100 has no exact float, so this pins the rounding: seven
                      // significant digits, 33.33333.
                      Player(f).curHealth = 100.0f / 3.0f;
                  },
                  {{p + "Health", "33.33333 / 100"}}},
        LabelCase{"ABetterRunRaisesTheBestScoreAtOnce",
                  [](FlowWorld& f) {
                      // The stored best score. The run's 500 beats it, and Best must read 000500
                      // after one frame, with no game over in between.
                      Shop(f).score = 300;
                      Gm(f).playingSystem.score = 500;
                  },
                  {{p + "Score", "SCORE 000500"}, {o + "Best", "000500"}}},
        LabelCase{"AWorseRunLeavesTheBestScore",
                  [](FlowWorld& f) {
                      // A best of 300 against a run of 20: the play screen follows the run while
                      // Best stays at 000300.
                      Shop(f).score = 300;
                      Gm(f).playingSystem.score = 20;
                  },
                  {{p + "Score", "SCORE 000020"}, {o + "Best", "000300"}}}),
    [](const auto& c) { return std::string(c.param.name); });

// ---------------------------------------------------------------- medal

struct MedalCase {
    const char* name;
    // Thresholds, sprites and names are matched by index, so entry 1 of each belongs to the same
    // medal. The lists may differ in length.
    std::vector<int> thresholds;
    std::vector<std::string> sprites;
    std::vector<std::string> names;
    int score;
    std::string sprite; ///< shown afterwards
    std::string medal;
};

void PrintTo(const MedalCase& c, std::ostream* os) { *os << c.name; }

class Medal : public ::testing::TestWithParam<MedalCase> {};

// The three lists go into the scene's JSON before the world is built, because the world takes them
// from there. The score is set on the running game, and the next frame has to choose the medal.
TEST_P(Medal, FollowsTheHighestReachedThreshold) {
    const MedalCase& c = GetParam();
    json scene = QuickScene();
    json& gm = GmJson(scene);
    gm["playingSystem"]["highscoreAchievement"] = c.thresholds;
    gm["uI"]["playerUI"]["spriteMedal"] = c.sprites;
    gm["uI"]["playerUI"]["stringMedal"] = c.names;
    FlowWorld f(scene);
    ASSERT_TRUE(f.w.Loaded());
    f.w.Frame(kDt);
    f.Gm().playingSystem.score = c.score;
    f.w.Frame(kDt);
    const auto& sprite = f.w.Get<ew::Image>(path::kOver + "Medal")->sprite;
    // An image with no sprite compares as an empty path, so a lost picture fails the test instead
    // of crashing it.
    EXPECT_EQ(sprite ? sprite->assetPath : "", c.sprite);
    EXPECT_EQ(f.Text(path::kOver + "MedalName"), c.medal);
}

const std::vector<std::string> kSprites = {"art/bronze.png", "art/silver.png", "art/gold.png"};
const std::vector<std::string> kNames = {"Bronze", "Silver", "Gold"};

// The medal is the last index whose threshold is at or below the score, whatever the order of the
// list. With 1000, 500, 100 and a score of 700, indices 1 and 2 are reached and 2 wins, so gold
// shows. With one picture and two names, a score of 1000 reaches index 2 and shows the last of
// each: bronze and "Silver". "art/none.png" and "none" are what the scene itself holds when
// nothing is written.
INSTANTIATE_TEST_SUITE_P(
    Cases, Medal,
    ::testing::Values(
        MedalCase{
            "BetweenTheSecondAndThird", {100, 500, 1000}, kSprites, kNames, 700, "art/silver.png", "Silver"},
        MedalCase{"OnAThreshold", {100, 500, 1000}, kSprites, kNames, 100, "art/bronze.png", "Bronze"},
        MedalCase{"AboveAll", {100, 500, 1000}, kSprites, kNames, 5000, "art/gold.png", "Gold"},
        MedalCase{"NoneReachedKeepsTheAuthoredMedal",
                  {100, 500, 1000},
                  kSprites,
                  kNames,
                  50,
                  "art/none.png",
                  "none"},
        MedalCase{"TheHighestIndexDecides", {1000, 500, 100}, kSprites, kNames, 700, "art/gold.png", "Gold"},
        // Content with fewer pictures and names than thresholds shows what it has.
        MedalCase{"ShortArraysWriteWhatExists",
                  {100, 500, 1000},
                  {"art/bronze.png"},
                  {"Bronze", "Silver"},
                  1000,
                  "art/bronze.png",
                  "Silver"},
        MedalCase{"NoPicturesOrNames", {100}, {}, {}, 1000, "art/none.png", "none"}),
    [](const auto& c) { return std::string(c.param.name); });

// ---------------------------------------------------------------- shop cards

struct CardCase {
    const char* name;
    const char* table; ///< the data table whose row 0 is replaced
    json row;
    const char* group; ///< card name prefix
    // Pairs of a label on card 0 and its expected text. "authored" is the text the scene starts
    // with, so expecting it means GameManager must not write that label.
    std::vector<std::pair<std::string, std::string>> labels;
};

void PrintTo(const CardCase& c, std::ostream* os) { *os << c.name; }

class Cards : public ::testing::TestWithParam<CardCase> {};

// The row replaces row 0 of its table before the world is built, and card 0 of the group must show
// it. The first frame lets the load happen and the second writes the cards from the values put
// back after it.
TEST_P(Cards, ShowTheirRow) {
    const CardCase& c = GetParam();
    json data = BaseData();
    data["shopData"][c.table][0] = c.row;
    FlowWorld f(QuickScene(), data);
    ASSERT_TRUE(f.w.Loaded());
    f.w.Frame(kDt);
    // Load() has just replaced bought flags and counts with the (absent) save's; put the row back.
    auto& shop = f.Data().shopData;
    if (std::string(c.table) == "weaponsShop") shop.weaponsShop[0].isBuy = c.row.value("isBuy", false);
    if (std::string(c.table) == "items") shop.items[0].count = c.row.value("count", 0);
    f.w.Frame(kDt);
    for (const auto& [label, text] : c.labels) EXPECT_EQ(f.CardText(c.group, 0, label), text) << label;
}

// Four flags of the same type in a row, so their order matters in the calls: bought, equipped,
// gems, real money.
json Weapon(bool buy, bool equip, bool diamond, bool realMoney) {
    return {{"name", "Rifle"},  {"price", 300},         {"isBuy", buy},
            {"isEquip", equip}, {"isDiamond", diamond}, {"isRealMoney", realMoney}};
}
json Character(bool buy, bool equip, bool diamond) {
    return {{"name", "Tank"}, {"price", 300}, {"isBuy", buy}, {"isEquip", equip}, {"isDiamond", diamond}};
}
// Name and title differ on purpose: the card's Title must show "An offer", not "Offer".
json TopUp(bool diamond, bool realMoney) {
    return {{"name", "Offer"},          {"title", "An offer"}, {"isDiamond", diamond},
            {"isRealMoney", realMoney}, {"price", 300},        {"value", 1000}};
}

// The Price label is chosen in a fixed order. A bought row shows its equip state, even when it is
// priced in gems; otherwise gems come before real money, and coins are what remains. Equipped
// without bought counts for nothing: that weapon still reads "300 COIN". A top-up has no coin
// form, so with neither flag its label is left alone. An item's count is not cut to its maximum: 7
// of 3 reads "7 / 3".
INSTANTIATE_TEST_SUITE_P(
    Cases, Cards,
    ::testing::Values(
        CardCase{"WeaponBoughtAndEquipped",
                 "weaponsShop",
                 Weapon(true, true, false, false),
                 "Weapon",
                 {{"Price", "Unequiped"}, {"Title", "Rifle"}, {"Count", "authored"}}},
        CardCase{
            "WeaponBought", "weaponsShop", Weapon(true, false, true, false), "Weapon", {{"Price", "Equip"}}},
        CardCase{"WeaponForGems",
                 "weaponsShop",
                 Weapon(false, false, true, false),
                 "Weapon",
                 {{"Price", "300 GEMS"}}},
        CardCase{"WeaponForRealMoney",
                 "weaponsShop",
                 Weapon(false, false, false, true),
                 "Weapon",
                 {{"Price", "Rp. 300"}}},
        CardCase{"WeaponGemsBeforeRealMoney",
                 "weaponsShop",
                 Weapon(false, false, true, true),
                 "Weapon",
                 {{"Price", "300 GEMS"}}},
        CardCase{"WeaponForCoins",
                 "weaponsShop",
                 Weapon(false, true, false, false),
                 "Weapon",
                 {{"Price", "300 COIN"}}},
        CardCase{"CharacterBoughtAndEquipped",
                 "characterShop",
                 Character(true, true, false),
                 "Character",
                 {{"Price", "Unequiped"}, {"Title", "Tank"}, {"Count", "authored"}}},
        CardCase{"CharacterBought",
                 "characterShop",
                 Character(true, false, false),
                 "Character",
                 {{"Price", "Equip"}}},
        CardCase{"CharacterForGems",
                 "characterShop",
                 Character(false, false, true),
                 "Character",
                 {{"Price", "300 GEMS"}}},
        CardCase{"CharacterForCoins",
                 "characterShop",
                 Character(false, false, false),
                 "Character",
                 {{"Price", "300 COIN"}}},
        CardCase{"TopUpForGems",
                 "gemsCoinShop",
                 TopUp(true, false),
                 "TopUp",
                 {{"Price", "300 Gems"}, {"Title", "An offer"}, {"Count", "authored"}}},
        CardCase{"TopUpForRealMoney", "gemsCoinShop", TopUp(false, true), "TopUp", {{"Price", "Rp. 300"}}},
        CardCase{"TopUpWithNoKindKeepsItsPrice",
                 "gemsCoinShop",
                 TopUp(false, false),
                 "TopUp",
                 {{"Price", "authored"}, {"Title", "An offer"}}},
        CardCase{"Item",
                 "items",
                 {{"name", "Bomb"}, {"count", 2}, {"price", 120}, {"maxCount", 3}},
                 "Item",
                 {{"Price", "120"}, {"Count", "2 / 3"}, {"Title", "Bomb"}}},
        CardCase{"ItemAboveItsMaximum",
                 "items",
                 {{"name", "Bomb"}, {"count", 7}, {"price", 120}, {"maxCount", 3}},
                 "Item",
                 {{"Count", "7 / 3"}}}),
    [](const auto& c) { return std::string(c.param.name); });

// Cards are filled by index from the group's own list, so a null entry or a card left out of the
// list keeps its authored text while its neighbours are still written.
TEST(CardGroups, AShortGroupShowsWhatItHasAndAnEmptyOneIsLeftAlone) {
    json scene = QuickScene();
    json& shopUI = GmJson(scene)["shopUI"];
    // Two item cards and a gone card for three rows; no weapon cards at all.
    shopUI["items"]["cardShop"] = json::array({CardPath("Item", 0) + "#CardShop", nullptr});
    // The weapon cards still exist in the scene, but with an empty list GameManager has no way to
    // reach them.
    shopUI["weaponsShop"]["cardShop"] = json::array();
    FlowWorld f(scene);
    ASSERT_TRUE(f.w.Loaded());
    f.w.Frames(2, kDt);
    EXPECT_EQ(f.CardText("Item", 0, "Title"), "m_Health");
    EXPECT_EQ(f.CardText("Item", 1, "Title"), "authored");
    EXPECT_EQ(f.CardText("Item", 2, "Title"), "authored");
    EXPECT_EQ(f.CardText("Weapon", 0, "Price"), "authored");
    EXPECT_EQ(f.CardText("Weapon", 1, "Title"), "authored");
    // The character and top-up groups are still filled, so a gap in one group does not stop the
    // others.
    EXPECT_EQ(f.CardText("Character", 1, "Title"), "Scout");
    EXPECT_EQ(f.CardText("TopUp", 0, "Price"), "10 Gems");
}

TEST(CardGroups, CardsPastTheTableAreNeverWritten) {
    json data = BaseData();
    // Leaves fewer rows than cards: card 1 has no row behind it, so filling must stop at the end
    // of the table and not read past it.
    data["shopData"]["characterShop"].erase(1);
    FlowWorld f(QuickScene(), data);
    ASSERT_TRUE(f.w.Loaded());
    f.w.Frames(2, kDt);
    EXPECT_EQ(f.CardText("Character", 0, "Title"), "Ranger");
    // Both labels are checked, since a card without a row must be left wholly untouched, neither
    // blanked nor given the row of another card.
    EXPECT_EQ(f.CardText("Character", 1, "Title"), "authored");
    EXPECT_EQ(f.CardText("Character", 1, "Price"), "authored");
}

} // namespace
