/*
 * Queues ad events and passes them to the registered listeners, in order, when Deliver runs; the
 * Queue functions themselves call no listener. Listeners are held as plain pointers and not owned,
 * so each must be removed before it is destroyed.
 */
#include "engine/ads/Ads.h"

#include <algorithm>

namespace ew {

// Null and repeated listeners are ignored, so a listener added twice still hears an event once.
void AdDispatcher::Add(AdListener* listener) {
    if (listener && !Has(listener)) listeners_.push_back(listener);
}

void AdDispatcher::Remove(AdListener* listener) { std::erase(listeners_, listener); }

bool AdDispatcher::Has(const AdListener* listener) const {
    return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

void AdDispatcher::QueueReady(const std::string& placementId) {
    queue_.push_back({Kind::Ready, placementId});
}

void AdDispatcher::QueueError(const std::string& message) { queue_.push_back({Kind::Error, message}); }

void AdDispatcher::QueueStart(const std::string& placementId) {
    queue_.push_back({Kind::Start, placementId});
}

void AdDispatcher::QueueFinish(const std::string& placementId, AdResult result) {
    queue_.push_back({Kind::Finish, placementId, result});
}

void AdDispatcher::Deliver() {
    std::vector<Event> events;
    // Emptying the queue first means an event queued by a callback waits for the next Deliver
    // instead of growing the vector being walked.
    events.swap(queue_);
    for (const Event& e : events) {
        // Updated before the listeners are called, so they already see the new state.
        if (e.kind == Kind::Start) covering_ = true;
        if (e.kind == Kind::Finish) covering_ = false;
        // A callback may add or withdraw listeners: walk a copy, and skip any withdrawn meanwhile.
        std::vector<AdListener*> targets = listeners_;
        for (AdListener* l : targets) {
            if (!Has(l)) continue;
            switch (e.kind) {
            case Kind::Ready:
                l->OnAdsReady(e.text);
                break;
            case Kind::Error:
                l->OnAdsError(e.text);
                break;
            case Kind::Start:
                l->OnAdsStart(e.text);
                break;
            case Kind::Finish:
                l->OnAdsFinish(e.text, e.result);
                break;
            }
        }
    }
}

} // namespace ew
