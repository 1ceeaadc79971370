// How the subsystems reach the run: the controller serves it in the world; a component of its scene
// finds it in a load step before or after the controller's and at its first tick, and none once the
// controller is gone.

#include "flow/GameManager.h"
#include "game/Run.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Asks for the run in its load step and at its first tick.
class RunAsker final : public ew::Component {
public:
    game::Run* atLoad = nullptr;
    game::Run* atFirstTick = nullptr;
    static void Describe(ew::TypeInfo<RunAsker>&) {}

private:
    void OnLoadStep() override { atLoad = game::Run::Of(*this); }
    void OnFirstTick() override { atFirstTick = game::Run::Of(*this); }
};

void RegisterAsker(ew::TypeRegistry& t) { t.Add<RunAsker>("RunAsker"); }

const std::string kAsker = R"({"name": "Asker", "components": [{"type": "RunAsker"}]})";
const std::string kController = R"({"name": "Controller", "components": [{"type": "GameManager"}]})";

std::string SceneOf(const std::string& objects) { return R"({"version": 1, "objects": [)" + objects + "]}"; }

TEST(RunService, AComponentOfTheSceneFindsTheControllerBeforeAndAfterItsLoadStep) {
    for (bool askerFirst : {true, false}) {
        SCOPED_TRACE(askerFirst ? "asker before the controller" : "asker after the controller");
        test::TestWorld w(SceneOf(askerFirst ? kAsker + ", " + kController : kController + ", " + kAsker),
                          RegisterAsker);
        ASSERT_TRUE(w.Loaded());
        w.Frame();
        game::GameManager* gm = w.Get<game::GameManager>("/Controller");
        const RunAsker* asker = w.Get<RunAsker>("/Asker");
        ASSERT_NE(gm, nullptr);
        EXPECT_EQ(asker->atLoad, gm);
        EXPECT_EQ(asker->atFirstTick, gm);
    }
}

TEST(RunService, NoRunWithoutAControllerOrOnceItIsGone) {
    test::TestWorld alone(SceneOf(kAsker), RegisterAsker);
    ASSERT_TRUE(alone.Loaded());
    alone.Frame();
    EXPECT_EQ(alone.Get<RunAsker>("/Asker")->atFirstTick, nullptr);

    test::TestWorld w(SceneOf(kController + ", " + kAsker), RegisterAsker);
    ASSERT_TRUE(w.Loaded());
    w.Frame();
    RunAsker* asker = w.Get<RunAsker>("/Asker");
    ASSERT_NE(game::Run::Of(*asker), nullptr);
    w.W().Destroy(w.Obj("/Controller"));
    w.Frame();
    EXPECT_EQ(game::Run::Of(*asker), nullptr);
}

} // namespace
