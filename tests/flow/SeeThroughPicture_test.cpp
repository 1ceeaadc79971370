// A translucent HUD button as drawn: under it the enemy's own colours show through, the button's
// picture laid over them at the button's alpha.

#include "support/engine/Picture.h"

#include "engine/render/Render2D.h"
#include "engine/ui/UiComponents.h"
#include "support/LivePlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

TEST(SeeThroughPicture, TheEnemyShowsThroughTheHealthButton) {
    test::LivePlay play;
    play.Shield();
    ew::GameObject* button = play.w->Obj("/Canvas/Screens/Play/Item0");
    ASSERT_NE(button, nullptr);
    const auto& rt = *button->GetComponent<ew::RectTransform>();
    const ew::Rect r = rt.CanvasRect();
    const ew::Canvas& canvas = *rt.GetCanvas();
    const ew::Vec2 topLeft = canvas.CanvasToScreen({r.x, r.y + r.height});
    const ew::Vec2 bottomRight = canvas.CanvasToScreen({r.x + r.width, r.y});
    const ew::Vec2 centre = (topLeft + bottomRight) * 0.5f;
    const ew::Vec2 at = ew::Camera::Main(play.w->S())->ScreenToWorldPoint(centre).xy();

    ew::GameObject* enemy = play.Spawn("templates/enemies/grunt", at);
    ASSERT_NE(enemy, nullptr);
    for (int f = 0; f < 20; ++f) {
        enemy->SetPosition({at.x, at.y, 0});
        play.Steps(1);
    }
    enemy->SetPosition({at.x, at.y, 0});
    const ew::CanvasGroup* group = button->GetComponent<ew::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    const float alpha = group->alpha;
    ASSERT_LT(alpha, 0.5f);

    // The same moment three ways: as the game draws it, with the button opaque, and without it.
    test::Picture pic(play.w->W(), false);
    const int left = static_cast<int>(std::ceil(topLeft.x)), right = static_cast<int>(bottomRight.x);
    const int top = static_cast<int>(std::ceil(topLeft.y)), bottom = static_cast<int>(bottomRight.y);
    auto grab = [&] {
        pic.renderer.Draw();
        std::vector<ew::Rgba8> px;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) px.push_back(pic.At(x, y));
        return px;
    };
    const std::vector<ew::Rgba8> seen = grab();
    button->GetComponent<ew::CanvasGroup>()->alpha = 1;
    const std::vector<ew::Rgba8> opaque = grab();
    button->SetActive(false);
    const std::vector<ew::Rgba8> bare = grab();

    // Where the button hides the enemy when opaque, the translucent button shows it: each channel
    // lies `alpha` of the way from the bare picture to the opaque one.
    int hidden = 0, wrong = 0;
    for (size_t i = 0; i < seen.size(); ++i) {
        const ew::Rgba8 b = bare[i], o = opaque[i], s = seen[i];
        if (std::abs(b.r - o.r) + std::abs(b.g - o.g) + std::abs(b.b - o.b) < 90) continue;
        ++hidden;
        auto expect = [&](int bc, int oc) { return bc + alpha * (oc - bc); };
        const bool ok = std::abs(s.r - expect(b.r, o.r)) <= 4 && std::abs(s.g - expect(b.g, o.g)) <= 4 &&
                        std::abs(s.b - expect(b.b, o.b)) <= 4;
        if (!ok && wrong++ == 0)
            ADD_FAILURE() << "at pixel " << i << ": drawn " << test::Show(s) << ", bare " << test::Show(b)
                          << ", opaque " << test::Show(o);
    }
    EXPECT_GT(hidden, 50) << "the opaque button must hide much of the enemy";
    EXPECT_EQ(wrong, 0) << "of " << hidden;
}

} // namespace
