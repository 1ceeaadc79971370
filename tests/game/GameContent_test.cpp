// The game's own content, checked as the content check of the executable checks it.

#include "engine/core/Content.h"
#include "engine/core/Json.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using test::TestWorld;

TEST(Content, TheGameContentLoadsWithoutErrors) {
    auto w = TestWorld::OnGameContent("Menu");
    auto errors = ew::CheckAllContent(w->W());
    for (const auto& e : errors) ADD_FAILURE() << e;
}

// A scene places a template and sets the values that differ: two objects of one scene that place
// no template and have the same components and the same children (by name, each of the same
// shape in turn) are a copy of one object, which belongs in a template. A lone component is no
// such copy.
TEST(Content, TheScenesCopyNoObject) {
    const ew::Content content(test::GameContentDir());
    std::function<std::string(const ew::json&)> shape = [&](const ew::json& o) {
        std::string s = o.value("template", "") + "(";
        for (const ew::json& c : o.value("components", ew::json::array())) s += c.value("type", "") + ",";
        s += ")[";
        for (const ew::json& c : o.value("children", ew::json::array()))
            s += c.value("name", "") + ":" + shape(c) + ",";
        return s + "]";
    };
    for (const std::string& file : content.List("scenes", ".json")) {
        ew::json doc;
        std::string error;
        ASSERT_TRUE(content.ReadJson(file, doc, error)) << error;
        std::map<std::string, std::vector<std::string>> copies;
        std::function<void(const ew::json&, const std::string&)> walk = [&](const ew::json& o,
                                                                            const std::string& parent) {
            const std::string path = parent + "/" + o.value("name", "Object");
            const ew::json none = ew::json::array();
            if (!o.contains("template") &&
                (o.value("components", none).size() > 1 || !o.value("children", none).empty()))
                copies[shape(o)].push_back(path);
            for (const ew::json& c : o.value("children", none)) walk(c, path);
        };
        for (const ew::json& o : doc["objects"]) walk(o, "");
        for (const auto& [_, paths] : copies)
            if (paths.size() > 1) {
                std::string all;
                for (const std::string& p : paths) all += " " + p;
                ADD_FAILURE() << file << ": one object copied " << paths.size() << " times:" << all;
            }
    }
}

} // namespace
