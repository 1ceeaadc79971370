#include "data/SaveLoadManager.h"

#include "engine/core/Log.h"
#include "engine/core/Translate.h"
#include "engine/storage/Nrbf.h"
#include "engine/storage/Storage.h"

namespace game {

namespace {

// Encode writes this name and Decode demands it of the root object, so changing it makes existing
// saves fail to load.
constexpr const char* kClassName = "ManagerData";

/// What a loader found at the save path.
enum class Found { NoFile, Unreadable, Save };

Found ReadSave(ManagerData& out) {
    const std::string path = SaveLoadManager::SavePath();
    if (!ew::storage::FileExists(path)) {
        // A first start has no save yet: the record is kept in the log, not shown to the player.
        ew::log::ExpectedError("File does not exist");
        return Found::NoFile;
    }
    std::string error;
    if (!SaveLoadManager::ReadFile(path, out, error)) {
        ew::log::Error("Cannot load the save: " + error);
        return Found::Unreadable;
    }
    return Found::Save;
}

// The member pointer picks the array to return, so all four loaders share this body.
// `defaultLength` matters only without a file; a stored array keeps its own length, shorter or
// longer.
template <class T>
std::optional<std::vector<T>> LoadMember(std::vector<T> ManagerData::*member, size_t defaultLength) {
    ManagerData data;
    switch (ReadSave(data)) {
    case Found::NoFile:
        return std::vector<T>(defaultLength, T{});
    case Found::Unreadable:
        return std::nullopt;
    case Found::Save:
        break;
    }
    return std::move(data.*member);
}

/// The log line of a load that stops because `member` ends early: it holds `have` entries and
/// none for `missing`.
std::string StopsAt(const char* member, size_t have, const std::string& missing) {
    return std::string(member) + " holds " + std::to_string(have) + " entries, none for " + missing +
           "; loading stops there";
}

constexpr const char* kBalanceNames[] = {"coin", "score", "diamond", "realMoney"};

/// Copies `stored` entry by entry into the rows through `set`; false (logged) at the first row the
/// array has no entry for.
template <class T, class Row, class Set>
bool Restore(const std::vector<T>& stored, std::vector<Row>& rows, const char* member, const char* table,
             Set set) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i >= stored.size()) {
            ew::log::Error(
                "Cannot load the save: " +
                StopsAt(member, stored.size(),
                        std::string(table) + " row " + std::to_string(i) + " (" + rows[i].name + ")"));
            return false;
        }
        set(rows[i], stored[i]);
    }
    return true;
}

/// How far the steps of a load got.
enum class Loaded { Whole, InPart, Unreadable };

Loaded LoadSteps(DataManager& dataManager) {
    auto& shop = dataManager.shopData;
    auto counts = SaveLoadManager::LoadItemsData();
    if (!counts) return Loaded::Unreadable;
    if (!Restore(*counts, shop.items, "statsItem", "item", [](auto& row, int32_t v) { row.count = v; }))
        return Loaded::InPart;

    auto stats = SaveLoadManager::LoadStorageData();
    if (!stats) return Loaded::Unreadable;
    int* balances[] = {&shop.coin, &shop.score, &shop.diamond, &shop.realMoney};
    for (size_t i = 0; i < std::size(balances); ++i) {
        if (i >= stats->size()) {
            ew::log::Error("Cannot load the save: " + StopsAt("stats", stats->size(), kBalanceNames[i]));
            return Loaded::InPart;
        }
        *balances[i] = (*stats)[i];
    }

    auto weapons = SaveLoadManager::LoadWeaponState();
    if (!weapons) return Loaded::Unreadable;
    if (!Restore(*weapons, shop.weaponsShop, "state", "weapon", [](auto& row, bool v) { row.isBuy = v; }))
        return Loaded::InPart;

    // Characters the player bought come back too; before the first save the authored ownership
    // (the starting character) stands.
    if (!ew::storage::FileExists(SaveLoadManager::SavePath())) return Loaded::Whole;
    auto characters = SaveLoadManager::LoadCharacterState();
    if (!characters) return Loaded::Unreadable;
    if (!Restore(*characters, shop.characterShop, "charactersState", "character",
                 [](auto& row, bool v) { row.isBuy = v; }))
        return Loaded::InPart;
    return Loaded::Whole;
}

/// Why this run may write no save: what the player reads first, and the system's detail (which may
/// hold a long path). None when `told` is empty.
struct Refusal {
    const char* told = "";
    std::string detail;
};

/// A save file that could not be read, or only in part, is moved aside before any save can write
/// over what it held, and the player is told where it went: here, and on the screen through the
/// data asset. When it cannot be moved, why no save may be written this run.
Refusal KeepAside(DataManager& dataManager, Loaded loaded) {
    const std::string path = SaveLoadManager::SavePath();
    if (!ew::storage::FileExists(path)) return {};
    const bool inPart = loaded == Loaded::InPart;
    std::string error;
    const std::string copy =
        ew::storage::MoveAside(path, ew::storage::DatedSuffix(inPart ? "partial" : "unreadable"), error);
    if (copy.empty())
        return {inPart
                    ? ew::N_("Your save file could be read only in part and cannot be kept aside; this game "
                             "will not be saved")
                    : ew::N_("Your save file could not be read and cannot be kept aside; this game will not "
                             "be saved"),
                error};
    // TRANSLATORS: %s is the path of the copy of the save file.
    const char* told = inPart ? ew::N_("Your save file could be read only in part; a copy is kept in %s")
                              : ew::N_("Your save file could not be read; a copy is kept in %s");
    dataManager.saveNoticeWords = ew::Phrase(told, {copy});
    dataManager.saveNotice = ew::Compose(dataManager.saveNoticeWords);
    ew::log::Error(dataManager.saveNotice);
    return {};
}

/// Records why this run writes no save and tells the player, once for each reason.
void Refuse(DataManager& dataManager, const Refusal& r) {
    const std::string told = r.told;
    const std::string said = told.empty() ? "" : r.detail.empty() ? told : told + " (" + r.detail + ")";
    if (said == dataManager.saveRefused) return;
    dataManager.saveRefused = said;
    if (said.empty()) return;
    ew::log::Warning(said);
    // On the screen the detail goes on a line of its own, so that a long path hides nothing else.
    dataManager.saveNoticeWords =
        r.detail.empty() ? ew::Phrase(told) : ew::Phrase("%s\n%s", {told, r.detail});
    dataManager.saveNotice = ew::Compose(dataManager.saveNoticeWords);
}

} // namespace

ManagerData::ManagerData(const DataManager& dataManager)
    : state(kWeapons, false), charactersState(kCharacters, false), stats(kStats, 0), statsItem(kItems, 0) {
    const auto& shop = dataManager.shopData;
    // Both bounds are needed: of 9 weapons only the first 7 are stored, and with 4 weapons entries
    // 4 to 6 stay false.
    for (size_t i = 0; i < shop.weaponsShop.size() && i < kWeapons; ++i) state[i] = shop.weaponsShop[i].isBuy;
    for (size_t i = 0; i < shop.characterShop.size() && i < kCharacters; ++i)
        charactersState[i] = shop.characterShop[i].isBuy;
    // This order must match `balances` in Load, which assigns by position.
    stats = {shop.coin, shop.score, shop.diamond, shop.realMoney};
    for (size_t i = 0; i < shop.items.size() && i < kItems; ++i) statsItem[i] = shop.items[i].count;
}

std::string SaveLoadManager::SavePath() {
    const std::string& dir = ew::storage::DataDir();
    return dir.empty() ? "" : dir + "/SaveFile.sav";
}

void SaveLoadManager::SavePlayer(DataManager& dataManager) {
    if (!dataManager.saveRefused.empty()) {
        ew::log::Info("Not saved: " + dataManager.saveRefused);
        return;
    }
    if (SavePath().empty()) {
        ew::log::Error("Cannot save: there is no data folder (" + ew::storage::DataDirProblem() + ")");
        return;
    }
    std::string error;
    ManagerData data(dataManager);
    if (!WriteFile(SavePath(), data, error)) {
        ew::log::Error("Cannot save: " + error);
        return;
    }
    dataManager.saveSync = {true, Encode(data)};
}

void SaveLoadManager::SaveIfChanged(DataManager& dataManager) {
    const DataManager::SaveSync& sync = dataManager.saveSync;
    // Whole encoded files are compared, not values. A missing file was recorded by Load as empty
    // bytes, which differ from an encoded save, so the first call after it writes one.
    if (sync.known && Encode(ManagerData(dataManager)) != sync.bytes) SavePlayer(dataManager);
}

std::optional<std::vector<int32_t>> SaveLoadManager::LoadItemsData() {
    return LoadMember(&ManagerData::statsItem, ManagerData::kItems);
}

std::optional<std::vector<int32_t>> SaveLoadManager::LoadStorageData() {
    return LoadMember(&ManagerData::stats, ManagerData::kStats);
}

std::optional<std::vector<bool>> SaveLoadManager::LoadWeaponState() {
    return LoadMember(&ManagerData::state, ManagerData::kWeapons);
}

std::optional<std::vector<bool>> SaveLoadManager::LoadCharacterState() {
    // Seven, not five: a missing save reads as a zeroed array as long as the weapons'.
    return LoadMember(&ManagerData::charactersState, ManagerData::kWeapons);
}

void SaveLoadManager::Load(DataManager& dataManager) {
    // One game writes into a save folder at a time; a second one reads the save but never writes it,
    // or the two would write over each other's progress.
    Refusal refused;
    if (ew::storage::DataDir().empty())
        refused = {ew::N_("Your save has no folder to be kept in; this game will not be saved"),
                   ew::storage::DataDirProblem()};
    else if (!ew::storage::ClaimDataDir())
        refused = {ew::N_("Your save is in use by another Edgewave; this game will not be saved"), ""};
    const bool mine = *refused.told == 0;

    // Whatever the file holds (or nothing), it is what a later SaveIfChanged compares with.
    std::vector<uint8_t> bytes;
    std::string ignored;
    if (ew::storage::FileExists(SavePath())) ew::storage::ReadFile(SavePath(), bytes, ignored, kMaxFileBytes);
    dataManager.saveSync = {true, std::move(bytes)};

    // The leftovers of a save that was killed halfway; the file itself is whole either way.
    if (mine) ew::storage::RemoveStrayTemporaries(SavePath());

    // A save read only in part is kept aside as surely as an unreadable one: the next save would
    // write the half-loaded data over what the rest of the file held.
    if (Loaded loaded = LoadSteps(dataManager); loaded != Loaded::Whole && mine)
        refused = KeepAside(dataManager, loaded);
    Refuse(dataManager, refused);
}

std::string SaveLoadManager::WhereLoadingStops(const ManagerData& data) {
    using M = ManagerData;
    auto row = [](const char* table, size_t i) { return std::string(table) + " row " + std::to_string(i); };
    if (data.statsItem.size() < M::kItems)
        return StopsAt("statsItem", data.statsItem.size(), row("item", data.statsItem.size()));
    if (data.stats.size() < M::kStats)
        return StopsAt("stats", data.stats.size(), kBalanceNames[data.stats.size()]);
    if (data.state.size() < M::kWeapons)
        return StopsAt("state", data.state.size(), row("weapon", data.state.size()));
    if (data.charactersState.size() < M::kCharacters)
        return StopsAt("charactersState", data.charactersState.size(),
                       row("character", data.charactersState.size()));
    return "";
}

std::vector<uint8_t> SaveLoadManager::Encode(const ManagerData& data) {
    // Decode looks members up by these names, so both must change together. Reordering them would
    // still decode, but would change the bytes that SaveIfChanged compares.
    const ew::nrbf::ArrayMember members[] = {
        {"state", data.state},
        {"charactersState", data.charactersState},
        {"stats", data.stats},
        {"statsItem", data.statsItem},
    };
    return ew::nrbf::WriteClassOfArrays(kLibraryName, kClassName, members);
}

bool SaveLoadManager::Decode(std::span<const uint8_t> bytes, ManagerData& out, std::string& error) {
    ew::nrbf::Document doc;
    if (!ew::nrbf::Read(bytes, doc, error)) return false;
    const ew::nrbf::Object& root = *doc.Root();
    if (root.kind != ew::nrbf::ObjectKind::Class || root.classInfo->name != kClassName) {
        error = root.kind == ew::nrbf::ObjectKind::Class ? "the saved object is a " + root.classInfo->name
                                                         : std::string("the saved object is not a class");
        error += ", not a ManagerData";
        return false;
    }
    // Goes from name to value to the object it refers to, and sets `error` for the step that
    // fails, so `bools` and `ints` just return false on null.
    auto member = [&](const char* name) -> const ew::nrbf::Object* {
        const ew::nrbf::Value* v = root.Member(name);
        if (!v) {
            error = std::string("the ManagerData has no member ") + name;
            return nullptr;
        }
        const ew::nrbf::Object* o = doc.Resolve(*v);
        if (!o) error = std::string("the member ") + name + " of the ManagerData is not an array";
        return o;
    };
    auto bools = [&](const char* name, std::vector<bool>& to) {
        const ew::nrbf::Object* o = member(name);
        if (!o) return false;
        // Only the element type is checked. An array of another length passes and is dealt with by
        // Restore or by the balance loop in Load.
        if (ew::nrbf::GetBools(*o, to)) return true;
        error = std::string("the member ") + name + " of the ManagerData is not an array of bool";
        return false;
    };
    auto ints = [&](const char* name, std::vector<int32_t>& to) {
        const ew::nrbf::Object* o = member(name);
        if (!o) return false;
        if (ew::nrbf::GetInt32s(*o, to)) return true;
        error = std::string("the member ") + name + " of the ManagerData is not an array of int";
        return false;
    };
    // Filled locally first, so a failure at a later member leaves `out` untouched.
    ManagerData data;
    // Stops at the first failure, so `error` names the first bad member in this order.
    if (!bools("state", data.state) || !bools("charactersState", data.charactersState) ||
        !ints("stats", data.stats) || !ints("statsItem", data.statsItem))
        return false;
    out = std::move(data);
    return true;
}

bool SaveLoadManager::ReadFile(const std::string& path, ManagerData& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!ew::storage::ReadFile(path, bytes, error, kMaxFileBytes)) return false;
    if (!Decode(bytes, out, error)) {
        // Only decoding errors get the path added; a failed read passes on the storage error as it
        // is.
        error = path + " is damaged: " + error;
        return false;
    }
    return true;
}

bool SaveLoadManager::WriteFile(const std::string& path, const ManagerData& data, std::string& error) {
    return ew::storage::WriteFileAtomic(path, Encode(data), error);
}

} // namespace game
