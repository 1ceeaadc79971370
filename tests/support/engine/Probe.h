/*
 * Gives scenes a component that leaves traces a test can check. Loading, the first tick,
 * suspending and quitting append labelled lines to the shared journal, while frame and physics
 * ticks only raise counters. RegisterProbe adds the type to a registry, and Describe lists the
 * fields and operations that scene JSON can use by name.
 */
#pragma once
// A component that writes every moment it sees into a shared journal, for the engine's own tests.

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"

#include <string>
#include <vector>

namespace test {

// One list for the whole test program, kept from test to test; the returned reference lets a test
// clear it before comparing.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

class Probe final : public ew::Component {
public:
    std::string label = "probe";
    int value = 0;
    int frames = 0;
    int physics = 0;
    int calls = 0;
    // Stays -1 until the first frame tick.
    float lastDelta = -1;
    ew::ObjRef other;
    ew::CompRef<Probe> peer;
    ew::Template spawn;

    static void Describe(ew::TypeInfo<Probe>& t) {
        t.Field("label", &Probe::label)
            .Field("value", &Probe::value)
            .Field("other", &Probe::other)
            .Field("peer", &Probe::peer)
            .Field("spawn", &Probe::spawn)
            .State("frames", &Probe::frames)
            .Operation("Poke", &Probe::Poke)
            .Operation("Add", &Probe::Add)
            .Operation("Say", &Probe::Say);
    }
    void Poke() { ++calls; }
    void Add(int n) { value += n; }
    // Goes to the log, not the journal: label "probe" and argument "TopLeft" give "probe:say
    // TopLeft".
    void Say(std::string s) { ew::log::Info(label + ":say " + s); }

private:
    void OnLoadStep() override { Journal().push_back(label + ":load value=" + std::to_string(value)); }
    void OnFirstTick() override { Journal().push_back(label + ":first value=" + std::to_string(value)); }
    void OnFrameTick() override {
        ++frames;
        lastDelta = FrameDelta();
    }
    void OnPhysicsTick() override { ++physics; }
    void OnQuit() override { Journal().push_back(label + ":quit"); }
    void OnSuspend() override { Journal().push_back(label + ":suspend"); }
};

inline void RegisterProbe(ew::TypeRegistry& t) { t.Add<Probe>("Probe"); }

} // namespace test
