// Saving the player data and loading it back at the start of the play scene: the fixed array
// lengths, the missing file, damaged files, short arrays, failed writes and a save killed halfway.

#include "StreamBytes.h"

#include "data/SaveLoadManager.h"
#include "engine/core/Log.h"
#include "engine/core/Translate.h"
#include "engine/storage/Storage.h"
#include "support/Harness.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using game::DataManager;
using game::ManagerData;
using game::SaveLoadManager;
using Items = DataManager::ShopData::Items;
using WeaponsShop = DataManager::ShopData::WeaponsShop;
using CharacterShop = DataManager::ShopData::CharacterShop;

/// Player data with tables of the given sizes and distinct values in every saved field.
DataManager Tables(size_t items, size_t weapons, size_t characters) {
    DataManager dm;
    auto& s = dm.shopData;
    s.nameWeaponSelect = "W0";
    s.selectedCharacter = "C0";
    s.maxSpeed = 9;
    s.coin = 1234;
    s.score = 5678;
    s.diamond = 42;
    s.realMoney = 7;
    for (size_t i = 0; i < items; ++i) s.items.push_back({'I' + std::to_string(i), int(i) + 2, 50, 5});
    for (size_t i = 0; i < weapons; ++i)
        s.weaponsShop.push_back({'W' + std::to_string(i), 100, i == 0, i % 2 == 0});
    for (size_t i = 0; i < characters; ++i)
        s.characterShop.push_back({'C' + std::to_string(i), 100, 100, 5, i == 0, i != 1});
    return dm;
}

ew::json Dump(const DataManager& dm) { return ew::RecordDesc<DataManager>().Dump(&dm); }

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class SaveLoad : public ::testing::Test {
protected:
    void SetUp() override { ew::storage::SetDataDir(dir.Path().string()); }
    int Errors() const {
        int n = 0;
        for (const auto& l : log.Lines()) n += l.level == ew::LogLevel::Error;
        return n;
    }
    test::TempDir dir;
    ew::LogCapture log;
};

TEST_F(SaveLoad, WithNoFileCountsBalancesAndWeaponsAreZeroedAndCharactersStayAsAuthored) {
    DataManager dm = Tables(3, 7, 5);
    SaveLoadManager::Load(dm);

    EXPECT_EQ(log.Count("File does not exist", ew::LogLevel::Error), 3);
    EXPECT_EQ(Errors(), 3);
    const auto& s = dm.shopData;
    for (const Items& row : s.items) EXPECT_EQ(row.count, 0) << row.name;
    EXPECT_EQ(std::vector<int>({s.coin, s.score, s.diamond, s.realMoney}), std::vector<int>({0, 0, 0, 0}));
    for (const WeaponsShop& row : s.weaponsShop) EXPECT_FALSE(row.isBuy) << row.name;
    // The starting character stays owned until a save says otherwise.
    for (size_t i = 0; i < s.characterShop.size(); ++i) EXPECT_EQ(s.characterShop[i].isBuy, i != 1);
    EXPECT_FALSE(std::filesystem::exists(SaveLoadManager::SavePath())) << "loading never creates the file";

    EXPECT_EQ(SaveLoadManager::LoadItemsData(), std::vector<int32_t>(3, 0));
    EXPECT_EQ(SaveLoadManager::LoadStorageData(), std::vector<int32_t>(4, 0));
    EXPECT_EQ(SaveLoadManager::LoadWeaponState(), std::vector<bool>(7, false));
    EXPECT_EQ(SaveLoadManager::LoadCharacterState(), std::vector<bool>(7, false));
}

TEST_F(SaveLoad, SmallTablesSaveFullArraysAndLoadBackExactly) {
    DataManager saved = Tables(2, 4, 3);
    SaveLoadManager::SavePlayer(saved);

    ManagerData file;
    std::string error;
    ASSERT_TRUE(SaveLoadManager::ReadFile(SaveLoadManager::SavePath(), file, error)) << error;
    EXPECT_EQ(file.statsItem, std::vector<int32_t>({2, 3, 0}));
    EXPECT_EQ(file.stats, std::vector<int32_t>({1234, 5678, 42, 7}));
    EXPECT_EQ(file.state, std::vector<bool>({true, false, true, false, false, false, false}));
    EXPECT_EQ(file.charactersState, std::vector<bool>({true, false, true, false, false}));

    // A new run: authored values, then the save on top. Selections and equip flags are not saved.
    DataManager loaded = Tables(2, 4, 3);
    auto& s = loaded.shopData;
    s.coin = s.score = s.diamond = s.realMoney = 0;
    for (auto& row : s.items) row.count = 99;
    for (auto& row : s.weaponsShop) row.isBuy = !row.isBuy;
    for (auto& row : s.characterShop) row.isBuy = !row.isBuy;
    s.weaponsShop[0].isEquip = false;
    s.weaponsShop[3].isEquip = true;
    s.nameWeaponSelect = "W3";
    SaveLoadManager::Load(loaded);

    EXPECT_EQ(Errors(), 0);
    ew::json expected = Dump(saved);
    expected["shopData"]["weaponsShop"][0]["isEquip"] = false;
    expected["shopData"]["weaponsShop"][3]["isEquip"] = true;
    expected["shopData"]["nameWeaponSelect"] = "W3";
    EXPECT_EQ(Dump(loaded), expected);
}

TEST_F(SaveLoad, AnUnreadableFileChangesNothingAndIsLogged) {
    const std::vector<uint8_t> good = SaveLoadManager::Encode(ManagerData(Tables(3, 7, 5)));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"a root of another class", test::StreamBytes()
                                        .Header(1)
                                        .Library(2, "Other")
                                        .U8({5})
                                        .I32({1})
                                        .Str("Settings")
                                        .I32({1})
                                        .Str("stats")
                                        .U8({7, 8})
                                        .I32({2})
                                        .Ref(3)
                                        .Ints(3, {1, 2, 3, 4})
                                        .End()
                                        .b},
        {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 20)},
        {"empty", {}},
        {"far too large", std::vector<uint8_t>(SaveLoadManager::kMaxFileBytes + 1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(SaveLoadManager::SavePath(), c.bytes);
        DataManager dm = Tables(3, 7, 5);
        const ew::json before = Dump(dm);
        log.Clear();
        SaveLoadManager::Load(dm);
        EXPECT_EQ(Dump(dm), before);
        ASSERT_EQ(Errors(), 2) << "the first step fails and the load stops";
        EXPECT_EQ(log.Lines()[0].text.rfind("Cannot load the save: ", 0), 0u) << log.Lines()[0].text;
        // The file is kept aside, byte for byte, so that the next save cannot write over it.
        const std::string said = log.Lines()[1].text;
        const std::string kept = "Your save file could not be read; a copy is kept in ";
        ASSERT_EQ(said.rfind(kept, 0), 0u) << said;
        EXPECT_EQ(dm.saveNotice, said);
        const std::string copy = said.substr(kept.size());
        // Drawn in the player's language, with the same path.
        ew::language::SetCatalogueDir(EDGEWAVE_TEST_BINARY_DIR "/fixtures/locale");
        ew::language::Choose({"de"});
        EXPECT_EQ(ew::Translate(dm.saveNoticeWords),
                  "Der Spielstand war unlesbar; eine Kopie liegt in " + copy);
        ew::language::SetCatalogueDir("");
        ew::language::Choose({});
        EXPECT_EQ(copy.rfind(SaveLoadManager::SavePath() + ".unreadable-", 0), 0u) << copy;
        EXPECT_EQ(Slurp(copy), c.bytes);
        EXPECT_FALSE(std::filesystem::exists(SaveLoadManager::SavePath()));
    }
}

TEST_F(SaveLoad, AnUnreadableFileKeptAsideNeverReplacesAnEarlierCopy) {
    std::vector<std::string> copies;
    for (uint8_t damage : {1, 2, 3}) {
        WriteBytes(SaveLoadManager::SavePath(), {damage});
        DataManager dm = Tables(3, 7, 5);
        SaveLoadManager::Load(dm);
        copies.push_back(dm.saveNotice.substr(dm.saveNotice.find(" kept in ") + 9));
        EXPECT_EQ(Slurp(copies.back()), std::vector<uint8_t>{damage});
    }
    // Within one second the copies share their date and are told apart by a count.
    EXPECT_NE(copies[0], copies[1]);
    EXPECT_NE(copies[1], copies[2]);
    EXPECT_EQ(Slurp(copies[0]), std::vector<uint8_t>{1});
}

TEST_F(SaveLoad, AShortArrayStopsTheLoadAtTheFirstMissingRow) {
    ManagerData shortItems(Tables(3, 7, 5));
    shortItems.statsItem = {10, 11};
    ManagerData shortWeapons(Tables(3, 7, 5));
    shortWeapons.state = {false, true};
    shortWeapons.statsItem = {10, 11, 12};
    struct Case {
        const char* what;
        ManagerData file;
        std::vector<int> counts;
        int coin;
        std::vector<bool> weapons;
    };
    // The tables before loading: counts 2, 3, 4; coin 1234; weapons owned at even rows.
    const std::vector<bool> authored = {true, false, true, false, true, false, true};
    const Case cases[] = {
        {"items", shortItems, {10, 11, 4}, 1234, authored},
        {"weapons", shortWeapons, {10, 11, 12}, 1234, {false, true, true, false, true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(SaveLoadManager::SavePath(), SaveLoadManager::Encode(c.file));
        DataManager dm = Tables(3, 7, 5);
        dm.shopData.characterShop[1].isBuy = true;
        log.Clear();
        SaveLoadManager::Load(dm);
        const auto& s = dm.shopData;
        EXPECT_EQ(std::vector<int>({s.items[0].count, s.items[1].count, s.items[2].count}), c.counts);
        EXPECT_EQ(s.coin, c.coin);
        std::vector<bool> weapons;
        for (const auto& row : s.weaponsShop) weapons.push_back(row.isBuy);
        EXPECT_EQ(weapons, c.weapons);
        EXPECT_TRUE(s.characterShop[1].isBuy) << "the characters' step is never reached";
        ASSERT_EQ(Errors(), 2) << "where the load stopped, and where the file was kept";
        EXPECT_EQ(
            log.Lines()[1].text.rfind("Your save file could be read only in part; a copy is kept in ", 0), 0u)
            << log.Lines()[1].text;
    }
}

// Leaving the game writes only what changed since the file was last read or written, and nothing
// at all before the play scene has read it: until then the data is the authored one.
TEST_F(SaveLoad, SaveIfChangedWritesOnlyAChangeSinceTheLastReadOrWrite) {
    DataManager player = Tables(3, 7, 5);
    SaveLoadManager::SavePlayer(player);
    const std::vector<uint8_t> players = Slurp(SaveLoadManager::SavePath());

    DataManager authored = Tables(3, 7, 5);
    authored.shopData.coin = 0;
    SaveLoadManager::SaveIfChanged(authored);
    EXPECT_EQ(Slurp(SaveLoadManager::SavePath()), players) << "never read: the authored data stays out";

    SaveLoadManager::Load(authored);
    std::filesystem::remove(SaveLoadManager::SavePath());
    SaveLoadManager::SaveIfChanged(authored);
    EXPECT_FALSE(std::filesystem::exists(SaveLoadManager::SavePath())) << "nothing changed since the load";

    authored.shopData.items[0].count += 1;
    SaveLoadManager::SaveIfChanged(authored);
    ManagerData file;
    std::string error;
    ASSERT_TRUE(SaveLoadManager::ReadFile(SaveLoadManager::SavePath(), file, error)) << error;
    ASSERT_EQ(file.statsItem.size(), 3u);
    EXPECT_EQ(file.statsItem[0], player.shopData.items[0].count + 1);
    EXPECT_EQ(Errors(), 0);
}

/// While it lives, a disk that takes no more than a few bytes a file (even for root, unlike
/// permissions): the write of a save's temporary file fails halfway.
class TinyDisk {
public:
    TinyDisk() {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &old_), 0);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit tiny = old_;
        tiny.rlim_cur = 16;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    }
    ~TinyDisk() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    struct rlimit old_;
    void (*oldHandler_)(int);
};

TEST_F(SaveLoad, AFailedWriteLeavesTheOldSave) {
    DataManager dm = Tables(3, 7, 5);
    SaveLoadManager::SavePlayer(dm);
    const std::vector<uint8_t> before = Slurp(SaveLoadManager::SavePath());
    dm.shopData.coin = 1;
    {
        TinyDisk disk;
        SaveLoadManager::SavePlayer(dm);
    }
    EXPECT_EQ(Slurp(SaveLoadManager::SavePath()), before);
    ASSERT_EQ(Errors(), 1);
    EXPECT_EQ(log.Lines()[0].text.rfind("Cannot save: ", 0), 0u) << log.Lines()[0].text;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
        << "the temporary file is removed";
}

// Two processes saving into one folder at once: each save has a temporary file of its own, so
// none fails, the file always reads, and no temporary file stays behind.
TEST_F(SaveLoad, TwoProcessesSavingAtOnceNeitherFails) {
    DataManager dm = Tables(3, 7, 5);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    int failures = 0;
    for (int i = 0; i < 500; ++i) {
        std::string error;
        dm.shopData.coin = i;
        if (!SaveLoadManager::WriteFile(SaveLoadManager::SavePath(), ManagerData(dm), error)) ++failures;
    }
    if (child == 0) ::_exit(failures == 0 ? 0 : 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process failed to save";
    ManagerData got;
    std::string error;
    EXPECT_TRUE(SaveLoadManager::ReadFile(SaveLoadManager::SavePath(), got, error)) << error;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// A platform that keeps files in memory (the browser's) copies each replaced file to lasting
// storage when it hears of it: it hears of every save that landed, by its path, and of none that
// failed.
TEST_F(SaveLoad, EverySaveThatLandedIsHeardByItsPath) {
    std::vector<std::string> heard;
    ew::storage::OnFileReplaced([&](const std::string& path) { heard.push_back(path); });
    DataManager dm = Tables(3, 7, 5);
    SaveLoadManager::SavePlayer(dm);
    SaveLoadManager::SavePlayer(dm);
    {
        TinyDisk disk; // the next save fails
        SaveLoadManager::SavePlayer(dm);
    }
    ew::storage::OnFileReplaced({}); // and with no listener, a save lands unheard
    SaveLoadManager::SavePlayer(dm);
    EXPECT_EQ(heard, std::vector<std::string>(2, SaveLoadManager::SavePath()));
}

// A process killed at any moment of a save leaves the previous save or the new one, never a file
// that fails to read. Each save's values are derived from one number, so a mix of two saves shows.
TEST_F(SaveLoad, ASaveKilledAtAnyMomentLeavesAReadableFile) {
    auto fill = [](DataManager& dm, int32_t i) {
        auto& s = dm.shopData;
        s.coin = i;
        s.score = i ^ 0x5A5A5A;
        s.diamond = -i;
        for (size_t k = 0; k < s.weaponsShop.size(); ++k) s.weaponsShop[k].isBuy = (i >> k) & 1;
    };
    DataManager dm = Tables(3, 7, 5);
    fill(dm, 0);
    SaveLoadManager::SavePlayer(dm);
    const std::string path = SaveLoadManager::SavePath();
    std::mt19937 rng(5);
    int newer = 0;
    for (int round = 0; round < 200; ++round) {
        // The child reports each finished save, so the kills land at every phase of a save whatever
        // the disk's speed: after 0 to 2 finished saves and a random pause.
        int done[2];
        ASSERT_EQ(::pipe(done), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::close(done[0]);
            for (int32_t i = 1; i < 100000000; ++i) {
                fill(dm, i);
                SaveLoadManager::SavePlayer(dm);
                if (::write(done[1], "s", 1) != 1) break;
            }
            ::_exit(0);
        }
        ::close(done[1]);
        char c;
        for (unsigned wait = rng() % 3; wait > 0 && ::read(done[0], &c, 1) == 1; --wait) {
        }
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 2000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(done[0]);

        ManagerData got;
        std::string error;
        ASSERT_TRUE(SaveLoadManager::ReadFile(path, got, error)) << "round " << round << ": " << error;
        ASSERT_EQ(got.stats.size(), 4u) << "round " << round;
        ASSERT_EQ(got.state.size(), 7u) << "round " << round;
        const int32_t i = got.stats[0];
        EXPECT_EQ(got.stats[1], i ^ 0x5A5A5A) << "round " << round;
        EXPECT_EQ(got.stats[2], -i) << "round " << round;
        for (size_t k = 0; k < 7; ++k) EXPECT_EQ(got.state[k], bool((i >> k) & 1)) << "round " << round;
        newer += i > 0;
    }
    EXPECT_GT(newer, 0) << "the children never finished a save; the test proves nothing";

    // The killed saves' temporary files go at the next start of the play scene; one of a save
    // still running in another process stays.
    const std::string running = path + ".tmp-" + std::to_string(::getppid()) + "-7";
    WriteBytes(running, {1});
    SaveLoadManager::Load(dm);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) left.push_back(e.path().string());
    EXPECT_EQ(left.size(), 3u) << "the save, the running save's temporary file and the folder's lock";
    EXPECT_TRUE(std::filesystem::exists(running));
}

} // namespace
