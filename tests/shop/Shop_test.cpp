// The shop's buttons: affordability, the item limit, rows sharing a name, buying and equipping
// characters and weapons, top-up offers. Every button is pressed through its bound operation, and
// every save is counted as the save file is replaced.

#include "data/SaveLoadManager.h"
#include "flow/GameManager.h"
#include "shop/ShopManager.h"
#include "support/Harness.h"
#include "support/InLanguage.h"
#include "weapons/Weapon.h"
#include "weapons/WeaponSelect.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using ShopData = game::DataManager::ShopData;
using Item = ShopData::Items;
using WeaponRow = ShopData::WeaponsShop;
using CharacterRow = ShopData::CharacterShop;
using Offer = ShopData::GemsCoinShop;

/// Counts the saves written into a folder: each save replaces "SaveFile.sav" as a whole.
class SaveWatch {
public:
    // Non-blocking, so that reading an empty queue returns at once and Take can end its loop
    // instead of waiting for a save that never comes.
    explicit SaveWatch(const std::filesystem::path& dir) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // The folder is watched, not the file: a file replaced by renaming is a new file, and a
        // watch on the old one would miss it. The folder has to exist by now, or the watch is not
        // added and Ok() stays false.
        if (fd_ >= 0) ok_ = ::inotify_add_watch(fd_, dir.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) >= 0;
    }
    ~SaveWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    SaveWatch(const SaveWatch&) = delete;
    SaveWatch& operator=(const SaveWatch&) = delete;
    // When this is false, Take finds nothing and returns 0, which looks the same as "no save". The
    // first test below checks it for that reason.
    bool Ok() const { return ok_; }

    /// Saves completed since the last call. The kernel queues the events inside the writing call, so
    /// everything a press wrote is here when it returns.
    int Take() {
        // Reads until the queue is empty, so each call starts the count afresh for the next one.
        int saves = 0;
        // The events are read in place through a cast pointer, so the buffer needs their
        // alignment.
        alignas(inotify_event) char buf[4096];
        for (;;) {
            ssize_t n = ::read(fd_, buf, sizeof buf);
            // An empty queue gives -1 here, the normal way out of the loop.
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                // Events for other names in the folder, such as a temporary file, do not count. An
                // event with len 0 carries no name at all; a name that is present ends in a zero
                // byte, so strcmp can read it.
                if (e->len > 0 && std::strcmp(e->name, "SaveFile.sav") == 0) ++saves;
                // Events differ in length: the header is followed by len bytes, which hold the
                // name and its padding. One read can return several of them.
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return saves;
    }

private:
    // Negative when inotify could not be started; the constructor and destructor then leave it
    // alone.
    int fd_;
    bool ok_ = false;
};

// The run controller with the shop, the look holder with three looks and the weapon holder with
// three weapons (their components off: only their selection matters here).
const char* kScene = R"({"version": 1, "objects": [
  {"name": "Controller", "components": [
    {"type": "GameManager", "dataManager": "data/DataManager.json"}, {"type": "ShopManager"}]},
  {"name": "Looks", "components": [{"type": "CharacterSelect"}], "children": [
    {"name": "Ranger"}, {"name": "Scout", "active": false}, {"name": "Tank", "active": false}]},
  {"name": "Weapons", "components": [{"type": "WeaponSelect"}], "children": [
    {"name": "Pistol", "components": [{"type": "Weapon", "enabled": false}]},
    {"name": "Rifle", "active": false, "components": [{"type": "Weapon", "enabled": false}]},
    {"name": "Twin", "active": false, "components": [{"type": "Weapon", "enabled": false}]}]}]})";

// The same with one card for each table of the shop, each with its price and refusal lines.
const char* kSceneWithCards = R"({"version": 1, "objects": [
  {"name": "Controller", "components": [
    {"type": "GameManager", "dataManager": "data/DataManager.json", "shopUI": {
      "items": {"cardShop": ["/Cards/Item#CardShop"]},
      "weaponsShop": {"cardShop": ["/Cards/Weapon#CardShop"]},
      "characterShop": {"cardShop": ["/Cards/Character#CardShop"]},
      "topUpShop": {"cardShop": ["/Cards/TopUp#CardShop"]}}},
    {"type": "ShopManager"}]},
  {"name": "Looks", "components": [{"type": "CharacterSelect"}], "children": [{"name": "Ranger"}]},
  {"name": "Weapons", "components": [{"type": "WeaponSelect"}], "children": [
    {"name": "Pistol", "components": [{"type": "Weapon", "enabled": false}]}]},
  {"name": "Cards", "children": [
    {"name": "Item", "components": [{"type": "CardShop", "textPrice": "./Price#Text", "textRefusal": "./Refusal#Text"}],
     "children": [{"name": "Price", "components": [{"type": "Text"}]},
                  {"name": "Refusal", "components": [{"type": "Text"}]}]},
    {"name": "Weapon", "components": [{"type": "CardShop", "textPrice": "./Price#Text", "textRefusal": "./Refusal#Text"}],
     "children": [{"name": "Price", "components": [{"type": "Text"}]},
                  {"name": "Refusal", "components": [{"type": "Text"}]}]},
    {"name": "Character", "components": [{"type": "CardShop", "textPrice": "./Price#Text", "textRefusal": "./Refusal#Text"}],
     "children": [{"name": "Price", "components": [{"type": "Text"}]},
                  {"name": "Refusal", "components": [{"type": "Text"}]}]},
    {"name": "TopUp", "components": [{"type": "CardShop", "textPrice": "./Price#Text", "textRefusal": "./Refusal#Text"}],
     "children": [{"name": "Price", "components": [{"type": "Text"}]},
                  {"name": "Refusal", "components": [{"type": "Text"}]}]}]}]})";

/// The shop after the scene's first ticks, with empty tables and balances: each test writes the
/// rows it needs.
struct Shop {
    // The data file holds nothing but its version, which leaves the tables empty.
    explicit Shop(const char* scene = kScene)
        : w(scene, {}, {{"data/DataManager.json", R"({"version": 1})"}}), watch(w.DataDir()) {
        // The first frames let the components start. Whatever they saved or logged is dropped
        // next, so that the tests count only what their own presses cause.
        w.Frames(2);
        watch.Take();
        w.Log().Clear();
    }
    // Declared before the watch because members are built in this order, and the watch needs the
    // world's data folder.
    test::TestWorld w;
    SaveWatch watch;

    // A reference to the live data, not a copy: rows and balances written through it are what the
    // next press or frame works with.
    ShopData& S() { return w.Get<game::GameManager>("/Controller")->dataManager->shopData; }
    /// Presses the shop button bound to `op` with the row name `arg`.
    void Press(const std::string& op, const std::string& arg) {
        // The operation is looked up by its name and given its argument as text, as a button's
        // binding does, so a renamed or unregistered operation fails here. A failed ASSERT leaves
        // only this helper; the calling test is marked as failed but runs on.
        auto* shop = w.Get<game::ShopManager>("/Controller");
        const ew::OperationInfo* info = shop->Type()->FindOperation(op);
        ASSERT_NE(info, nullptr) << op;
        std::string error;
        ASSERT_TRUE(info->call(shop, arg, error)) << error;
    }
    // Taking the count also resets it, so each check covers the presses since the previous one.
    int Saves() { return watch.Take(); }
    /// The save file as written. A file that cannot be read, or balances of the wrong length, fail
    /// the test here: call it as ASSERT_NO_FATAL_FAILURE(shop.ReadSaved(d)), so that the test stops
    /// instead of reading past them.
    void ReadSaved(game::ManagerData& d) {
        std::string error;
        ASSERT_TRUE(game::SaveLoadManager::ReadFile(game::SaveLoadManager::SavePath(), d, error)) << error;
        ASSERT_EQ(d.stats.size(), 4u);
        // The caller sets up three item rows and compares these counts with them in order.
        ASSERT_EQ(d.statsItem.size(), 3u);
    }
    /// Names of the active children of `holder`, in child order.
    std::string Shown(const std::string& holder) {
        std::string out;
        // Looks at each child's own active flag, which is what selecting a look or a weapon
        // changes. More than one active child gives more than one name, so a selection that failed
        // to hide the old one shows in the comparison.
        for (ew::GameObject* c : w.Obj(holder)->Children())
            if (c->ActiveSelf()) out += (out.empty() ? "" : " ") + c->name;
        return out;
    }
};

// Names in row order with a space between them. Each equipped row adds its name, so two equipped
// rows named alike would give it twice.
std::string EquippedCharacters(const ShopData& s) {
    std::string out;
    for (const auto& r : s.characterShop)
        if (r.isEquip) out += (out.empty() ? "" : " ") + r.name;
    return out;
}

// The same for the weapon table: "Pistol Twin" means that both rows carry the flag.
std::string EquippedWeapons(const ShopData& s) {
    std::string out;
    for (const auto& r : s.weaponsShop)
        if (r.isEquip) out += (out.empty() ? "" : " ") + r.name;
    return out;
}

// Proves the counter before the other tests rely on it, above all where they expect 0. The two
// saves are made without reading in between, since the kernel merges equal events that follow each
// other unread: this shows that two saves still count as two.
TEST(Shop, TheWatchSeesSaves) {
    Shop shop;
    ASSERT_TRUE(shop.watch.Ok());
    game::SaveLoadManager::SavePlayer(*shop.w.Get<game::GameManager>("/Controller")->dataManager);
    game::SaveLoadManager::SavePlayer(*shop.w.Get<game::GameManager>("/Controller")->dataManager);
    EXPECT_EQ(shop.Saves(), 2);
}

TEST(Shop, ABalanceEqualToThePriceBuysAndOneLessBuysNothing) {
    struct Case {
        const char* name;
        std::function<void(ShopData&)> rows; ///< one row named "X" costing 40
        bool gems;                           ///< priced in gems (else coins)
        std::string op;
        // Looks for the effect of the purchase in the tables, apart from the balances, which are
        // checked separately.
        std::function<bool(const ShopData&)> bought;
        int coinsGained = 0; ///< coins an exchange grants
    };
    const Case cases[] = {
        {"item",
         [](ShopData& s) {
             // The values are name, count, price and limit: none held yet, so the limit of 3 does
             // not interfere.
             s.items = {Item{"X", 0, 40, 3}};
         },
         false, "BuyItem", [](const ShopData& s) { return s.items[0].count == 1; }},
        {"exchange",
         [](ShopData& s) {
             // The first flag makes the offer an exchange for gems: 40 gems for 500 coins. The
             // test starts the coins at 1000, hence the 1500 expected.
             s.gemsCoinShop = {Offer{"X", "t", true, false, 40, 500}};
         },
         true, "BuyCG", [](const ShopData& s) { return s.coin == 1500; }, 500},
        {"exchange with both flags",
         [](ShopData& s) {
             // With the second flag, for real money, set as well, the offer still works as an
             // exchange for gems.
             s.gemsCoinShop = {Offer{"X", "t", true, true, 40, 500}};
         },
         true, "BuyCG", [](const ShopData& s) { return s.coin == 1500; }, 500},
        {"character for coins",
         [](ShopData& s) {
             s.characterShop = {CharacterRow{"X", 40}};
         },
         false, "BuyCharacter", [](const ShopData& s) { return s.characterShop[0].isBuy; }},
        {"character for gems",
         [](ShopData& s) {
             // The last flag sets the price in gems. The two before it are equipped and owned,
             // both off.
             s.characterShop = {CharacterRow{"X", 40, 0, 0, false, false, true}};
         },
         true, "BuyCharacter", [](const ShopData& s) { return s.characterShop[0].isBuy; }},
        {"weapon for coins",
         [](ShopData& s) {
             s.weaponsShop = {WeaponRow{"X", 40}};
         },
         false, "BuyWeapons", [](const ShopData& s) { return s.weaponsShop[0].isBuy; }},
        {"weapon for gems",
         [](ShopData& s) {
             s.weaponsShop = {WeaponRow{"X", 40, false, false, true}};
         },
         true, "BuyWeapons", [](const ShopData& s) { return s.weaponsShop[0].isBuy; }},
        {"real-money weapon for coins",
         [](ShopData& s) {
             // The last flag marks a weapon sold for real money. It does not change the press: the
             // weapon is paid for in coins like the first one.
             s.weaponsShop = {WeaponRow{"X", 40, false, false, false, true}};
         },
         false, "BuyWeapons", [](const ShopData& s) { return s.weaponsShop[0].isBuy; }},
    };
    for (const Case& c : cases) {
        // The two balances on either side of the limit: 40 buys and 39 does not, so a comparison
        // off by one fails in one of them.
        for (int shortBy : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (shortBy ? ", one short" : ", exact"));
            // A new shop for each pass, so that no row, balance or save carries over.
            Shop shop;
            ShopData& s = shop.S();
            c.rows(s);
            // Both names refer to the shop's own balances, so after the press they show what it
            // left there.
            int& paying = c.gems ? s.diamond : s.coin;
            int& other = c.gems ? s.coin : s.diamond;
            // Plenty of the other currency: a press that checked or charged the wrong balance
            // would buy even when the right one is short.
            other = 1000;
            paying = 40 - shortBy;
            shop.Press(c.op, "X");
            bool buys = shortBy == 0;
            EXPECT_EQ(c.bought(s), buys);
            // The full price leaves 0, and a refused press leaves the 39 untouched.
            EXPECT_EQ(paying, buys ? 0 : 40 - shortBy);
            // Only the exchange adds to the other balance, 1000 + 500; for the other cases it has
            // to stay at 1000.
            EXPECT_EQ(other, 1000 + (buys ? c.coinsGained : 0));
            // One save for each purchase, and none when nothing has changed.
            EXPECT_EQ(shop.Saves(), buys ? 1 : 0);
            EXPECT_TRUE(shop.w.Log().Lines().empty());
        }
    }
}

// The card and the button give one answer: at a balance equal to the price the card shows no
// refusal and the press buys; one short, the card says which balance is short and the press buys
// nothing; an item at its limit says so and is not sold.
TEST(Shop, TheCardSaysWhatThePressWillDo) {
    struct Case {
        const char* name;
        const char* card;
        // The same price in every table, so that one formula sets the balance for all cases.
        std::function<void(ShopData&)> rows; ///< one row named "X" costing 40
        bool gems;                           ///< priced in gems (else coins)
        int shortBy;
        std::string op;
        std::function<bool(const ShopData&)> bought;
        const char* refusal; ///< what the card says before the press
    };
    // Takes the count already held. The limit is 3, so item(0) can be sold and item(3) cannot.
    auto item = [](int count) { return [count](ShopData& s) { s.items = {Item{"X", count, 40, 3}}; }; };
    // Takes the count before the press, because an item is bought when its count grows and has no
    // owned flag to look at.
    auto itemBought = [](int before) {
        return [before](const ShopData& s) { return s.items[0].count > before; };
    };
    auto weapon = [](bool gems) {
        return [gems](ShopData& s) { s.weaponsShop = {WeaponRow{"X", 40, false, false, gems}}; };
    };
    auto character = [](bool gems) {
        return [gems](ShopData& s) { s.characterShop = {CharacterRow{"X", 40, 0, 0, false, false, gems}}; };
    };
    auto exchange = [](ShopData& s) { s.gemsCoinShop = {Offer{"X", "t", true, false, 40, 500}}; };
    auto weaponBought = [](const ShopData& s) { return s.weaponsShop[0].isBuy; };
    auto characterBought = [](const ShopData& s) { return s.characterShop[0].isBuy; };
    // Gem-priced cases start with 1000 coins, so any more than that came from the exchange.
    auto exchanged = [](const ShopData& s) { return s.coin > 1000; };
    // The refusal also says what the press should do: an empty one means that it buys. The item at
    // its limit has the full 40 coins, so that the limit alone can be the reason.
    const Case cases[] = {
        {"item, exact", "Item", item(0), false, 0, "BuyItem", itemBought(0), ""},
        {"item, one short", "Item", item(0), false, 1, "BuyItem", itemBought(0), "Not enough coins"},
        {"item at its limit", "Item", item(3), false, 0, "BuyItem", itemBought(3), "Maximum reached"},
        {"weapon for coins, exact", "Weapon", weapon(false), false, 0, "BuyWeapons", weaponBought, ""},
        {"weapon for coins, one short", "Weapon", weapon(false), false, 1, "BuyWeapons", weaponBought,
         "Not enough coins"},
        {"weapon for gems, exact", "Weapon", weapon(true), true, 0, "BuyWeapons", weaponBought, ""},
        {"weapon for gems, one short", "Weapon", weapon(true), true, 1, "BuyWeapons", weaponBought,
         "Not enough gems"},
        {"character for coins, exact", "Character", character(false), false, 0, "BuyCharacter",
         characterBought, ""},
        {"character for coins, one short", "Character", character(false), false, 1, "BuyCharacter",
         characterBought, "Not enough coins"},
        {"character for gems, exact", "Character", character(true), true, 0, "BuyCharacter", characterBought,
         ""},
        {"character for gems, one short", "Character", character(true), true, 1, "BuyCharacter",
         characterBought, "Not enough gems"},
        {"exchange, exact", "TopUp", exchange, true, 0, "BuyCG", exchanged, ""},
        {"exchange, one short", "TopUp", exchange, true, 1, "BuyCG", exchanged, "Not enough gems"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shop shop(kSceneWithCards);
        ShopData& s = shop.S();
        c.rows(s);
        (c.gems ? s.diamond : s.coin) = 40 - c.shortBy;
        (c.gems ? s.coin : s.diamond) = 1000;
        // The rows and balances are set before this frame, which brings the cards up to date with
        // them. Without it the refusal line would be read before the card had seen the new data.
        shop.w.Frame();
        const ew::Text* line = shop.w.Get<ew::Text>(std::string("/Cards/") + c.card + "/Refusal");
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text, c.refusal);
        shop.Press(c.op, "X");
        // Compares the press with the card's answer: it buys exactly when the card gave no
        // refusal.
        EXPECT_EQ(c.bought(s), std::string(c.refusal).empty());
    }
}

// The cards keep English in their labels and draw the player's language: prices, the equip state
// and the refusal, each through the game's German catalogue.
TEST(Shop, TheCardsDrawThePlayersLanguage) {
    struct Case {
        const char* name;
        const char* card;
        // A row priced at 40 is therefore one short in either currency, while a price of 10 or 0
        // can be paid.
        std::function<void(ShopData&)> rows; ///< coins and gems are 39 each
        const char* price;                   ///< the price line, drawn
        const char* refusal;                 ///< the refusal line, drawn
    };
    // The arguments have owned before equipped, but the row stores equipped before owned, so the
    // two change places when the row is built.
    auto weapon = [](int price, bool isBuy, bool isEquip, bool gems, bool realMoney) {
        return [=](ShopData& s) { s.weaponsShop = {WeaponRow{"X", price, isEquip, isBuy, gems, realMoney}}; };
    };
    // The row is owned in either case, so the card shows its equip state instead of a price.
    auto character = [](bool isEquip) {
        return [=](ShopData& s) { s.characterShop = {CharacterRow{"X", 40, 0, 0, isEquip, true, false}}; };
    };
    // At 10 coins the item can be paid for with 39, which leaves the limit as the only reason to
    // refuse.
    auto itemAtLimit = [](ShopData& s) { s.items = {Item{"X", 3, 10, 3}}; };
    // Sets exactly one of the two flags: an exchange for gems when true, an offer for real money
    // when false.
    auto offer = [](bool gems) {
        return [=](ShopData& s) { s.gemsCoinShop = {Offer{"X", "t", gems, !gems, 40, 500}}; };
    };
    // Rows that are owned have no refusal although 39 is less than their price of 40, since there
    // is nothing left to pay. The weapon for real money still names the missing coins, because its
    // press charges coins, while the offer for real money has no refusal. Weapon prices have their
    // currency in capitals and the exchange does not, so the two are expected as different texts.
    const Case cases[] = {
        {"weapon for gems, short", "Weapon", weapon(40, false, false, true, false), "40 JUWELEN",
         "Zu wenig Juwelen"},
        {"weapon for coins, short", "Weapon", weapon(40, false, false, false, false), "40 MÜNZEN",
         "Zu wenig Münzen"},
        {"free weapon", "Weapon", weapon(0, false, false, false, false), "Gratis", ""},
        {"real-money weapon", "Weapon", weapon(40, false, false, false, true), "Nicht möglich",
         "Zu wenig Münzen"},
        {"equipped weapon", "Weapon", weapon(40, true, true, false, false), "Angelegt", ""},
        {"owned character", "Character", character(false), "Anlegen", ""},
        {"item at its limit", "Item", itemAtLimit, "10", "Maximum erreicht"},
        {"exchange", "TopUp", offer(true), "40 Juwelen", "Zu wenig Juwelen"},
        {"real-money offer", "TopUp", offer(false), "Nicht möglich", ""},
    };
    // Created before the loop, so that it outlives each shop built in it.
    test::InLanguage language("de");
    ASSERT_TRUE(language.ok);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shop shop(kSceneWithCards);
        ShopData& s = shop.S();
        c.rows(s);
        s.coin = s.diamond = 39;
        shop.w.Frame();
        const std::string card = std::string("/Cards/") + c.card;
        const ew::Text* price = shop.w.Get<ew::Text>(card + "/Price");
        const ew::Text* refusal = shop.w.Get<ew::Text>(card + "/Refusal");
        ASSERT_TRUE(price && refusal);
        // Shown() is the text as drawn and "text" the label itself. The label is printed on a
        // failure to tell a wrong label from a wrong translation.
        EXPECT_EQ(price->Shown(), c.price) << price->text;
        EXPECT_EQ(refusal->Shown(), c.refusal) << refusal->text;
    }
}

TEST(Shop, AnItemSellsOnlyWhileItsCountIsBelowItsLimit) {
    // A count already above the limit is neither sold nor cut back: 7 stays 7 and the coins stay
    // at 100.
    const std::pair<int, bool> counts[] = {{4, true}, {5, false}, {7, false}}; // limit 5; pickups exceed it
    for (auto [count, sells] : counts) {
        SCOPED_TRACE(count);
        Shop shop;
        shop.S().items = {Item{"Bomb", count, 10, 5}};
        shop.S().coin = 100;
        shop.Press("BuyItem", "Bomb");
        EXPECT_EQ(shop.S().items[0].count, sells ? count + 1 : count);
        EXPECT_EQ(shop.S().coin, sells ? 90 : 100);
        EXPECT_EQ(shop.Saves(), sells ? 1 : 0);
    }
    // Both presses could be paid for, 10 coins each out of 100, so it is the limit that stops the
    // second: the count goes from 4 to 5 and stays there.
    Shop shop;
    shop.S().items = {Item{"Bomb", 4, 10, 5}};
    shop.S().coin = 100;
    shop.Press("BuyItem", "Bomb");
    shop.Press("BuyItem", "Bomb");
    EXPECT_EQ(shop.S().items[0].count, 5) << "at maxCount - 1 it buys once more, then no more";
    EXPECT_EQ(shop.Saves(), 1);
}

TEST(Shop, RowsSharingANameAreEachDecidedAndSavedOnTheirOwn) {
    struct Case {
        int coin;
        int firstPrice, secondPrice;
        int firstCount, secondCount, coinAfter, saves;
    };
    // One press goes through the rows in order, and each sees the balance the earlier ones left.
    // 80 - 30 = 50 still pays for the second row; 50 - 30 = 20 does not. In the last case the
    // refused first row does not end the press, and the second takes the whole 50.
    const Case cases[] = {
        {80, 30, 50, 1, 1, 0, 2},  // both afforded one after the other
        {50, 30, 50, 1, 0, 20, 1}, // the first leaves too little for the second
        {50, 60, 50, 0, 1, 0, 1},  // the first too dear, the second bought
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coin);
        Shop shop;
        // The row in between costs 1 and could be paid for in each case, so only its name keeps it
        // from being sold.
        shop.S().items = {Item{"Bomb", 0, c.firstPrice, 3}, Item{"m_Health", 0, 1, 3},
                          Item{"Bomb", 0, c.secondPrice, 3}};
        shop.S().coin = c.coin;
        shop.Press("BuyItem", "Bomb");
        EXPECT_EQ(shop.S().items[0].count, c.firstCount);
        EXPECT_EQ(shop.S().items[1].count, 0) << "another name is not touched";
        EXPECT_EQ(shop.S().items[2].count, c.secondCount);
        EXPECT_EQ(shop.S().coin, c.coinAfter);
        // Counted for each row sold, not for each press: the first case saves twice in one press.
        EXPECT_EQ(shop.Saves(), c.saves);
        game::ManagerData saved;
        ASSERT_NO_FATAL_FAILURE(shop.ReadSaved(saved));
        // The file has to hold the state after the last row, not the one from an earlier save of
        // the same press. The first entry of stats is the coin balance.
        EXPECT_EQ(saved.stats[0], c.coinAfter);
        EXPECT_EQ(saved.statsItem, (std::vector<int32_t>{c.firstCount, 0, c.secondCount}));
    }

    // Two character rows named alike: the press buys the first and equips the second (already owned).
    Shop shop;
    // The first Scout is not owned and costs the whole balance of 10; the last one is owned but
    // not equipped; Ranger is the one being replaced.
    shop.S().characterShop = {CharacterRow{"Scout", 10}, CharacterRow{"Ranger", 0, 0, 0, true, true},
                              CharacterRow{"Scout", 10, 0, 0, false, true}};
    shop.S().coin = 10;
    shop.Press("BuyCharacter", "Scout");
    EXPECT_TRUE(shop.S().characterShop[0].isBuy);
    EXPECT_FALSE(shop.S().characterShop[0].isEquip) << "buying does not equip";
    EXPECT_TRUE(shop.S().characterShop[2].isEquip);
    // One name, not two: the first Scout is owned by now, but the press equips only the row that
    // was already owned when its turn came.
    EXPECT_EQ(EquippedCharacters(shop.S()), "Scout");
    // One save for the purchase and one for the equipping, both from the same press.
    EXPECT_EQ(shop.Saves(), 2);
}

TEST(Shop, CharactersAreBoughtThenEquippedAndOnlyOwnedOnesAreUnequipped) {
    Shop shop;
    ShopData& s = shop.S();
    s.selectedCharacter = "Ranger";
    // One row for each state: equipped, for sale, owned but not equipped, and Ninja with an equip
    // flag it does not own, priced in gems. The balances are exactly enough for Scout and Ninja.
    s.characterShop = {CharacterRow{"Ranger", 0, 0, 0, true, true}, CharacterRow{"Scout", 100},
                       CharacterRow{"Tank", 0, 0, 0, false, true},
                       CharacterRow{"Ninja", 30, 0, 0, true, false, true}}; // equipped but not owned
    s.coin = 100;
    s.diamond = 30;

    shop.Press("BuyCharacter", "Scout");
    EXPECT_TRUE(s.characterShop[1].isBuy);
    EXPECT_EQ(EquippedCharacters(s), "Ranger Ninja") << "buying does not equip";
    // The look on the player does not change with a purchase either; that takes a second press.
    EXPECT_EQ(shop.Shown("/Looks"), "Ranger");
    EXPECT_EQ(shop.Saves(), 1);

    // The same button now equips, because the row is owned. The coins are at 0 after the purchase,
    // so equipping cannot depend on the price.
    shop.Press("BuyCharacter", "Scout");
    // Ranger loses its flag because it is owned. Ninja is not owned yet and is passed over.
    EXPECT_EQ(EquippedCharacters(s), "Scout Ninja") << "an unowned row keeps its equip flag";
    EXPECT_EQ(s.selectedCharacter, "Scout");
    EXPECT_EQ(shop.Shown("/Looks"), "Scout");
    EXPECT_EQ(shop.Saves(), 1);

    shop.Press("BuyCharacter", "Scout");
    EXPECT_EQ(shop.Saves(), 0) << "pressing the equipped character does nothing";

    // Buying leaves Ninja's old flag in place, so the row is now owned and flagged while the
    // player still wears Scout.
    shop.Press("BuyCharacter", "Ninja");
    EXPECT_TRUE(s.characterShop[3].isBuy);
    EXPECT_EQ(s.diamond, 0);
    EXPECT_EQ(shop.Saves(), 1);
    // A flagged row counts as equipped already, so the press neither changes the look nor saves.
    shop.Press("BuyCharacter", "Ninja");
    EXPECT_EQ(shop.Shown("/Looks"), "Scout") << "owned with its flag set: the button does nothing";
    EXPECT_EQ(shop.Saves(), 0);

    // Equipping another character is what clears the flags of Scout and of Ninja, which is now
    // owned.
    shop.Press("BuyCharacter", "Tank");
    EXPECT_EQ(EquippedCharacters(s), "Tank") << "once owned, Ninja's flag is cleared too";
    EXPECT_EQ(shop.Shown("/Looks"), "Tank");
    EXPECT_EQ(shop.Saves(), 1);
}

TEST(Shop, WeaponsAreBoughtThenEquippedAsTheHeldDefaultAndEveryOtherRowIsUnequipped) {
    Shop shop;
    ShopData& s = shop.S();
    s.nameWeaponSelect = "Pistol";
    // Twin has its equip flag set without being owned, like Ninja above, but the weapon table
    // treats such a row differently when another weapon is equipped.
    s.weaponsShop = {WeaponRow{"Pistol", 0, true, true}, WeaponRow{"Rifle", 100},
                     WeaponRow{"Twin", 500, true, false}}; // equipped but not owned
    s.coin = 100;

    shop.Press("BuyWeapons", "Rifle");
    EXPECT_TRUE(s.weaponsShop[1].isBuy);
    EXPECT_EQ(EquippedWeapons(s), "Pistol Twin");
    EXPECT_EQ(shop.Shown("/Weapons"), "Pistol");
    EXPECT_EQ(shop.Saves(), 1);

    shop.Press("BuyWeapons", "Rifle");
    // Twin loses its flag although it is not owned, where an unowned character would keep it.
    EXPECT_EQ(EquippedWeapons(s), "Rifle") << "weapons are unequipped owned or not";
    EXPECT_EQ(s.nameWeaponSelect, "Rifle");
    EXPECT_EQ(shop.Shown("/Weapons"), "Rifle");
    auto* holder = shop.w.Get<game::WeaponSelect>("/Weapons");
    // The choice has to reach the shop's data, the holder's active child and the holder's own
    // record of the weapon in use; the checks around this line cover all three.
    EXPECT_EQ(holder->currentUsedWeapon, "Rifle");
    auto* rifle = shop.w.Get<game::Weapon>("/Weapons/Rifle");
    // The weapon equipped in the shop becomes the default one: it never runs out, so it holds no
    // counted ammunition.
    EXPECT_TRUE(rifle->isInfinity);
    EXPECT_EQ(rifle->Ammo, 0);
    EXPECT_EQ(shop.Saves(), 1);

    shop.Press("BuyWeapons", "Rifle");
    EXPECT_EQ(shop.Saves(), 0);
    shop.Press("BuyWeapons", "Twin");
    EXPECT_FALSE(s.weaponsShop[2].isBuy) << "100 coins left short of 500";
    EXPECT_EQ(shop.Saves(), 0);
}

TEST(Shop, TopUpOffers) {
    Shop shop;
    ShopData& s = shop.S();
    // Two rows for real money share a name, one is an exchange for gems, and the last has neither
    // flag set.
    s.gemsCoinShop = {
        Offer{"Coins5000", "a", false, true, 15000, 5000}, Offer{"Gems40", "b", true, false, 40, 2400},
        Offer{"Coins5000", "c", false, true, 15000, 5000}, Offer{"Nothing", "d", false, false, 1, 1}};
    s.coin = 7;
    // One gem short of the 40 that Gems40 costs, so the exchange is refused and gives no coins.
    s.diamond = 39;
    s.realMoney = 3;
    // Each name is pressed once. "Coins5000" reaches both of its rows, and "Unknown" matches none,
    // which is not an error for the operation.
    for (const char* name : {"Coins5000", "Gems40", "Nothing", "Unknown"}) shop.Press("BuyCG", name);
    EXPECT_EQ(shop.w.Log().Count("Get Storage"), 2) << "once per real-money row";
    // The two lines from the real-money rows are the whole log: the refused exchange, the row
    // without flags and the unknown name add nothing.
    EXPECT_EQ(shop.w.Log().Lines().size(), 2u);
    EXPECT_EQ(s.coin, 7);
    EXPECT_EQ(s.diamond, 39);
    // An offer for real money changes no balance and writes no save; the log line is its only
    // effect here.
    EXPECT_EQ(s.realMoney, 3);
    EXPECT_EQ(shop.Saves(), 0);
}

} // namespace
