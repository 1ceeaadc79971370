#pragma once
// The files a run names on its command line besides the save and the settings: a scenario script
// or a replay is read whole up to a limit; a screenshot or a recording never lands on a file the
// run reads, and is written whole or not at all.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace app {

/// The most a scenario script or a replay file may hold. A recording of the bot's longest run, an
/// hour of game time, is a few MiB.
constexpr size_t kMaxInputBytes = size_t{16} << 20;

/// Reads all of `path` (a file or a pipe) into `text`. False with `error`, which calls the file the
/// `what` ("script"), when it cannot be read or holds more than `maxBytes` (then no more than that
/// is ever held in memory).
bool ReadInput(const std::string& path, const std::string& what, size_t maxBytes, std::string& text,
               std::string& error);

/// A file or folder a run reads or writes, and what the command line calls it ("--script").
struct NamedPath {
    std::string what;
    std::string path; ///< "" for none
};

/// The error for the first output that is the same file as an input (or as an earlier output), or
/// lies inside an input that is a folder (the content); "" when there is none. Paths are compared
/// as the files they name, so links, "./" and ".." are seen through.
std::string OutputOverInput(const std::vector<NamedPath>& outputs, const std::vector<NamedPath>& inputs);

/// "" when `path` can be written as an output: an existing file or device that may be written, or a
/// new name in a folder that may be written; otherwise the reason it cannot.
std::string CannotWrite(const std::string& path);

/// Writes `bytes` to `path` whole or not at all: a regular file (or a new one) is replaced at once
/// (ew::storage::WriteFileAtomic), so a full disk leaves the old file or none, never a part of the
/// new one; a device or a pipe is written straight. False with `error` when any of it fails.
bool WriteOutput(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

} // namespace app
