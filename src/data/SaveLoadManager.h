#pragma once
// The save file "SaveFile.sav" in the per-user data folder: one ManagerData record as an MS-NRBF
// stream. It keeps the item counts, the four balances and the weapons' and characters' bought flags
// between application runs; everything else in the player data returns to its authored value.
//
// Saving replaces the file atomically, so a crash or a full disk during a save leaves the previous
// save in place. Reading never trusts the file: a damaged file is a logged failure, kept aside for
// the player, and play goes on with the player data as it was.

#include "data/DataManager.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace game {

/// The record in the save file. Member order is the order in the file.
struct ManagerData {
    static constexpr size_t kWeapons = 7;    ///< entries of `state`: the most weapons a save holds
    static constexpr size_t kCharacters = 5; ///< entries of `charactersState`
    static constexpr size_t kStats = 4;      ///< entries of `stats`
    static constexpr size_t kItems = 3;      ///< entries of `statsItem`: the most items a save holds

    std::vector<bool> state;           ///< entry i: isBuy of weaponsShop row i
    std::vector<bool> charactersState; ///< entry i: isBuy of characterShop row i
    std::vector<int32_t> stats;        ///< coin, score, diamond, realMoney
    std::vector<int32_t> statsItem;    ///< entry i: count of items row i

    ManagerData() = default;
    /// The arrays at their fixed lengths, zeroed, then filled row by row from the first; rows past
    /// a fixed length are not saved.
    explicit ManagerData(const DataManager& dataManager);

    bool operator==(const ManagerData&) const = default;
};

class SaveLoadManager {
public:
    /// The full name of the module that defines ManagerData, written as the stream's library name.
    static constexpr const char* kLibraryName =
        "Edgewave, Version=0.1.0.0, Culture=neutral, PublicKeyToken=null";
    /// A save is a few hundred bytes; a file larger than this is refused without being read.
    static constexpr size_t kMaxFileBytes = 64 * 1024;

    /// The data folder followed by "/SaveFile.sav"; "" when there is no data folder.
    static std::string SavePath();

    /// Writes the save file from `dataManager`, unless `dataManager.saveRefused` says this run may
    /// not. A failed write is logged at error level and leaves the previous file as it was.
    static void SavePlayer(DataManager& dataManager);

    /// Each loader reads the save file and returns one member of its ManagerData, at the length it
    /// has in the file. With no file they log "File does not exist" at error level (an expected error:
    /// kept in the log file, not echoed) and return zeroed
    /// defaults of 3, 4, 7 and 7 entries. A file that cannot be read or is not a ManagerData is
    /// logged at error level and gives std::nullopt.
    static std::optional<std::vector<int32_t>> LoadItemsData();   ///< statsItem
    static std::optional<std::vector<int32_t>> LoadStorageData(); ///< stats
    static std::optional<std::vector<bool>> LoadWeaponState();    ///< state
    static std::optional<std::vector<bool>> LoadCharacterState(); ///< charactersState

    /// Copies the save file into `dataManager`, each step by its own loader: the item counts, the
    /// four balances, the weapons' bought flags and, when a save file exists, the characters'
    /// bought flags. A step whose loader fails, or whose array ends before its table does, stops the
    /// load there (logged at error level); the steps and rows before it keep their restored values.
    /// A file that cannot be read at all is then moved aside ("SaveFile.sav.unreadable-DATE"), and
    /// one read only in part likewise ("SaveFile.sav.partial-DATE"), so that the next save does not
    /// write over what it held, and `dataManager.saveNotice` says where it went. Stray temporary
    /// files of killed saves are removed first. Selections, equip flags and authored values are
    /// never touched.
    ///
    /// This run writes no save (`dataManager.saveRefused` says why, and the notice tells the player
    /// once) while another process holds the data folder (storage::ClaimDataDir), while a damaged
    /// file cannot be moved aside, or when there is no data folder at all.
    static void Load(DataManager& dataManager);
    /// Same as SavePlayer.
    static void Save(DataManager& dataManager) { SavePlayer(dataManager); }
    /// Writes the save file when `dataManager` now differs from what this application run last read
    /// from it or wrote to it (DataManager::saveSync). Nothing is written before the play scene has
    /// read the file: until then the data is the authored one, not the player's.
    static void SaveIfChanged(DataManager& dataManager);

    /// The save file's bytes for `data`.
    static std::vector<uint8_t> Encode(const ManagerData& data);
    /// Parses a save file's bytes. False with `error` when the stream is damaged, its root object
    /// is not a ManagerData, or one of the four members is missing or not an array of its type.
    static bool Decode(std::span<const uint8_t> bytes, ManagerData& out, std::string& error);

    /// Where loading `data` into tables of the format's full lengths (3 items, 7 weapons, 5
    /// characters) stops because an array ends early, as the load logs it; "" when it loads whole.
    static std::string WhereLoadingStops(const ManagerData& data);

    /// Reads the save file at `path` (the save tool names one). False with `error` as Decode, or
    /// when the file cannot be read.
    static bool ReadFile(const std::string& path, ManagerData& out, std::string& error);
    /// Replaces the save file at `path` atomically. False with `error`; the old file is then intact.
    static bool WriteFile(const std::string& path, const ManagerData& data, std::string& error);
};

} // namespace game
