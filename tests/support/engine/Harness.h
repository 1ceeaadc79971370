#pragma once
// Test harness of the engine's tests: worlds that know the engine's types and those the test adds.
//
//   TestWorld w(R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Probe"}]}]})",
//               [](ew::TypeRegistry& t) { t.Add<Probe>("Probe"); });
//   w.Frames(3);
//   EXPECT_EQ(w.Get<Probe>("/A")->ticks, 3);

#include "support/engine/Fixture.h"

namespace test {

using TestWorld = WorldFixture;

/// Loads `scene` JSON and returns the load errors (an empty list when it loads).
inline std::vector<std::string> LoadErrors(const std::string& scene, TestWorld::Register extra = {},
                                           const std::map<std::string, std::string>& files = {}) {
    return LoadErrorsIn<TestWorld>(scene, std::move(extra), files);
}

} // namespace test
