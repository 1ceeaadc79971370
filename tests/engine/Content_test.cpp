// Content loading: values reach the fields, and every kind of bad file is a clear error.

#include "Probe.h"
#include "engine/Inspect.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

using test::Probe;
using test::TestWorld;

namespace {

// Builds small worlds from JSON held in the test and checks what loading them leaves behind: field
// values on success, error lines on failure. The parameterised cases each load one faulty scene
// and search the world's log, while the later tests take their errors from the whole-content check
// or from the inspect calls' error string. AnyContains is the shared matcher: one single line must
// hold all the parts, so a file name in one error and the reason in another do not count as a
// match. With no lines the answer is false.
bool AnyContains(const std::vector<std::string>& lines, const std::vector<std::string>& parts) {
    for (const auto& l : lines) {
        bool all = true;
        for (const auto& p : parts) all = all && l.find(p) != std::string::npos;
        if (all) return true;
    }
    return false;
}

TEST(Content, AuthoredValuesOverrideOnlyTheKeysTheySet) {
    // The reference "/A" names the very object that carries the component, so this also covers an
    // object pointing at itself. The position gives two numbers, and z is expected to come out as
    // 0.
    TestWorld w(R"({"version": 1, "objects": [{"name": "A", "position": [1, 2], "components": [
                    {"type": "Probe", "value": 5, "other": "/A"}]}]})",
                test::RegisterProbe);
    // Stops the test here if loading failed, since the lines below dereference what they look up.
    ASSERT_TRUE(w.Loaded());
    Probe* p = w.Get<Probe>("/A");
    EXPECT_EQ(p->value, 5);
    EXPECT_EQ(p->label, "probe"); // code default kept
    EXPECT_EQ(p->other.Get(), w.Obj("/A"));
    EXPECT_EQ(w.Obj("/A")->Position(), (ew::Vec3{1, 2, 0}));
}

// One faulty scene. All strings in mustMention have to appear in the same error line, so they tie
// the place (file, object, field) to the reason.
struct BadCase {
    const char* what;
    const char* scene;
    std::vector<std::string> mustMention;
};

class BadContent : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadContent, IsAClearErrorAndNothingLoads) {
    const BadCase& c = GetParam();
    // This template is supplied to every case, but only the "broken template" scene refers to it.
    // Its misspelled key "valu" is the fault that case expects to see reported.
    std::map<std::string, std::string> files{{"templates/broken.json", R"({"version": 1, "root": {"name": "X",
        "components": [{"type": "Probe", "valu": 1}]}})"}};
    TestWorld w(c.scene, test::RegisterProbe, files);
    // A soft check, so the log below is still examined when a bad scene loads after all.
    EXPECT_FALSE(w.Loaded()) << c.what;
    std::vector<std::string> errors;
    // Keeps error lines only; the right words logged at another level do not satisfy the case.
    for (const auto& l : w.Log().Lines())
        if (l.level == ew::LogLevel::Error) errors.push_back(l.text);
    EXPECT_TRUE(AnyContains(errors, c.mustMention))
        << c.what << ": " << (errors.empty() ? "(no error)" : errors.front());
}

// The syntax case uses an ordinary string with \n because the expected text includes the line
// number: the value missing after "name" is on the third line, hence ":3:". In the "broken
// template" case the error must name the template file and its own root /X, not the scene and /A
// that asked for it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BadContent,
    ::testing::Values(
        BadCase{"syntax",
                "{\"version\": 1,\n \"objects\": [\n  {\"name\": }]}",
                {"scenes/Test.json:3:", "not valid JSON"}},
        BadCase{"no version", R"({"objects": []})", {"scenes/Test.json", "version"}},
        BadCase{"future version", R"({"version": 9, "objects": []})", {"unknown version 9"}},
        BadCase{"unknown component",
                R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Probee"}]}]})",
                {"scenes/Test.json", "/A", "unknown component type \"Probee\""}},
        BadCase{
            "unknown field",
            R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Probe", "lable": "x"}]}]})",
            {"/A", "Probe", "unknown field \"lable\""}},
        BadCase{
            "wrong type",
            R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Probe", "value": "five"}]}]})",
            {"/A", "Probe", "value", "expected an integer", "found a string"}},
        BadCase{
            "run-time state",
            R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Probe", "frames": 3}]}]})",
            {"/A", "frames", "run-time state"}},
        BadCase{
            "dangling reference",
            R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Probe", "other": "/Nowhere"}]}]})",
            {"/A", "Probe", "other", "no object at /Nowhere"}},
        BadCase{
            "wrong component in reference",
            R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Probe", "peer": "/A#Camera"}]}]})",
            {"/A", "peer", "no component Camera"}},
        BadCase{
            "missing template",
            R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Probe", "spawn": "templates/none"}]}]})",
            {"/A", "spawn", "missing content file templates/none.json"}},
        BadCase{
            "broken template",
            R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Probe", "spawn": "templates/broken"}]}]})",
            {"templates/broken.json", "/X", "unknown field \"valu\""}},
        BadCase{
            "path outside content",
            R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Probe", "spawn": "../../etc/passwd"}]}]})",
            {"must stay inside the content folder"}},
        BadCase{"unknown object key",
                R"({"version": 1, "objects": [{"name": "A", "postion": [0, 0]}]})",
                {"/A", "unknown key \"postion\""}}));

// Each error becomes its own failure, so one run lists them all.
TEST(Content, TheGameContentLoadsWithoutErrors) {
    auto w = TestWorld::OnGameContent("Menu");
    auto errors = ew::CheckAllContent(w->W());
    for (const auto& e : errors) ADD_FAILURE() << e;
}

TEST(Content, TheCheckReadsDataAssetsAndAnimators) {
    // The scene is empty and refers to neither file, so the check has to find them by itself.
    TestWorld w(R"({"version": 1, "objects": []})", {},
                {{"data/Player.json", R"({"version": 1, "isMute": false, "shopDat": {}})"},
                 {"anim/walk.json", R"({"version": 1, "states": [{"name": "Walk", "fps": "fast"}]})"}});
    auto errors = ew::CheckAllContent(w.W());
    EXPECT_TRUE(AnyContains(errors, {"data/Player.json", "unknown field \"shopDat\""}));
    // Both files are faulty and both must be reported: the first error may not end the check.
    EXPECT_TRUE(AnyContains(errors, {"anim/walk.json", "fps", "expected a number"}));
}

// Paths read as object path, then # and the component type, then a dot and the field or operation.
TEST(Inspect, SetGetAndCallByPath) {
    TestWorld w(
        R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]}]})",
        test::RegisterProbe);
    ew::json v;
    std::string err;
    ASSERT_TRUE(ew::SetField(w.W(), "/A#Probe.value", 41, err)) << err;
    // The argument is passed as text, and Add turns it into a number: 41 set above plus "1" gives
    // the 42 read back below.
    ASSERT_TRUE(ew::CallOperation(w.W(), "/A#Probe.Add", std::string("1"), err)) << err;
    ASSERT_TRUE(ew::GetField(w.W(), "/A#Probe.value", v, err)) << err;
    EXPECT_EQ(v, 42);
    // A reference field is set with the path of its target, the same form as in a scene file.
    ASSERT_TRUE(ew::SetField(w.W(), "/A#Probe.other", "/A", err)) << err;
    EXPECT_EQ(w.Get<Probe>("/A")->other.Get(), w.Obj("/A"));
    // Text for an integer field is refused. The message is examined straight away, before the
    // failing calls below are given the same string.
    EXPECT_FALSE(ew::SetField(w.W(), "/A#Probe.value", "x", err));
    EXPECT_NE(err.find("expected an integer"), std::string::npos);
    EXPECT_FALSE(ew::CallOperation(w.W(), "/A#Probe.Add", std::string("many"), err));
    EXPECT_FALSE(ew::GetField(w.W(), "/B#Probe.value", v, err));
    EXPECT_FALSE(ew::GetField(w.W(), "/A#Probe.nothing", v, err));
}

} // namespace
