// The game's own content, checked as the content check of the executable checks it.

#include "engine/core/Content.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

namespace {

using test::TestWorld;

TEST(Content, TheGameContentLoadsWithoutErrors) {
    auto w = TestWorld::OnGameContent("Menu");
    auto errors = ew::CheckAllContent(w->W());
    for (const auto& e : errors) ADD_FAILURE() << e;
}

} // namespace
