#pragma once
// Whether labels fit: the labels' font as the renderer opens it (DejaVu Sans through fontconfig),
// and the check that every label's text, measured in it, fits its rectangle.

#include "engine/render/Renderer.h"
#include "engine/ui/UiComponents.h"
#include "render/Fonts.h"
#include "support/Harness.h"

#include <SDL_ttf.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace test {

class LabelFonts {
public:
    LabelFonts() {
        std::string error;
        const std::string family = ew::RendererOptions{}.fontFamily;
        paths_[0] = ew::FindFontFile(family, false, error);
        paths_[1] = ew::FindFontFile(family, true, error);
        ok_ = !paths_[0].empty() && !paths_[1].empty() && (TTF_WasInit() || TTF_Init() == 0);
    }
    ~LabelFonts() {
        for (auto& [key, f] : fonts_) TTF_CloseFont(f);
    }
    LabelFonts(const LabelFonts&) = delete;
    LabelFonts& operator=(const LabelFonts&) = delete;
    /// The face at `size` pixels (canvas units at the reference resolution); null when it cannot open.
    TTF_Font* Get(bool bold, int size) {
        auto key = std::make_pair(bold, size);
        if (!fonts_.count(key)) fonts_[key] = TTF_OpenFont(paths_[bold].c_str(), size);
        return fonts_[key];
    }
    bool Ok() const { return ok_; }

private:
    bool ok_ = false;
    std::string paths_[2];
    std::map<std::pair<bool, int>, TTF_Font*> fonts_;
};

/// Every label of the world's scene, shown or not, with the text it holds now as it is drawn (in the
/// language in use), in DejaVu Sans at its size: each line as wide as its rectangle at most, and all its
/// lines as high.
inline void ExpectLabelsFit(TestWorld& w, LabelFonts& fonts) {
    for (ew::Component* c : w.S().AllComponents()) {
        const auto* text = dynamic_cast<const ew::Text*>(c);
        if (!text) continue;
        const std::string shown = text->Shown();
        if (shown.empty()) continue;
        const auto* rt = text->gameObject().GetComponent<ew::RectTransform>();
        ASSERT_NE(rt, nullptr);
        TTF_Font* font = fonts.Get(text->bold, text->fontSize);
        ASSERT_NE(font, nullptr) << "DejaVu Sans from fonts-dejavu-core";
        ew::Rect r = rt->CanvasRect();
        std::istringstream lines(shown);
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count) {
            int lw = 0, lh = 0;
            TTF_SizeUTF8(font, line.c_str(), &lw, &lh);
            EXPECT_LE(lw, r.width) << text->gameObject().Path() << ": \"" << line << "\"";
        }
        EXPECT_LE(count * TTF_FontLineSkip(font), r.height + text->fontSize * 0.3f)
            << text->gameObject().Path();
    }
}

/// Every label shown now (active, and not see-through) keeps its drawn text, as wide as the words and
/// as high as their lines, placed in its rectangle as the renderer places it, off every other button
/// shown on the same screen (below the same object under the canvas; one screen covers another):
/// the words of one never run under the next.
inline void ExpectShownLabelsClearOfOtherButtons(TestWorld& w, LabelFonts& fonts) {
    std::vector<const ew::Button*> buttons;
    for (ew::Component* c : w.S().AllComponents())
        if (auto* b = dynamic_cast<const ew::Button*>(c); b && b->gameObject().ActiveInHierarchy())
            if (b->gameObject().GetComponent<ew::RectTransform>()) buttons.push_back(b);
    for (ew::Component* c : w.S().AllComponents()) {
        const auto* text = dynamic_cast<const ew::Text*>(c);
        if (!text || !text->gameObject().ActiveInHierarchy() || text->color.a <= 0) continue;
        const std::string shown = text->Shown();
        TTF_Font* font = fonts.Get(text->bold, text->fontSize);
        if (shown.empty() || !font) continue;
        std::istringstream lines(shown);
        int count = 0, width = 0;
        for (std::string line; std::getline(lines, line); ++count) {
            int lw = 0, lh = 0;
            TTF_SizeUTF8(font, line.c_str(), &lw, &lh);
            width = std::max(width, lw);
        }
        const ew::Rect r = text->gameObject().GetComponent<ew::RectTransform>()->CanvasRect();
        float left = r.x + (r.width - width) / 2;
        if (text->alignment == ew::TextAlign::Left) left = r.x;
        if (text->alignment == ew::TextAlign::Right) left = r.x + r.width - width;
        const float height = static_cast<float>(count * TTF_FontHeight(font));
        const float bottom = r.y + (r.height - height) / 2;
        for (const ew::Button* b : buttons) {
            // The nearest object above both: the button itself (the label is the button's), the
            // label, or the canvas when they are on different screens.
            const ew::GameObject* common = nullptr;
            for (const ew::GameObject* o = &b->gameObject(); o && !common; o = o->Parent())
                for (const ew::GameObject* t = &text->gameObject(); t && !common; t = t->Parent())
                    if (t == o) common = o;
            if (!common || common == &b->gameObject() || common == &text->gameObject() ||
                common->GetComponent<ew::Canvas>())
                continue;
            const ew::Rect br = b->gameObject().GetComponent<ew::RectTransform>()->CanvasRect();
            const bool apart = left + width <= br.x + 1 || br.x + br.width <= left + 1 ||
                               bottom + height <= br.y + 1 || br.y + br.height <= bottom + 1;
            EXPECT_TRUE(apart) << text->gameObject().Path() << ": \"" << shown << "\" runs under "
                               << b->gameObject().Path();
        }
    }
}

} // namespace test
