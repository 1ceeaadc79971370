/*
 * Converts between the game's save file and a small JSON text, for the `save` command. `show`
 * reads a save into a ManagerData and prints it with ToJson; `write` goes the other way, through
 * ReadText and SaveFromJson to SaveLoadManager::WriteFile. The JSON is checked whole before the
 * save's folder is even named, so bad input leaves the existing save as it was. Helpers hand
 * failures back as text in `error`, and RunSaveTool turns that text into a message and exit code
 * through Fail.
 */
#include "app/SaveTool.h"

#include "app/App.h"
#include "app/Cli.h"

#include "data/SaveLoadManager.h"
#include "engine/core/Json.h"
#include "engine/storage/Storage.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>

namespace app {

namespace {

using json = nlohmann::json;

// A save as JSON is a few hundred bytes; anything far larger is not one.
constexpr std::streamoff kMaxJsonBytes = 1 << 20;

// Returns the exit code so a caller can print and leave in one statement. Messages go to stderr,
// which keeps the JSON on stdout fit for piping into a file.
int Fail(const std::string& message) {
    std::cerr << "edgewave save: " << message << "\n";
    return kExitSaveTool;
}

// "saves//" gives "saves/SaveFile.sav". The size test keeps a lone "/" from being emptied. An
// empty `dir` would name the root folder, so the caller uses this only for a non-empty one.
std::string SavePathIn(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir + "/SaveFile.sav";
}

/// The save as JSON, one member a line, in the file's member order.
std::string ToJson(const game::ManagerData& d) {
    // Laid out by hand because nlohmann::json sorts an object's keys, which would put
    // charactersState ahead of state, and its indented dump would give each array element a line
    // of its own.
    std::ostringstream out;
    out << "{\n"
        << "  \"state\": " << json(d.state).dump() << ",\n"
        << "  \"charactersState\": " << json(d.charactersState).dump() << ",\n"
        << "  \"stats\": " << json(d.stats).dump() << ",\n"
        << "  \"statsItem\": " << json(d.statsItem).dump() << "\n"
        << "}\n";
    return out.str();
}

// Fills `out` from the member `name`. `at` throws when the member is missing, so SaveFromJson
// checks for all four first. On failure `out` may hold the elements read so far.
bool BoolArray(const json& doc, const char* name, size_t length, std::vector<bool>& out, std::string& error) {
    const json& a = doc.at(name);
    if (!a.is_array() || a.size() != length) {
        error = std::string(name) + " must be an array of " + std::to_string(length) + " booleans";
        return false;
    }
    out.clear();
    for (const json& e : a) {
        // Checked before get<bool>, which throws on another type. 0 and 1 are refused too, not
        // read as false and true.
        if (!e.is_boolean()) {
            error = std::string(name) + " must hold only true or false, found " + e.dump();
            return false;
        }
        out.push_back(e.get<bool>());
    }
    return true;
}

// The integer twin of BoolArray, with the same precondition and the same partly filled `out` on
// failure. A number written as 1.0 is a float to the JSON library and is refused even though its
// value is whole.
bool IntArray(const json& doc, const char* name, size_t length, std::vector<int32_t>& out,
              std::string& error) {
    const json& a = doc.at(name);
    if (!a.is_array() || a.size() != length) {
        error = std::string(name) + " must be an array of " + std::to_string(length) + " integers";
        return false;
    }
    out.clear();
    for (const json& e : a) {
        bool fits = (e.is_number_integer() && e.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                     e.get<int64_t>() <= std::numeric_limits<int32_t>::max()) ||
                    (e.is_number_unsigned() &&
                     e.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max()));
        if (!fits) {
            error = std::string(name) + " must hold only 32-bit integers, found " + e.dump();
            return false;
        }
        out.push_back(static_cast<int32_t>(e.get<int64_t>()));
    }
    return true;
}

} // namespace

bool SaveFromJson(const std::string& text, const std::string& name, game::ManagerData& out,
                  std::string& error) {
    json doc;
    if (!ew::ParseJson(text, name, doc, error)) return false;
    static const char* const kMembers[] = {"state", "charactersState", "stats", "statsItem"};
    // Returns false so that each check below can report and leave in one statement.
    auto fail = [&](const std::string& why) {
        error = name + ": " + why;
        return false;
    };
    if (!doc.is_object()) return fail("expected an object with state, charactersState, stats and statsItem");
    // Must run before the array readers, whose `at` would throw on a missing member.
    for (const char* m : kMembers)
        if (!doc.contains(m)) return fail(std::string("missing ") + m);
    // All four names are known to be present here, so this catches extras. The key is dumped with
    // the replace handler because the default one throws on text that is not UTF-8.
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (std::find(std::begin(kMembers), std::end(kMembers), it.key()) == std::end(kMembers))
            return fail("unknown key " + json(it.key()).dump(-1, ' ', false, json::error_handler_t::replace));
    // Filled apart from `out`, which stays untouched unless every member is good. The || chain
    // stops at the first bad member, so `why` names that one.
    game::ManagerData d;
    std::string why;
    if (!BoolArray(doc, "state", game::ManagerData::kWeapons, d.state, why) ||
        !BoolArray(doc, "charactersState", game::ManagerData::kCharacters, d.charactersState, why) ||
        !IntArray(doc, "stats", game::ManagerData::kStats, d.stats, why) ||
        !IntArray(doc, "statsItem", game::ManagerData::kItems, d.statsItem, why))
        return fail(why);
    out = std::move(d);
    return true;
}

namespace {

// Reads the whole of `file`, or of standard input for "-", and sets `out` only on success.
bool ReadText(const std::string& file, std::string& out, std::string& error) {
    std::ifstream in;
    std::istream* from = &std::cin;
    if (file != "-") {
        in.open(file, std::ios::binary);
        if (!in) {
            error = "cannot read " + file;
            return false;
        }
        from = &in;
    }
    // Asks for one byte more than the limit: 1048576 bytes still pass, while a longer input fills
    // the extra byte and is refused without reading the rest. This works for standard input too,
    // whose size is not known beforehand.
    std::string text(static_cast<size_t>(kMaxJsonBytes) + 1, '\0');
    from->read(text.data(), kMaxJsonBytes + 1);
    // Only bad() means a read error. An input shorter than the buffer sets the eof and fail bits,
    // which is the usual case.
    if (from->bad()) {
        error = "cannot read " + file;
        return false;
    }
    if (from->gcount() > kMaxJsonBytes) {
        error = file + " is too large for a save";
        return false;
    }
    text.resize(static_cast<size_t>(from->gcount()));
    out = std::move(text);
    return true;
}

} // namespace

int RunSaveTool(int argc, char** argv) {
    CLI::App cli{"Shows the save file as JSON, or writes one from JSON."};
    cli.name("edgewave save");
    cli.require_subcommand(1);
    // Shared by both subcommands, which is possible because exactly one of them can be given.
    std::string dataDir, file;
    CLI::App* show = cli.add_subcommand("show", "Print the save file as JSON");
    show->add_option("FILE", file,
                     "A save file (such as a copy kept aside) instead of the one in the data folder");
    show->add_option("--data-dir", dataDir, "Folder of the save file instead of the per-user data folder");
    CLI::App* write = cli.add_subcommand("write", "Write the save file from JSON as `show` prints it");
    write->add_option("FILE", file, "The JSON file, or - for standard input")->required();
    write->add_option("--data-dir", dataDir, "Folder of the save file instead of the per-user data folder");
    try {
        // CLI11 throws for --help as well as for wrong arguments, so both leave through
        // ParseFailure.
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return ParseFailure(cli, e);
    }

    // Asked for only when needed: the per-user folder is made when it is first named.
    auto savePath = [&] { return dataDir.empty() ? game::SaveLoadManager::SavePath() : SavePathIn(dataDir); };
    std::string error;
    if (show->parsed()) {
        // A named FILE wins over --data-dir, and savePath is then not called, so no folder is made
        // just to look at a copy.
        const std::string path = file.empty() ? savePath() : file;
        if (path.empty()) return Fail("there is no data folder: " + ew::storage::DataDirProblem());
        if (!ew::storage::FileExists(path)) return Fail("there is no save file at " + path);
        game::ManagerData data;
        if (!game::SaveLoadManager::ReadFile(path, data, error)) return Fail(error);
        std::cout << ToJson(data);
        // What the game made of it: such a file is kept aside when the play scene finds it.
        if (std::string stops = game::SaveLoadManager::WhereLoadingStops(data); !stops.empty())
            std::cerr << "edgewave save: " << path << " can be read only in part: " << stops << "\n";
        return 0;
    }

    // Exactly one subcommand is required, so from here on it is `write`.
    std::string text;
    if (!ReadText(file, text, error)) return Fail(error);
    game::ManagerData data;
    if (!SaveFromJson(text, file, data, error)) return Fail(error);
    const std::string path = savePath();
    if (path.empty()) return Fail("there is no data folder: " + ew::storage::DataDirProblem());
    // A game playing on the folder would write its own data over this save at its next save.
    if (!dataDir.empty()) ew::storage::SetDataDir(dataDir);
    // The claim comes after SetDataDir, so that it is for the folder --data-dir names, and before
    // WriteFile, so that nothing is written when another process holds the folder.
    if (!ew::storage::ClaimDataDir())
        return Fail("the save in " + ew::storage::DataDir() +
                    " is in use by another Edgewave; quit it first");
    if (!game::SaveLoadManager::WriteFile(path, data, error)) return Fail(error);
    std::cout << "wrote " << path << "\n";
    return 0;
}

} // namespace app
