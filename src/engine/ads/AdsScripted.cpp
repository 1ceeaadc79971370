/*
 * Keeps a text log of the game's calls in `calls` for a test to read back, and leaves listeners to
 * the dispatcher. Events the test queues wait in that same dispatcher until Update delivers them.
 * Readiness is a plain set of placement ids that SetReady fills and empties, so a Load or Show
 * does not change it.
 */
#include "ads/AdsScripted.h"

namespace ew {

void ScriptedAdService::SetReady(const std::string& placementId, bool ready) {
    if (ready)
        ready_.insert(placementId);
    else
        ready_.erase(placementId);
}

// With "Show P" and "ShowBanner P" recorded, the prefix "Show" counts 2 and "Show " (with the
// space) counts 1. An empty prefix counts every call.
int ScriptedAdService::Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0) ++n;
    return n;
}

void ScriptedAdService::Initialize(const std::string& gameId, bool testMode, bool perPlacementLoading) {
    calls.push_back("Initialize " + gameId + " test=" + (testMode ? "1" : "0") +
                    " perPlacement=" + (perPlacementLoading ? "1" : "0"));
}

void ScriptedAdService::AddListener(AdListener* listener) {
    calls.push_back("AddListener");
    dispatcher_.Add(listener);
}

void ScriptedAdService::RemoveListener(AdListener* listener) {
    calls.push_back("RemoveListener");
    dispatcher_.Remove(listener);
}

void ScriptedAdService::SetBannerPosition(BannerPosition position) {
    calls.push_back(std::string("SetBannerPosition ") +
                    (position == BannerPosition::BottomCenter ? "BottomCenter" : "TopCenter"));
}

void ScriptedAdService::HideBanner(bool destroy) {
    calls.push_back(std::string("HideBanner destroy=") + (destroy ? "1" : "0"));
}

} // namespace ew
