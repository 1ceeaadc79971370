// The look holder: the renderer list in row order, the equip flags and the shown look.

#include "player/PlayField.h"

#include <gtest/gtest.h>

using playfield::PlayField;

namespace {

std::string Shown(PlayField& f) {
    std::string out;
    for (ew::GameObject* look : f.w.Obj("/Player/Look")->Children())
        if (look->ActiveSelf()) out += (out.empty() ? "" : " ") + look->name;
    return out;
}

std::string Equipped(PlayField& f) {
    std::string out;
    for (const auto& row : f.Data().shopData.characterShop)
        if (row.isEquip) out += (out.empty() ? "" : " ") + row.name;
    return out;
}

TEST(CharacterSelect, TheRendererListHoldsEveryLookInRowOrder) {
    PlayField f; // only Ranger is authored active
    f.Start();
    const auto& list = f.Looks()->characterRenderer;
    ASSERT_EQ(list.size(), 3u);
    const char* rows[] = {"Ranger", "Scout", "Tank"};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_NE(list[i].Get(), nullptr);
        EXPECT_EQ(list[i]->gameObject().name, rows[i]);
    }
}

TEST(CharacterSelect, EquipFlagsAndTheShownLookFollowTheSelectionAndOwnership) {
    struct Case {
        const char* rows;
        const char* selected;
        const char* equipped;
        const char* shown;
    };
    const Case cases[] = {
        // All bought, Scout selected: only Scout is equipped and shown.
        {R"([{"name": "Ranger", "isBuy": true, "isEquip": true}, {"name": "Scout", "isBuy": true},
             {"name": "Tank", "isBuy": true, "isEquip": true}])",
         "Scout", "Scout", "Scout"},
        // Selected but not bought: every bought row is cleared, the selected row and the looks stay.
        {R"([{"name": "Ranger", "isBuy": true, "isEquip": true}, {"name": "Scout", "isEquip": true},
             {"name": "Tank", "isBuy": true}])",
         "Scout", "Scout", "Ranger"},
        // Rows not bought are left as they are.
        {R"([{"name": "Ranger", "isEquip": true}, {"name": "Scout"}, {"name": "Tank", "isBuy": true}])",
         "Tank", "Ranger Tank", "Tank"},
    };
    for (const Case& c : cases) {
        playfield::Data d;
        d.characterShop = c.rows;
        d.selectedCharacter = c.selected;
        PlayField f(d);
        f.Start();
        SCOPED_TRACE(c.rows);
        EXPECT_EQ(Equipped(f), c.equipped);
        EXPECT_EQ(Shown(f), c.shown);
        EXPECT_EQ(f.Looks()->characterRenderer.size(), 3u);
    }
}

TEST(CharacterSelect, SelectShowsEveryLookOfThatNameAndNoneForAnUnknownName) {
    PlayField f;
    f.Start();
    f.Looks()->Select("Tank");
    EXPECT_EQ(Shown(f), "Tank");
    f.w.Obj("/Player/Look/Ranger")->name = "Tank";
    f.Looks()->Select("Tank");
    EXPECT_EQ(Shown(f), "Tank Tank");
    f.Looks()->Select("Nobody");
    EXPECT_EQ(Shown(f), "");
    EXPECT_EQ(f.Looks()->characterRenderer.size(), 3u) << "the list is taken once";
}

} // namespace
