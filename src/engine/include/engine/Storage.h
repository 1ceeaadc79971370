#pragma once
// The per-user data folder: SDL's preference path for the game, or a folder given on the command
// line (--data-dir), so that no test ever touches the player's real save. The per-user settings
// folder likewise ($XDG_CONFIG_HOME/edgewave, or --config-dir). Also the file operations saves need:
// whole-file reads with a size limit, crash-safe replacement, and moving a damaged file aside.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace ew::storage {

/// Uses `dir` as the data folder from now on (created when missing).
void SetDataDir(const std::string& dir);
/// The data folder, without a trailing slash.
const std::string& DataDir();

/// Uses `dir` as the settings folder from now on (created when the first file is written).
void SetConfigDir(const std::string& dir);
/// The settings folder, without a trailing slash: the one SetConfigDir gave, else
/// $XDG_CONFIG_HOME/edgewave when that is an absolute path, else ~/.config/edgewave; "" when there
/// is no home folder either.
const std::string& ConfigDir();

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

/// Called with the path of every file WriteFileAtomic has just replaced and of every file moved
/// (not when it failed): a platform whose files live in memory (the browser's) copies them to
/// lasting storage from here. One listener at a time; an empty function removes it.
void OnFileReplaced(std::function<void(const std::string& path)> listener);

} // namespace ew::storage
