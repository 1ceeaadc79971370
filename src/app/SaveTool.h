#pragma once
// `edgewave save show` and `edgewave save write FILE`: the save file as JSON, for players and bug
// reports.

namespace app {

/// argv[0] is "save". Returns the process exit code.
int RunSaveTool(int argc, char** argv);

} // namespace app
