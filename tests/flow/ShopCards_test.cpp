// The play scene's shop pages as drawn: every card's title stays on its own card, so a long title
// never runs into the next card or off the panel.

#include "support/Harness.h"
#include "support/engine/Picture.h"

#include "engine/ui/UiComponents.h"
#include "flow/GameManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct ScreenBox {
    int left, top, right, bottom;
};

ScreenBox OnScreen(const ew::RectTransform& rt) {
    ew::Rect r = rt.CanvasRect();
    ew::Canvas& canvas = *rt.GetCanvas();
    ew::Vec2 topLeft = canvas.CanvasToScreen({r.x, r.y + r.height});
    ew::Vec2 bottomRight = canvas.CanvasToScreen({r.x + r.width, r.y});
    return {static_cast<int>(std::floor(topLeft.x)), static_cast<int>(std::floor(topLeft.y)),
            static_cast<int>(std::ceil(bottomRight.x)), static_cast<int>(std::ceil(bottomRight.y))};
}

class ShopPage : public ::testing::TestWithParam<const char*> {};

TEST_P(ShopPage, CardTitlesStayOnTheirCards) {
    auto w = test::TestWorld::OnGameContent("PlayScene");
    ASSERT_TRUE(w->Loaded());
    test::Picture pic(w->W());
    ASSERT_TRUE(pic.renderer.FontsReady()) << "DejaVu Sans from fonts-dejavu-core";
    w->Frames(2);
    auto& gm = *w->Get<game::GameManager>("/Controller");
    gm.ChangeUI("Shop");
    gm.ChangeUIShop(GetParam());
    w->Frames(2); // the card texts are written on the next frame
    pic.renderer.Draw();

    const std::string page = std::string("/Canvas/Screens/Shop/Pages/") + GetParam();
    ew::GameObject* pageObj = w->Obj(page);
    ASSERT_NE(pageObj, nullptr);
    std::vector<ScreenBox> cards, titles;
    for (ew::GameObject* card : pageObj->Children()) {
        ew::GameObject* title = card->FindPath("Title");
        if (!title) continue;
        cards.push_back(OnScreen(*card->GetComponent<ew::RectTransform>()));
        titles.push_back(OnScreen(*title->GetComponent<ew::RectTransform>()));
        EXPECT_FALSE(title->GetComponent<ew::Text>()->text.empty()) << card->name;
    }
    ASSERT_FALSE(cards.empty());

    // White title ink in a title's rows must lie on one of the page's cards.
    const int width = static_cast<int>(w->W().screenSize.x);
    for (size_t i = 0; i < titles.size(); ++i) {
        int outside = 0, firstX = -1;
        for (int y = titles[i].top; y < titles[i].bottom; ++y)
            for (int x = 0; x < width; ++x) {
                ew::Rgba8 c = pic.At(x, y);
                if (c.r < 220 || c.g < 220 || c.b < 220) continue;
                bool onCard = false;
                for (const ScreenBox& card : cards)
                    onCard = onCard || (x >= card.left && x < card.right && y >= card.top && y < card.bottom);
                if (!onCard && outside++ == 0) firstX = x;
            }
        EXPECT_EQ(outside, 0) << "title " << i << " of " << GetParam()
                              << " spills off its card at x = " << firstX;
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, ShopPage, ::testing::Values("TopUp", "Items", "Weapons", "Characters"));

} // namespace
