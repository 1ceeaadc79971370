// The local ad service's banner on the game-over screen as drawn: it offers an article of the
// shop the player does not own (its picture, name and price), and at every window shape it lies
// clear of every button on the screen.

#include "support/Harness.h"
#include "support/engine/Picture.h"

#include "ads/AdsManager.h"
#include "engine/ads/AdsLocal.h"
#include "engine/ads/RenderAds.h"
#include "engine/core/Format.h"
#include "engine/ui/UiComponents.h"
#include "flow/GameManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Plays the real game-over screen at several window shapes with the local ad service, then checks
// the drawn banner through the renderer's statistics and its pixels. The window size and the
// service are set before the first frame, and ownership is edited before the banner loads, so the
// offer is known in advance. OnScreen turns a UI rectangle into window pixels: canvas y grows
// upwards and screen y downwards, so the canvas top edge, y + height, gives the screen's top.
// ShownButtons gathers the rectangles that the banner must not touch.
ew::AdRect OnScreen(const ew::RectTransform& rt) {
    ew::Rect r = rt.CanvasRect();
    ew::Canvas& canvas = *rt.GetCanvas();
    ew::Vec2 topLeft = canvas.CanvasToScreen({r.x, r.y + r.height});
    ew::Vec2 bottomRight = canvas.CanvasToScreen({r.x + r.width, r.y});
    return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
}

// Walks the tree depth first and appends to `out` without clearing it, so several roots can share
// one list. An inactive object ends its whole branch. The canvas is checked here because OnScreen
// dereferences it.
void ShownButtons(const ew::GameObject& obj, std::vector<std::pair<std::string, ew::AdRect>>& out) {
    if (!obj.ActiveInHierarchy()) return;
    const auto* button = obj.GetComponent<ew::Button>();
    const auto* rt = obj.GetComponent<ew::RectTransform>();
    if (button && button->Enabled() && rt && rt->GetCanvas()) out.emplace_back(obj.name, OnScreen(*rt));
    for (const ew::GameObject* child : obj.Children()) ShownButtons(*child, out);
}

struct Shape {
    int width, height;
};

class GameOverBanner : public ::testing::TestWithParam<Shape> {};

TEST_P(GameOverBanner, OffersAnUnownedArticleClearOfEveryButton) {
    const Shape shape = GetParam();
    auto w = test::TestWorld::OnGameContent("PlayScene");
    ASSERT_TRUE(w->Loaded());
    w->W().screenSize = {static_cast<float>(shape.width), static_cast<float>(shape.height)};
    w->W().SetAds(ew::MakeAdService("local"));
    // The cast holds because "local" yields a LocalAdService; the base interface is not enough for
    // reading the banner's state.
    auto& ads = static_cast<ew::LocalAdService&>(*w->W().Ads());
    test::Picture pic(w->W());
    ASSERT_TRUE(pic.renderer.FontsReady()) << "DejaVu Sans from fonts-dejavu-core";
    w->Frames(2);

    // The player owns everything but the last character: the banner must offer that one.
    auto& gm = *w->Get<game::GameManager>("/Controller");
    game::DataManager& data = *gm.dataManager;
    // Rows are changed in place in the data the game uses, so the offer has a single possible
    // answer.
    for (auto& row : data.shopData.weaponsShop) row.isBuy = true;
    for (auto& row : data.shopData.characterShop) row.isBuy = true;
    ASSERT_FALSE(data.shopData.characterShop.empty());
    const size_t last = data.shopData.characterShop.size() - 1;
    auto& offered = data.shopData.characterShop[last];
    offered.isBuy = false;
    // An equipped article counts as the player's own and would not be offered, whatever isBuy
    // says.
    offered.isEquip = false;
    const std::string price = ew::FormatInt(offered.price) + (offered.isDiamond ? " GEMS" : " COIN");
    // Cards are numbered like the rows of the character table, so the last row's card shows the
    // picture that the banner should carry.
    const std::string card = "/Canvas/Screens/Shop/Pages/Characters/Card" + std::to_string(last) + "/Picture";
    ASSERT_NE(w->Obj(card), nullptr);
    const std::string art = w->Obj(card)->GetComponent<ew::Image>()->sprite->assetPath;

    w->Frames(120); // the banner loads
    gm.ChangeUI("GameOver");
    ew::GameObject* buttons = w->Obj("/Canvas/Screens/GameOver/Buttons");
    ASSERT_NE(buttons, nullptr);
    // The buttons appear only after the tally has run, so this waits for them with a limit; the
    // assertion below tells a timeout from success.
    for (int i = 0; i < 6000 && !buttons->ActiveInHierarchy(); ++i) w->Frame();
    ASSERT_TRUE(buttons->ActiveInHierarchy()) << "the tally never closed";
    ASSERT_TRUE(ads.BannerVisible());
    // Fills both the statistics and the pixels read below, so it must come after the buttons and
    // the banner are up.
    pic.renderer.Draw();

    EXPECT_EQ(ads.House().sprite, art);
    const ew::RenderStats& stats = pic.renderer.Stats();
    EXPECT_EQ(stats.bannerWords, (std::vector<std::string>{offered.name, price}));
    const ew::AdRect banner = stats.banner;
    ASSERT_FALSE(banner.Empty()) << "no room for the banner";
    // One pixel of tolerance allows for rounding.
    EXPECT_GE(banner.y + banner.h, shape.height - 1.0f) << "the banner keeps to the bottom edge";

    // The picture: the art's pixels in the square at the banner's left differ from the panel.
    const ew::AdRgb panel = ew::ToAdRgb(ads.House().panel);
    int artPixels = 0;
    // Samples the middle of the square picture area and leaves out its borders. Both axes use the
    // banner's height: at 50 px high, the samples run from 10 to 40 px from the left and top
    // edges.
    for (int y = static_cast<int>(banner.y + banner.h * 0.2f); y < banner.y + banner.h * 0.8f; ++y)
        for (int x = static_cast<int>(banner.x + banner.h * 0.2f); x < banner.x + banner.h * 0.8f; ++x) {
            ew::Rgba8 c = pic.At(x, y);
            // Adds 1 for each pixel that differs from the panel colour by more than the tolerance.
            artPixels += !test::Close(c, {panel.r, panel.g, panel.b, 255}, 8);
        }
    EXPECT_GT(artPixels, 4) << "the article's picture";

    std::vector<std::pair<std::string, ew::AdRect>> shown;
    for (const ew::GameObject* root : w->S().Roots()) ShownButtons(*root, shown);
    // Without a button the loop below would pass without checking anything.
    ASSERT_FALSE(shown.empty());
    for (const auto& [name, r] : shown)
        EXPECT_FALSE(banner.Overlaps(r))
            << "the banner covers " << name << " at " << shape.width << "x" << shape.height;
}

INSTANTIATE_TEST_SUITE_P(Windows, GameOverBanner,
                         ::testing::Values(Shape{1280, 720}, Shape{600, 740}, Shape{1920, 800},
                                           Shape{844, 390}),
                         [](const auto& p) {
                             // Names each instance after its window, such as 1280x720; GoogleTest
                             // accepts only letters, digits and underscores here.
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

} // namespace
