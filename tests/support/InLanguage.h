#pragma once
// A test's stretch in one of the game's languages.

#include "engine/core/Translate.h"

#include <string>

namespace test {

/// While it lives, the catalogues are the ones the build made of po/ (<build>/locale) and `lang`
/// is chosen (check `ok`); English without catalogues again afterwards, whatever the test did.
struct InLanguage {
    explicit InLanguage(const std::string& lang) {
        ew::language::SetCatalogueDir(EDGEWAVE_TEST_BINARY_DIR "/locale");
        ok = ew::language::Choose({lang}) == lang;
    }
    ~InLanguage() {
        ew::language::SetCatalogueDir("");
        ew::language::Choose({});
    }
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;
    bool ok = false;
};

} // namespace test
