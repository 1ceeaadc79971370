#pragma once
// `edgewave save show` and `edgewave save write FILE`: the save file as JSON, for players and bug
// reports.

#include "data/SaveLoadManager.h"

#include <string>

namespace app {

/// A ManagerData from the JSON that `show` prints: exactly the four members at the save's lengths.
/// False with `error`, which begins with `name` (the file the text came from).
bool SaveFromJson(const std::string& text, const std::string& name, game::ManagerData& out,
                  std::string& error);

/// argv[0] is "save". Returns the process exit code.
int RunSaveTool(int argc, char** argv);

} // namespace app
