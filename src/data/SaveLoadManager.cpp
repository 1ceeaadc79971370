/*
 * Carries the shop data between the data asset and the save file. Saving copies the shop rows into
 * a ManagerData, encodes it, replaces the file and keeps the encoded bytes in `saveSync`, which
 * SaveIfChanged later compares with a fresh encoding. Loading goes through one loader per array,
 * and each loader reads and decodes the whole file again before its array is copied into the shop.
 * Load, or a successful SavePlayer, sets `saveSync`; SaveIfChanged writes nothing while `known` is
 * false.
 */
#include "data/SaveLoadManager.h"

#include "engine/Log.h"
#include "engine/Nrbf.h"
#include "engine/Storage.h"

#include <ctime>

namespace game {

namespace {

// Encode writes this name and Decode demands it of the root object, so changing it makes existing
// saves fail to load.
constexpr const char* kClassName = "ManagerData";

/// What a loader found at the save path.
enum class Found { NoFile, Unreadable, Save };

// Separates a missing file from a damaged one, because LoadMember answers the first with defaults
// and the second with nullopt. `out` changes only when the result is Save.
Found ReadSave(ManagerData& out) {
    const std::string path = SaveLoadManager::SavePath();
    if (!ew::storage::FileExists(path)) {
        ew::log::Error("File does not exist");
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

/// Copies `stored` entry by entry into the rows through `set`; false (logged) at the first row the
/// array has no entry for.
template <class T, class Row, class Set>
bool Restore(const std::vector<T>& stored, std::vector<Row>& rows, const char* member, const char* table,
             Set set) {
    // The rows set the loop's length, so surplus entries are ignored: 7 stored flags for 5 rows
    // use the first 5. With 3 entries for 4 rows, rows 0 to 2 are set and row 3 fails.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i >= stored.size()) {
            ew::log::Error("Cannot load the save: " + std::string(member) + " holds " +
                           std::to_string(stored.size()) + " entries, none for " + table + " row " +
                           std::to_string(i) + " (" + rows[i].name + "); loading stops there");
            return false;
        }
        set(rows[i], stored[i]);
    }
    return true;
}

/// A save file that could not be read is moved aside before any save can write over it, and the
/// player is told where it went: here, and on the screen through the data asset.
void KeepUnreadable(DataManager& dataManager) {
    const std::string path = SaveLoadManager::SavePath();
    if (!ew::storage::FileExists(path)) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Stays empty if localtime_r fails; the suffix is then just ".unreadable-".
    char date[32] = "";
    if (localtime_r(&now, &local)) std::strftime(date, sizeof date, "%Y%m%d-%H%M%S", &local);
    std::string error;
    const std::string copy = ew::storage::MoveAside(path, std::string(".unreadable-") + date, error);
    // An empty name means the move failed. `saveNotice` is then left alone, so the player is not
    // told of a copy that does not exist.
    if (copy.empty()) {
        ew::log::Error("Cannot keep the unreadable save file aside: " + error);
        return;
    }
    dataManager.saveNotice = "Your save file could not be read; a copy is kept in " + copy;
    ew::log::Error(dataManager.saveNotice);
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

std::string SaveLoadManager::SavePath() { return ew::storage::DataDir() + "/SaveFile.sav"; }

void SaveLoadManager::SavePlayer(DataManager& dataManager) {
    std::string error;
    ManagerData data(dataManager);
    if (!WriteFile(SavePath(), data, error)) {
        ew::log::Error("Cannot save: " + error);
        return;
    }
    // Reached only after a successful write. After a failed one the old bytes stay, so the next
    // SaveIfChanged still sees the difference and tries again.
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
    // Whatever the file holds (or nothing), it is what a later SaveIfChanged compares with.
    std::vector<uint8_t> bytes;
    std::string ignored;
    // The result goes unused here; the first loader below reads the same file again and logs a
    // failure itself.
    if (ew::storage::FileExists(SavePath())) ew::storage::ReadFile(SavePath(), bytes, ignored, kMaxFileBytes);
    // Set before the early returns below, so SaveIfChanged can work even after a load that stopped
    // halfway.
    dataManager.saveSync = {true, std::move(bytes)};

    auto& shop = dataManager.shopData;
    // The leftovers of a save that was killed halfway; the file itself is whole either way.
    ew::storage::RemoveStrayTemporaries(SavePath());

    auto counts = LoadItemsData();
    // Only an unreadable file is moved aside. An array that is too short ends the load with the
    // file left in place.
    if (!counts) return KeepUnreadable(dataManager);
    if (!Restore(*counts, shop.items, "statsItem", "item", [](auto& row, int32_t v) { row.count = v; }))
        return;

    auto stats = LoadStorageData();
    if (!stats) return KeepUnreadable(dataManager);
    // Pointers and names run in parallel. A `stats` of 2 entries restores coin and score, then
    // stops at diamond, before weapons and characters.
    int* balances[] = {&shop.coin, &shop.score, &shop.diamond, &shop.realMoney};
    static const char* const balanceNames[] = {"coin", "score", "diamond", "realMoney"};
    for (size_t i = 0; i < std::size(balances); ++i) {
        if (i >= stats->size()) {
            ew::log::Error("Cannot load the save: stats holds " + std::to_string(stats->size()) +
                           " entries, none for " + balanceNames[i] + "; loading stops there");
            return;
        }
        *balances[i] = (*stats)[i];
    }

    auto weapons = LoadWeaponState();
    if (!weapons) return KeepUnreadable(dataManager);
    if (!Restore(*weapons, shop.weaponsShop, "state", "weapon", [](auto& row, bool v) { row.isBuy = v; }))
        return;

    // Characters the player bought come back too; before the first save the authored ownership
    // (the starting character) stands.
    if (!ew::storage::FileExists(SavePath())) return;
    auto characters = LoadCharacterState();
    if (!characters) return KeepUnreadable(dataManager);
    Restore(*characters, shop.characterShop, "charactersState", "character",
            [](auto& row, bool v) { row.isBuy = v; });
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
