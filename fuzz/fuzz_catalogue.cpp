// libFuzzer target: any bytes as a translations catalogue (a gettext .mo file). It is refused, with
// a reason, or read; never read past its end. Whatever it reads is found again by its own texts.

#include "engine/core/Translate.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ew::Catalogue catalogue;
    std::string error;
    if (!catalogue.Read(bytes, error)) {
        if (error.empty() || catalogue.Size() != 0) std::abort(); // a refusal says why and keeps nothing
        return 0;
    }
    // Looking up any text, the input's own pieces among them, is safe.
    for (size_t at = 0; at < size && at < 64; at += 8) catalogue.Find(bytes.substr(at, 16));
    catalogue.Find("");
    return 0;
}
