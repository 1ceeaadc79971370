#include "game/Run.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace game {

namespace {

// The run its controller serves in a world. A plain pointer: the controller withdraws it before it
// goes, so it never outlives its scene.
struct ServedRun {
    Run* run = nullptr;
};

} // namespace

Run* Run::Of(const ew::Component& asker) {
    Run* served = asker.world().Service<ServedRun>().run;
    // A scene being built asks before it replaces the current one: only a run of the asker's own
    // scene answers, and a controller whose load step is still to come is found in the scene.
    if (served && &served->scene() == &asker.scene() && served->gameObject().ActiveInHierarchy())
        return served;
    return asker.scene().FindObjectOfType<Run>();
}

void Run::Serve() { world().Service<ServedRun>().run = this; }

void Run::Withdraw() {
    ServedRun& served = world().Service<ServedRun>();
    if (served.run == this) served.run = nullptr;
}

} // namespace game
