/*
 * Shows a pending save notice once, with `shown_` as its whole state: negative while waiting, then
 * the seconds on screen, and beyond `seconds` when finished.
 */
#include "data/SaveNotice.h"

#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"

namespace game {

void SaveNotice::Describe(ew::TypeInfo<SaveNotice>& t) {
    t.Field("dataManager", &SaveNotice::dataManager)
        .Field("label", &SaveNotice::label)
        .Field("seconds", &SaveNotice::seconds)
        .AtLeast(0)
        .State("shown", &SaveNotice::shown_);
}

void SaveNotice::OnFrameTick() {
    ew::Text* text = label.Get();
    if (!text) return;
    if (shown_ < 0) {
        DataManager* data = dataManager.get();
        if (!data || data->saveNotice.empty()) return;
        // The phrase is used only if it composes to exactly the pending text; otherwise the text
        // itself is shown.
        if (ew::Compose(data->saveNoticeWords) == data->saveNotice)
            text->SetPhrase(data->saveNoticeWords);
        else
            text->SetText(data->saveNotice);
        data->saveNotice.clear();
        text->gameObject().SetActive(true);
        shown_ = 0;
        return;
    }
    if (shown_ > seconds) return;
    shown_ += FrameDelta();
    // Reached with the limit passed on one tick only, as later ticks return above.
    if (shown_ > seconds) text->gameObject().SetActive(false);
}

} // namespace game
