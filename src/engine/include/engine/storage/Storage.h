#pragma once
// The per-user data folder: SDL's preference path for the game, or a folder given on the command
// line (--data-dir), so that no test ever touches the player's real save. The per-user settings
// folder likewise ($XDG_CONFIG_HOME/edgewave, or --config-dir). Also the file operations saves need:
// whole-file reads with a size limit, crash-safe replacement, moving a damaged file aside, and the
// lock that lets one process at a time write into the data folder.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace ew::storage {

/// Uses `dir` as the data folder from now on (created when missing).
void SetDataDir(const std::string& dir);
/// The data folder, without a trailing slash: the one SetDataDir gave, else
/// $XDG_DATA_HOME/Edgewave/Edgewave when that is an absolute path, else
/// $HOME/.local/share/Edgewave/Edgewave when HOME is one (created when missing); "" when neither is
/// usable, and then DataDirProblem says why.
const std::string& DataDir();
/// Why DataDir is "", in a few words; "" while it is not.
const std::string& DataDirProblem();

/// Uses `dir` as the settings folder from now on (created when the first file is written).
void SetConfigDir(const std::string& dir);
/// The settings folder, without a trailing slash: the one SetConfigDir gave, else
/// $XDG_CONFIG_HOME/edgewave when that is an absolute path, else $HOME/.config/edgewave when HOME
/// is one; "" (with one warning, the first time) when neither is.
const std::string& ConfigDir();

/// Claims the data folder for this process: an advisory lock on DataDir()/edgewave.lock, which the
/// system lets go when the process ends, however it ends. True when this process holds the folder
/// (from an earlier call or now) or the folder cannot be locked at all (a file system without locks:
/// nothing better can be done); false while another process holds it. A later call after SetDataDir
/// lets the old folder go. The browser's storage belongs to one page: there it is always true.
bool ClaimDataDir();

/// Whether a regular file exists at `path`.
bool FileExists(const std::string& path);

/// Reads the whole file at `path` into `out`. Returns false with `error` when it cannot be opened or
/// read, or when it is larger than `maxBytes` (then nothing of that size is allocated).
bool ReadFile(const std::string& path, std::vector<uint8_t>& out, std::string& error, size_t maxBytes);

/// Replaces the file at `path` with `bytes` so that a crash or a power cut at any moment leaves
/// either the old file or the new one, never a mix: the bytes go to a temporary file of this call's
/// own beside it (`path` + ".tmp-PID-N"), which is flushed to the disk and then renamed over `path`.
/// Returns false with `error` when any step fails; the old file is then untouched and the temporary
/// file gone. Writers in several processes at once each succeed; the last rename wins. Creates the
/// folder of `path` when missing.
bool WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

/// Renames the file at `from` to `to`, replacing whatever `to` was. False with `error` when it fails.
bool MoveFile(const std::string& from, const std::string& to, std::string& error);

/// Removes the temporary files that writes of `path` left behind when their process was killed
/// (those of processes still running are theirs to finish).
void RemoveStrayTemporaries(const std::string& path);

/// Moves the file at `path` aside to `path` + `suffix`, or to that name followed by "-2", "-3"...
/// when it is taken: never over another file. Returns the new path, or "" with `error`.
std::string MoveAside(const std::string& path, const std::string& suffix, std::string& error);
/// "." + `what` + "-" + the local date and time (".bad-20250101-120000"): a suffix for MoveAside.
std::string DatedSuffix(const std::string& what);

/// Called with the path of every file WriteFileAtomic has just replaced and of every file moved
/// (not when it failed): a platform whose files live in memory (the browser's) copies them to
/// lasting storage from here. One listener at a time; an empty function removes it.
void OnFileReplaced(std::function<void(const std::string& path)> listener);

} // namespace ew::storage
