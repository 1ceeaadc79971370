// Content loading: values reach the fields, and every kind of bad file is a clear error.

#include "engine/core/Content.h"
#include "engine/core/Inspect.h"
#include "support/engine/Harness.h"
#include "support/engine/Probe.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using test::Probe;
using test::TestWorld;

namespace {

// True when one single line holds every part, in any order. Parts spread over two lines do not
// count, so an error must name the place and the fault together. With no lines the answer is
// false; with no parts the first line matches.
bool AnyContains(const std::vector<std::string>& lines, const std::vector<std::string>& parts) {
    for (const auto& l : lines) {
        bool all = true;
        // Once a part is not found, `all` stays false and the short circuit skips the remaining
        // searches.
        for (const auto& p : parts) all = all && l.find(p) != std::string::npos;
        if (all) return true;
    }
    return false;
}

// Only "value" and "other" are authored on the Probe, so "label" has to come through the load
// untouched.
TEST(Content, AuthoredValuesOverrideOnlyTheKeysTheySet) {
    TestWorld w(R"({"version": 1, "objects": [{"name": "A", "position": [1, 2], "components": [
                    {"type": "Probe", "value": 5, "other": "/A"}]}]})",
                test::RegisterProbe);
    ASSERT_TRUE(w.Loaded());
    Probe* p = w.Get<Probe>("/A");
    EXPECT_EQ(p->value, 5);
    EXPECT_EQ(p->label, "probe"); // code default kept
    // The path names the very object that holds the field, so a reference to an object that is
    // itself still being loaded has to resolve.
    EXPECT_EQ(p->other.Get(), w.Obj("/A"));
    // Two authored coordinates are enough: [1, 2] gives x and y, and z is 0.
    EXPECT_EQ(w.Obj("/A")->Position(), (ew::Vec3{1, 2, 0}));
}

// A template with a child and a grandchild, for the values a use of it sets.
const char* const kCard = R"({"version": 1, "root": {"name": "Card",
    "components": [{"type": "Probe", "label": "card", "value": 1, "other": "./Buy/Price"}],
    "children": [{"name": "Buy", "components": [{"type": "Probe", "label": "buy"}],
                  "children": [{"name": "Price", "components": [{"type": "Probe", "label": "price", "value": 2}]}]}]}})";

// A scene with one use of the card template, named "A", that sets `set`.
std::string UseOfCard(const std::string& set) {
    // `set` is pasted in as raw JSON, so it must be one complete JSON value; one case passes an
    // array on purpose. The use is named "A" in place of the template's "Card", which is why the
    // expected errors speak of /A and /A/Buy.
    return R"({"version": 1, "objects": [{"template": "templates/card", "name": "A", "set": )" + set + "}]}";
}

// One row of the table below: a label for the test output, the whole text of a scene, and the
// fragments that must all stand in the same error line.
struct BadCase {
    const char* what;
    std::string scene;
    std::vector<std::string> mustMention;
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so a failing case
// shows its label instead of the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.what; }

// TEST_P needs a fixture that carries the parameter; each BadCase then runs as a test of its own.
class BadContent : public ::testing::TestWithParam<BadCase> {};

// Loads the scene of one row and asks for two things: the world must report that it did not load,
// and some error line must hold all the fragments of the row. Further errors next to that one are
// allowed.
TEST_P(BadContent, IsAClearErrorAndNothingLoads) {
    const BadCase& c = GetParam();
    // Both templates are offered to each case. The broken one is valid JSON with a misspelt field,
    // so its error has to come from reading the fields, not from parsing.
    std::map<std::string, std::string> files{{"templates/broken.json", R"({"version": 1, "root": {"name": "X",
        "components": [{"type": "Probe", "valu": 1}]}})"},
                                             {"templates/card.json", kCard}};
    TestWorld w(c.scene, test::RegisterProbe, files);
    EXPECT_FALSE(w.Loaded()) << c.what;
    std::vector<std::string> errors;
    // Only lines of level Error are gathered, so the right words in a mere warning do not pass.
    for (const auto& l : w.Log().Lines())
        if (l.level == ew::LogLevel::Error) errors.push_back(l.text);
    // The failure message shows the first error logged; the check for an empty list comes first
    // because front() on an empty vector is undefined.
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
                {"/A", "unknown key \"postion\""}},
        BadCase{"set: unknown child",
                UseOfCard(R"({"Buy/Prize#Probe": {"value": 3}})"),
                {"scenes/Test.json", "/A", "set", "Buy/Prize#Probe", "no child \"Prize\" of /A/Buy",
                 "(children: Price)"}},
        BadCase{"set: unknown component",
                UseOfCard(R"({"Buy#Text": {"text": "3"}})"),
                {"/A", "set", "Buy#Text", "no component \"Text\" on /A/Buy", "(components: Probe)"}},
        BadCase{"set: unknown field",
                UseOfCard(R"({"Buy/Price#Probe": {"valeu": 3}})"),
                {"/A", "set", "Buy/Price#Probe", "unknown field \"valeu\""}},
        BadCase{"set: wrong kind",
                UseOfCard(R"({"#Probe": {"value": [3]}})"),
                {"/A", "set", "#Probe", "value", "expected an integer", "found an array"}},
        BadCase{"set: out of range", UseOfCard(R"({"Buy": {"scale": 1e9}})"), {"/A", "set", "Buy", "scale"}},
        BadCase{"set: run-time state",
                UseOfCard(R"({"#Probe": {"frames": 3}})"),
                {"/A", "set", "#Probe", "frames", "run-time state"}},
        BadCase{"set: dangling reference",
                UseOfCard(R"({"Buy#Probe": {"other": "./Nowhere"}})"),
                {"/A", "set", "Buy#Probe", "other", "no object at ./Nowhere"}},
        BadCase{"set: an object's unknown key",
                UseOfCard(R"({"Buy": {"name": "Sell"}})"),
                {"/A", "set", "Buy", "unknown key \"name\""}},
        BadCase{"set: not an object",
                UseOfCard(R"(["#Probe", {"value": 3}])"),
                {"/A", "set", "expected an object", "found an array"}},
        BadCase{"set: fields not an object",
                UseOfCard(R"({"#Probe": 3})"),
                {"/A", "set", "#Probe", "expected an object of fields"}},
        BadCase{"set without a template",
                R"({"version": 1, "objects": [{"name": "A", "set": {"#Probe": {"value": 3}}}]})",
                {"/A", "needs a \"template\""}}));

// A data asset of the test's own, in a folder the content check reads.
struct Tally : ew::AssetBase {
    int count = 0;
    // "count" is the one field described here, which makes "shopDat" in the test below an unknown
    // field.
    static void Describe(ew::TypeInfo<Tally>& t) { t.Field("count", &Tally::count); }
};

// The scene is empty and refers to neither file, so the errors can only come from the check going
// through the content itself. The lambda ties the folder "data" to Tally, which tells the check
// what fields a file there may have.
TEST(Content, TheCheckReadsDataAssetsAndAnimators) {
    TestWorld w(R"({"version": 1, "objects": []})",
                [](ew::TypeRegistry& t) { ew::AddDataAssetFolder<Tally>(t, "data"); },
                {{"data/Player.json", R"({"version": 1, "count": 2, "shopDat": {}})"},
                 {"anim/walk.json", R"({"version": 1, "states": [{"name": "Walk", "fps": "fast"}]})"}});
    // The errors come back as a list, and the faults of both files must be in that one result: the
    // check may not stop at the first bad file.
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

    // Each limit applies to the Field call just before it, so the order of the chain matters: a
    // limit moved by one step would bind another field.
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
    // The value is kept as JSON text so that one row can serve both the scene file and the call to
    // SetField.
    struct Case {
        const char* field;
        const char* value;
        bool taken;
    };
    // Several refused rows hide the bad number behind good ones: [1, 65] fails on y only, [0, 0,
    // -11] on z, [1, 2, 0] on the last entry. A check of the first number alone would let them
    // through. [0.5, 64] takes both edges of its range at once, and an empty list passes because
    // it holds no number to refuse.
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
        // First way in, by loading: the value goes in without quotes, so the row for size becomes
        // "size": [0.5, 64], an array and not a string.
        TestWorld loaded(
            std::string(R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Ranged", ")") +
                c.field + "\": " + c.value + "}]}]}",
            registerRanged);
        // One number out of range fails the load of the whole scene.
        EXPECT_EQ(loaded.Loaded(), c.taken);
        std::vector<std::string> errors;
        for (const auto& l : loaded.Log().Lines())
            if (l.level == ew::LogLevel::Error) errors.push_back(l.text);
        // A refused row must also be explained, with the object, the component and the field in
        // one error line.
        if (!c.taken) {
            EXPECT_TRUE(AnyContains(errors, {"/A", "Ranged", c.field}));
        }

        // Second way in, by script: this world authors no fields, so it loads whatever the row
        // says, and the verdict below is that of SetField alone.
        TestWorld set(R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Ranged"}]}]})",
                      registerRanged);
        ASSERT_TRUE(set.Loaded());
        std::string err;
        // The text is parsed first because SetField takes a JSON value; handed over as it is, "0"
        // would arrive as a string.
        EXPECT_EQ(ew::SetField(set.W(), std::string("/A#Ranged.") + c.field, ew::json::parse(c.value), err),
                  c.taken)
            << err;
    }
}

// A use of a template sets the values that differ and keeps the rest, on its root and on the
// objects under it; the template and its other copies are left as they were.
TEST(Content, AUseOfATemplateSetsValuesByPath) {
    // The second use has neither a name nor a "set", so it keeps the template's name and is found
    // at /Card. In the keys, "#Probe" is a component on the root, "Buy/Price#Probe" one further
    // down, and "Buy" without a # sets the object's own values.
    TestWorld w(R"({"version": 1, "objects": [
        {"name": "Other"},
        {"template": "templates/card", "name": "Cheap", "set": {
            "#Probe": {"value": 5},
            "Buy/Price#Probe": {"label": "cheap", "other": "/Other", "peer": "./..#Probe"},
            "#Ranged": {"weights": [0.5], "offset": [1, 2, 3], "enabled": false},
            "Buy": {"active": false, "position": [3, 4]}}},
        {"template": "templates/card"}]})",
                [](ew::TypeRegistry& t) {
                    // Both types must be registered, since the card carries both and an unknown
                    // component type is a load error.
                    test::RegisterProbe(t);
                    t.Add<Ranged>("Ranged");
                },
                {{"templates/card.json", R"({"version": 1, "root": {"name": "Card",
                    "components": [{"type": "Probe", "label": "card", "value": 1, "other": "./Buy/Price"},
                                   {"type": "Ranged", "weights": [0.25, 0.75], "offset": [0, 0, 9]}],
                    "children": [{"name": "Buy", "components": [{"type": "Probe", "label": "buy"}],
                                  "children": [{"name": "Price", "components": [
                                      {"type": "Probe", "label": "price", "value": 2}]}]}]}})"}});
    ASSERT_TRUE(w.Loaded());
    Probe* cheap = w.Get<Probe>("/Cheap");
    EXPECT_EQ(cheap->value, 5);
    // The label not set here falls back to the template's "card", not to the code default "probe".
    EXPECT_EQ(cheap->label, "card");
    EXPECT_EQ(cheap->other.Get(), w.Obj("/Cheap/Buy/Price")); // the template's own reference, in this copy
    Probe* price = w.Get<Probe>("/Cheap/Buy/Price");
    EXPECT_EQ(price->label, "cheap");
    EXPECT_EQ(price->value, 2);
    // An absolute path leads out of the copy to an object of the scene.
    EXPECT_EQ(price->other.Get(), w.Obj("/Other"));
    // "./..#Probe" starts at the object that holds the field, so from Price it goes up one step to
    // the Buy of this same copy.
    EXPECT_EQ(price->peer.Get(), w.Get<Probe>("/Cheap/Buy"));
    const Ranged* ranged = w.Obj("/Cheap")->GetComponent<Ranged>();
    EXPECT_EQ(ranged->weights, std::vector<float>{0.5f}); // an array is replaced whole
    EXPECT_EQ(ranged->offset, (ew::Vec3{1, 2, 3}));
    // "enabled" can be set although Ranged does not describe it among its own fields.
    EXPECT_FALSE(ranged->Enabled());
    EXPECT_FALSE(w.Obj("/Cheap/Buy")->ActiveSelf());
    // An authored position is relative to the parent, so it is compared with the local one.
    EXPECT_EQ(w.Obj("/Cheap/Buy")->LocalPosition(), (ew::Vec3{3, 4, 0}));

    // The untouched copy is used after /Cheap in the scene, so a "set" that wrote into the shared
    // template would show up here as 5, "cheap" or a single weight.
    EXPECT_EQ(w.Get<Probe>("/Card")->value, 1);
    EXPECT_EQ(w.Get<Probe>("/Card/Buy/Price")->label, "price");
    EXPECT_EQ(w.Obj("/Card")->GetComponent<Ranged>()->weights, (std::vector<float>{0.25f, 0.75f}));
    EXPECT_TRUE(w.Obj("/Card")->GetComponent<Ranged>()->Enabled());
    EXPECT_TRUE(w.Obj("/Card/Buy")->ActiveSelf());
}

// Paths have the form /object#Component.member, for fields and operations alike. The steps build
// on each other, so those that must succeed are ASSERTs and stop the test at once.
TEST(Inspect, SetGetAndCallByPath) {
    TestWorld w(
        R"({"version": 1, "objects": [{"name": "A", "components": [{"type": "Probe", "label": "a"}]}]})",
        test::RegisterProbe);
    ew::json v;
    std::string err;
    ASSERT_TRUE(ew::SetField(w.W(), "/A#Probe.value", 41, err)) << err;
    // The operation gets its argument as text and turns it into a number itself: 41 and "1" give
    // the 42 read back below.
    ASSERT_TRUE(ew::CallOperation(w.W(), "/A#Probe.Add", std::string("1"), err)) << err;
    ASSERT_TRUE(ew::GetField(w.W(), "/A#Probe.value", v, err)) << err;
    EXPECT_EQ(v, 42);
    // A reference is set by the path of its target, as in a scene file.
    ASSERT_TRUE(ew::SetField(w.W(), "/A#Probe.other", "/A", err)) << err;
    EXPECT_EQ(w.Get<Probe>("/A")->other.Get(), w.Obj("/A"));
    // A wrong kind of value is refused with the same words as at load, "expected an integer".
    EXPECT_FALSE(ew::SetField(w.W(), "/A#Probe.value", "x", err));
    EXPECT_NE(err.find("expected an integer"), std::string::npos);
    // The argument "many" cannot be read as a number, so the call reports failure.
    EXPECT_FALSE(ew::CallOperation(w.W(), "/A#Probe.Add", std::string("many"), err));
    // A missing object and a missing field both make the read return false.
    EXPECT_FALSE(ew::GetField(w.W(), "/B#Probe.value", v, err));
    EXPECT_FALSE(ew::GetField(w.W(), "/A#Probe.nothing", v, err));
}

} // namespace
