// Content loading: values reach the fields, and every kind of bad file is a clear error.

#include "engine/core/Inspect.h"
#include "support/engine/Harness.h"
#include "support/engine/Probe.h"

#include <gtest/gtest.h>

using test::Probe;
using test::TestWorld;

namespace {

bool AnyContains(const std::vector<std::string>& lines, const std::vector<std::string>& parts) {
    for (const auto& l : lines) {
        bool all = true;
        for (const auto& p : parts) all = all && l.find(p) != std::string::npos;
        if (all) return true;
    }
    return false;
}

TEST(Content, AuthoredValuesOverrideOnlyTheKeysTheySet) {
    TestWorld w(R"({"version": 1, "objects": [{"name": "A", "position": [1, 2], "components": [
                    {"type": "Probe", "value": 5, "other": "/A"}]}]})",
                test::RegisterProbe);
    ASSERT_TRUE(w.Loaded());
    Probe* p = w.Get<Probe>("/A");
    EXPECT_EQ(p->value, 5);
    EXPECT_EQ(p->label, "probe"); // code default kept
    EXPECT_EQ(p->other.Get(), w.Obj("/A"));
    EXPECT_EQ(w.Obj("/A")->Position(), (ew::Vec3{1, 2, 0}));
}

struct BadCase {
    const char* what;
    const char* scene;
    std::vector<std::string> mustMention;
};

class BadContent : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadContent, IsAClearErrorAndNothingLoads) {
    const BadCase& c = GetParam();
    std::map<std::string, std::string> files{{"templates/broken.json", R"({"version": 1, "root": {"name": "X",
        "components": [{"type": "Probe", "valu": 1}]}})"}};
    TestWorld w(c.scene, test::RegisterProbe, files);
    EXPECT_FALSE(w.Loaded()) << c.what;
    std::vector<std::string> errors;
    for (const auto& l : w.Log().Lines())
        if (l.level == ew::LogLevel::Error) errors.push_back(l.text);
    EXPECT_TRUE(AnyContains(errors, c.mustMention))
        << c.what << ": " << (errors.empty() ? "(no error)" : errors.front());
}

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

// A data asset of the test's own, in a folder the content check reads.
struct Tally : ew::AssetBase {
    int count = 0;
    static void Describe(ew::TypeInfo<Tally>& t) { t.Field("count", &Tally::count); }
};

TEST(Content, TheCheckReadsDataAssetsAndAnimators) {
    TestWorld w(R"({"version": 1, "objects": []})",
                [](ew::TypeRegistry& t) { ew::AddDataAssetFolder<Tally>(t, "data"); },
                {{"data/Player.json", R"({"version": 1, "count": 2, "shopDat": {}})"},
                 {"anim/walk.json", R"({"version": 1, "states": [{"name": "Walk", "fps": "fast"}]})"}});
    auto errors = ew::CheckAllContent(w.W());
    EXPECT_TRUE(AnyContains(errors, {"data/Player.json", "unknown field \"shopDat\""}));
    EXPECT_TRUE(AnyContains(errors, {"anim/walk.json", "fps", "expected a number"}));
}

// A component whose fields hold each kind of number a range can limit, for the range checks.
class Ranged final : public ew::Component {
public:
    int count = 0;
    float radius = 1;
    ew::Vec2 size{1, 1};
    ew::Vec3 offset{0, 0, 0};
    std::vector<float> weights;
    std::vector<int> counts;
    ew::Color tint;

    static void Describe(ew::TypeInfo<Ranged>& t) {
        t.Field("count", &Ranged::count)
            .AtLeast(0)
            .Field("radius", &Ranged::radius)
            .Above(0)
            .Field("size", &Ranged::size)
            .Range(0.5, 64)
            .Field("offset", &Ranged::offset)
            .Range(-10, 10)
            .Field("weights", &Ranged::weights)
            .Range(0, 1)
            .Field("counts", &Ranged::counts)
            .AtLeast(1)
            .Field("tint", &Ranged::tint)
            .Range(0, 1);
    }
};

// A range holds for every number of a value: a whole number, a float, each coordinate of a vector
// and of a colour, each entry of a list; at load and on a script's `set` alike. Its edges are
// exact: "at least" takes the edge, "above" does not.
TEST(Content, RangesHoldForEveryNumberOfAValue) {
    struct Case {
        const char* field;
        const char* value;
        bool taken;
    };
    const Case cases[] = {
        {"count", "0", true},           {"count", "-1", false},           {"radius", "0.001", true},
        {"radius", "0", false},         {"radius", "-2", false},          {"size", "[0.5, 64]", true},
        {"size", "[-64, 1]", false}, // a wall drawn inside out
        {"size", "[1, 65]", false},     {"offset", "[0, 0, 10]", true},   {"offset", "[0, 0, -11]", false},
        {"weights", "[]", true},        {"weights", "[0, 0.5, 1]", true}, {"weights", "[0.5, 1.5]", false},
        {"counts", "[1, 2, 0]", false}, {"tint", "[1, 1, 1, 1]", true},   {"tint", "[1, 1, 2, 1]", false},
    };
    auto registerRanged = [](ew::TypeRegistry& t) { t.Add<Ranged>("Ranged"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        TestWorld loaded(
            std::string(R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Ranged", ")") +
                c.field + "\": " + c.value + "}]}]}",
            registerRanged);
        EXPECT_EQ(loaded.Loaded(), c.taken);
        std::vector<std::string> errors;
        for (const auto& l : loaded.Log().Lines())
            if (l.level == ew::LogLevel::Error) errors.push_back(l.text);
        if (!c.taken) {
            EXPECT_TRUE(AnyContains(errors, {"/A", "Ranged", c.field}));
        }

        TestWorld set(R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Ranged"}]}]})",
                      registerRanged);
        ASSERT_TRUE(set.Loaded());
        std::string err;
        EXPECT_EQ(ew::SetField(set.W(), std::string("/A#Ranged.") + c.field, ew::json::parse(c.value), err),
                  c.taken)
            << err;
    }
}

TEST(Inspect, SetGetAndCallByPath) {
    TestWorld w(
        R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]}]})",
        test::RegisterProbe);
    ew::json v;
    std::string err;
    ASSERT_TRUE(ew::SetField(w.W(), "/A#Probe.value", 41, err)) << err;
    ASSERT_TRUE(ew::CallOperation(w.W(), "/A#Probe.Add", std::string("1"), err)) << err;
    ASSERT_TRUE(ew::GetField(w.W(), "/A#Probe.value", v, err)) << err;
    EXPECT_EQ(v, 42);
    ASSERT_TRUE(ew::SetField(w.W(), "/A#Probe.other", "/A", err)) << err;
    EXPECT_EQ(w.Get<Probe>("/A")->other.Get(), w.Obj("/A"));
    EXPECT_FALSE(ew::SetField(w.W(), "/A#Probe.value", "x", err));
    EXPECT_NE(err.find("expected an integer"), std::string::npos);
    EXPECT_FALSE(ew::CallOperation(w.W(), "/A#Probe.Add", std::string("many"), err));
    EXPECT_FALSE(ew::GetField(w.W(), "/B#Probe.value", v, err));
    EXPECT_FALSE(ew::GetField(w.W(), "/A#Probe.nothing", v, err));
}

} // namespace
