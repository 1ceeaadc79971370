#pragma once
// The per-user data folder: SDL's preference path for the game, or a folder given on the command
// line (--data-dir), so that no test ever touches the player's real save.

#include <string>

namespace ew::storage {

/// Uses `dir` as the data folder from now on (created when missing).
void SetDataDir(const std::string& dir);
/// The data folder, without a trailing slash.
const std::string& DataDir();

} // namespace ew::storage
