// ItemEvent: a taken pickup's effect by type and name, the stored items' use buttons, and the HUD
// counters.

#include "items/ItemField.h"

#include <gtest/gtest.h>

using game::ItemType;
using itemfield::ItemField;
using itemfield::json;

namespace {

// Calls the scene's ItemEvent component directly with a pickup or a used item, then compares the
// stored rows, player state, score and log with expected values. The table-driven tests build a
// fresh ItemField per case, so no state leaks between cases. The order matters: rows go into Setup
// before the world is built, Start runs the first frames and restores the counts, and only then is
// player state set. The counter tests instead step frames, because the labels follow the rows at a
// frame and not at the change itself.
json Rows(std::initializer_list<std::pair<const char*, int>> rows) {
    json out = json::array();
    for (const auto& [name, count] : rows) out.push_back({{"name", name}, {"count", count}});
    return out;
}

// Returns the counts in row order, so one comparison also catches a change made to the wrong row
// or to a second row of the same name.
std::vector<int> Counts(ItemField& f) {
    std::vector<int> out;
    for (const auto& row : f.Shop().items) out.push_back(row.count);
    return out;
}

// Must stay above kTakeCases: that table copies it during start-up, and namespace-scope objects in
// one file are initialized in the order they are defined.
const json kStored = Rows({{"m_Health", 1}, {"Protection", 1}, {"Bomb", 0}});
const json kNone = json::array();

// One pickup's effect, from a player with `health` of 100, speed 4.9 of 5 and 15 s of protection.
struct TakeCase {
    const char* label;
    json items;
    ItemType type;
    const char* name;
    int value;
    float health;
    // expected
    int coins;
    // Coins and score are gains over the values read just before the pickup, not totals.
    int score;
    // The whole table after the pickup, untouched rows included; empty when the case has no rows.
    std::vector<int> counts;
    float healthAfter;
    float speedAfter;
    float protectionAfter;
    const char* log;
};

// With a row named Coin the value goes there and not to the purse: 4 + 5 gives 9 and no coins or
// score. A Speed of 1 adds 0.25, so 4.9 becomes 5.15. A Protection of 1 sets 10 even though 15 was
// left. Health earns score only when the player is already at full health.
const TakeCase kTakeCases[] = {
    {"coin of 5",
     kStored,
     ItemType::Count,
     "Coin",
     5,
     100,
     5,
     10,
     {1, 1, 0},
     100,
     4.9f,
     15,
     "Get Coin value : 5 Type : Count"},
    {"stored bomb",
     kStored,
     ItemType::Count,
     "Bomb",
     2,
     100,
     0,
     0,
     {1, 1, 2},
     100,
     4.9f,
     15,
     "Get Bomb value : 2 Type : Count"},
    {"no row of that name",
     kStored,
     ItemType::Count,
     "Nothing",
     3,
     100,
     0,
     0,
     {1, 1, 0},
     100,
     4.9f,
     15,
     "Get Nothing value : 3 Type : Count"},
    {"coin counted into a first row named Coin",
     Rows({{"Coin", 4}, {"Bomb", 0}}),
     ItemType::Count,
     "Coin",
     5,
     100,
     0,
     0,
     {9, 0},
     100,
     4.9f,
     15,
     "Get Coin value : 5 Type : Count"},
    {"first matching row only",
     Rows({{"Bomb", 0}, {"Bomb", 0}}),
     ItemType::Count,
     "Bomb",
     1,
     100,
     0,
     0,
     {1, 0},
     100,
     4.9f,
     15,
     "Get Bomb value : 1 Type : Count"},
    {"health at full health",
     kStored,
     ItemType::RealtimeCount,
     "m_Health",
     20,
     100,
     0,
     220,
     {1, 1, 0},
     100,
     4.9f,
     15,
     "Get m_Health value : 20 Type : RealtimeCount"},
    {"health below full",
     kStored,
     ItemType::RealtimeCount,
     "m_Health",
     20,
     90,
     0,
     0,
     {1, 1, 0},
     110,
     4.9f,
     15,
     "Get m_Health value : 20 Type : RealtimeCount"},
    {"speed below the ceiling",
     kStored,
     ItemType::RealtimeCount,
     "Speed",
     1,
     100,
     0,
     0,
     {1, 1, 0},
     100,
     5.15f,
     15,
     "Get Speed value : 1 Type : RealtimeCount"},
    {"protection replaces what was left",
     kStored,
     ItemType::RealtimeCount,
     "Protection",
     1,
     100,
     0,
     0,
     {1, 1, 0},
     100,
     4.9f,
     10,
     "Get Protection value : 1 Type : RealtimeCount"},
    {"unknown instant effect",
     kStored,
     ItemType::RealtimeCount,
     "Coin",
     7,
     90,
     0,
     0,
     {1, 1, 0},
     90,
     4.9f,
     15,
     "Get Coin value : 7 Type : RealtimeCount"},
    // With no stored-item rows every coin, item and instant effect is lost (only logged).
    {"empty table: coin",
     kNone,
     ItemType::Count,
     "Coin",
     5,
     100,
     0,
     0,
     {},
     100,
     4.9f,
     15,
     "Get Coin value : 5 Type : Count"},
    {"empty table: health",
     kNone,
     ItemType::RealtimeCount,
     "m_Health",
     20,
     90,
     0,
     0,
     {},
     90,
     4.9f,
     15,
     "Get m_Health value : 20 Type : RealtimeCount"},
    {"empty table: health at full",
     kNone,
     ItemType::RealtimeCount,
     "m_Health",
     20,
     100,
     0,
     0,
     {},
     100,
     4.9f,
     15,
     "Get m_Health value : 20 Type : RealtimeCount"},
    {"empty table: speed",
     kNone,
     ItemType::RealtimeCount,
     "Speed",
     1,
     100,
     0,
     0,
     {},
     100,
     4.9f,
     15,
     "Get Speed value : 1 Type : RealtimeCount"},
    {"empty table: protection",
     kNone,
     ItemType::RealtimeCount,
     "Protection",
     1,
     100,
     0,
     0,
     {},
     100,
     4.9f,
     15,
     "Get Protection value : 1 Type : RealtimeCount"},
};

TEST(TakeItem, EachPickupHasItsEffectAndLogsIt) {
    for (const TakeCase& c : kTakeCases) {
        SCOPED_TRACE(c.label);
        itemfield::Setup s;
        s.items = c.items;
        ItemField f(s);
        // Start has to come before the state below: it runs two frames and then puts back the row
        // counts, which the first tick reads as 0 for lack of a save file.
        f.Start();
        // The expected numbers hold only for these two limits, so a changed set-up stops here
        // instead of failing further down with puzzling values.
        ASSERT_EQ(f.Char()->maxHealth, 100);
        ASSERT_EQ(f.Move()->maxSpeed, 5);
        f.Char()->curHealth = c.health;
        f.Char()->protectionValue = 15;
        const int coins = f.Shop().coin, score = f.Score();

        // No frame runs between this call and the checks. One step would already pull a health of
        // 110 back to 100.
        f.Events()->TakeItem(c.type, c.name, c.value);

        EXPECT_EQ(f.Shop().coin - coins, c.coins);
        EXPECT_EQ(f.Score() - score, c.score);
        EXPECT_EQ(Counts(f), c.counts);
        EXPECT_EQ(f.Char()->curHealth, c.healthAfter);
        EXPECT_FLOAT_EQ(f.Move()->speed, c.speedAfter);
        EXPECT_EQ(f.Char()->protectionValue, c.protectionAfter);
        // Exactly one entry at Info level, so a pickup logged twice fails as well as one not
        // logged.
        EXPECT_EQ(f.w.Log().Count(c.log, ew::LogLevel::Info), 1);
    }
}

// The pickup adds its full value, 90 + 20 = 110, without regard to the maximum of 100; the cut
// comes from the next frame.
TEST(TakeItem, HealthAboveFullFallsBackAtThePlayersNextTick) {
    ItemField f;
    f.Start();
    f.Char()->curHealth = 90;
    f.Events()->TakeItem(ItemType::RealtimeCount, "m_Health", 20);
    EXPECT_EQ(f.Char()->curHealth, 110);
    f.Steps(1);
    EXPECT_EQ(f.Char()->curHealth, 100);
    // The 10 units lost to the cut earn no score, since health was below full when the pickup was
    // taken.
    EXPECT_EQ(f.Score(), 0);
}

// The ceiling is compared before adding, not after. From 4.9 the step of 0.25 gives 5.15; the next
// pickup finds the speed above 5 and sets it to 5, where it stays.
TEST(TakeItem, SpeedMayPassTheCeilingOnceAndTheNextPickupBringsItBack) {
    ItemField f;
    f.Start();
    ASSERT_FLOAT_EQ(f.Move()->speed, 4.9f);
    const float expected[] = {5.15f, 5, 5, 5};
    for (float want : expected) {
        f.Events()->TakeItem(ItemType::RealtimeCount, "Speed", 1);
        EXPECT_FLOAT_EQ(f.Move()->speed, want);
    }
}

// Weapon pickups do not depend on the stored rows, unlike the coin, item and instant effects,
// which an empty table swallows.
TEST(TakeItem, WeaponPickupsWorkWithAnEmptyItemsTable) {
    itemfield::Setup s;
    s.items = kNone;
    ItemField f(s);
    f.Start();
    // Switching to the Rifle proves something only if another weapon is held first.
    ASSERT_EQ(f.Holder()->currentUsedWeapon, "Pistol");

    f.Events()->TakeItem(ItemType::Select, "Rifle", 30);
    EXPECT_EQ(f.Holder()->currentUsedWeapon, "Rifle");
    EXPECT_TRUE(f.w.Obj("/Player/Weapons/Rifle")->ActiveSelf());
    EXPECT_FALSE(f.w.Obj("/Player/Weapons/Pistol")->ActiveSelf());
    EXPECT_EQ(f.Gun("Rifle")->Ammo, 30);
    EXPECT_EQ(f.w.Log().Count("Get Rifle value : 30 Type : Select"), 1);

    // The held weapon picked up again gains a third of the shots.
    f.Events()->TakeItem(ItemType::Select, "Rifle", 31);
    // A third of 31 counts as 10 whole shots, so 30 becomes 40; the fraction is dropped.
    EXPECT_EQ(f.Gun("Rifle")->Ammo, 40);
}

// ---------------------------------------------------------------- UseItem

struct UseCase {
    const char* label;
    json items;
    const char* name;
    float health;
    // Counts of the whole table after one use; a use that finds nothing to spend leaves them as
    // they were.
    std::vector<int> countsAfter;
    float healthAfter;
    float protectionAfter;
    // Number of bombs expected in the scene afterwards, which shows whether the use placed one.
    int bombs;
};

// The search ends at the first row of the name: with Bomb rows of 0 and 5 nothing is spent and no
// bomb appears. Health is filled to 100 from 40, not raised by a fixed amount, and a unit is spent
// even when health is already full.
const UseCase kUseCases[] = {
    {"health with none held", Rows({{"m_Health", 0}}), "m_Health", 50, {0}, 50, 0, 0},
    {"health below full", Rows({{"m_Health", 1}}), "m_Health", 40, {0}, 100, 0, 0},
    {"health at full spends the unit", Rows({{"m_Health", 2}}), "m_Health", 100, {1}, 100, 0, 0},
    {"protection", Rows({{"m_Health", 1}, {"Protection", 2}}), "Protection", 100, {1, 1}, 100, 20, 0},
    {"bomb", Rows({{"Bomb", 1}}), "Bomb", 100, {0}, 100, 0, 1},
    {"first matching row only, and it is empty",
     Rows({{"Bomb", 0}, {"Bomb", 5}}),
     "Bomb",
     100,
     {0, 5},
     100,
     0,
     0},
    {"another name is no button", Rows({{"Speed", 3}, {"Coin", 3}}), "Speed", 100, {3, 3}, 100, 0, 0},
    {"no row of that name", Rows({{"m_Health", 1}}), "Bomb", 100, {1}, 100, 0, 0},
};

TEST(UseItem, SpendsOneUnitOfTheFirstRowForItsEffect) {
    for (const UseCase& c : kUseCases) {
        SCOPED_TRACE(c.label);
        itemfield::Setup s;
        s.items = c.items;
        ItemField f(s);
        f.Start();
        f.Char()->curHealth = c.health;
        // Away from the origin, so a bomb left at a default position would not pass as placed at
        // the player.
        f.MovePlayer({2, 3, 0});

        f.Events()->UseItem(c.name);

        EXPECT_EQ(Counts(f), c.countsAfter);
        EXPECT_EQ(f.Char()->curHealth, c.healthAfter);
        EXPECT_EQ(f.Char()->protectionValue, c.protectionAfter);
        std::vector<ew::GameObject*> bombs = f.All("Bomb");
        // Checked before the loop, which would pass without testing anything if an expected bomb
        // were absent.
        ASSERT_EQ(static_cast<int>(bombs.size()), c.bombs);
        for (ew::GameObject* bomb : bombs) {
            EXPECT_EQ(bomb->Position(), (ew::Vec3{2, 3, 0})) << "placed at the player";
            EXPECT_EQ(bomb->Rotation(), 0);
        }
    }
}

TEST(UseItem, IsAButtonOperationTakingTheItemsName) {
    itemfield::Setup s;
    s.items = Rows({{"Bomb", 1}});
    ItemField f(s);
    f.Start();
    // Looks the operation up by name in the component's type table, the route a button takes
    // instead of a direct C++ call.
    const ew::OperationInfo* op = f.Events()->Type()->FindOperation("UseItem");
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->argKind, "string");
    std::string error;
    ASSERT_TRUE(op->call(f.Events(), std::string("Bomb"), error)) << error;
    // The call itself succeeds again although the count is now 0: having nothing to spend is not
    // an operation error.
    ASSERT_TRUE(op->call(f.Events(), std::string("Bomb"), error)) << error;
    EXPECT_EQ(f.Count("Bomb"), 1) << "the second press found no bomb left";
    EXPECT_EQ(Counts(f), std::vector<int>{0});
}

// ---------------------------------------------------------------- HUD counters

TEST(ItemCounters, EachFrameShowsTheRowsCountsInTheirLabels) {
    struct Case {
        const char* label;
        json items;
        // One text per label, three in all, whatever the number of rows. Surplus rows are not
        // shown, and labels without a row keep the text authored in the scene.
        std::vector<std::string> texts;
    };
    const Case cases[] = {
        {"as many rows as labels",
         Rows({{"m_Health", 1}, {"Protection", 12}, {"Bomb", 0}}),
         {"1", "12", "0"}},
        {"more rows than labels",
         Rows({{"m_Health", 1}, {"Protection", 2}, {"Bomb", 3}, {"Extra", 4}}),
         {"1", "2", "3"}},
        {"fewer rows than labels", Rows({{"m_Health", 7}}), {"7", "authored", "authored"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        itemfield::Setup s;
        s.items = c.items;
        ItemField f(s);
        f.Start();
        // Start restores the counts after its own frames, so one more frame is needed before the
        // labels can show them.
        f.Steps(1);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(f.Label(i)->text, c.texts[static_cast<size_t>(i)]) << i;
    }

    // A change shows on the next frame, also while the gameplay group is stopped.
    ItemField f;
    f.Start();
    f.Steps(1);
    // Stops the gameplay components; the label update must not depend on them.
    f.Gm()->enablingMainScript(false);
    f.Shop().items[2].count = 5;
    // Still the old text, because no frame has run since the count changed.
    EXPECT_EQ(f.Label(2)->text, "0");
    f.Steps(1);
    EXPECT_EQ(f.Label(2)->text, "5");
}

} // namespace
