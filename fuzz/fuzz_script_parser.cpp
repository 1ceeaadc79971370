// libFuzzer target: any text through the scenario script parser. It may refuse a script, but a
// refusal always names its line and reason, and it never crashes or reads out of bounds.

#include "app/Script.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    app::Script script;
    std::vector<std::string> errors;
    bool ok = app::ParseScript(text, "fuzz.txt", script, errors);
    if (!ok && errors.empty()) std::abort(); // a refusal always says why
    for (const std::string& e : errors)
        if (e.rfind("fuzz.txt:", 0) != 0) std::abort(); // and names the file and line
    return 0;
}
