// libFuzzer target: any bytes through the MS-NRBF reader and the save file's ManagerData extraction,
// and as the JSON that `edgewave save write` takes. None may crash, read out of bounds or allocate
// beyond the input's size; whatever decodes as a save, from either, must survive a write and a read
// unchanged.

#include "app/SaveTool.h"
#include "data/SaveLoadManager.h"
#include "engine/storage/Nrbf.h"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);

    ew::nrbf::Document doc;
    std::string error;
    if (ew::nrbf::Read(bytes, doc, error)) {
        // Walk what was read, as a consumer would: every reference resolves, every member is found.
        for (const auto& [id, o] : doc.Objects()) {
            if (o.classInfo)
                for (const std::string& name : o.classInfo->memberNames)
                    if (const ew::nrbf::Value* v = o.Member(name)) (void)doc.Resolve(*v);
            std::vector<bool> bools;
            std::vector<int32_t> ints;
            (void)ew::nrbf::GetBools(o, bools);
            (void)ew::nrbf::GetInt32s(o, ints);
        }
    } else if (error.empty()) {
        std::abort(); // a failure always says why
    }

    // A save must read back as it was written.
    auto survivesAWrite = [](const game::ManagerData& save) {
        game::ManagerData again;
        std::string error2;
        if (!game::SaveLoadManager::Decode(game::SaveLoadManager::Encode(save), again, error2) ||
            !(again == save))
            std::abort();
    };
    game::ManagerData save;
    error.clear();
    if (game::SaveLoadManager::Decode(bytes, save, error))
        survivesAWrite(save);
    else if (error.empty())
        std::abort();

    game::ManagerData fromJson;
    error.clear();
    if (app::SaveFromJson(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", fromJson,
                          error))
        survivesAWrite(fromJson);
    else if (error.rfind("fuzz.json", 0) != 0)
        std::abort(); // a refusal names the file and says why
    return 0;
}
