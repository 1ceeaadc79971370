/*
 * Reads whole inputs under a size limit, finds outputs that would land on another file of the run,
 * and writes finished outputs. Whether two paths meet is decided by two tests together: the
 * normalized path from Normal, which also works for files that do not exist yet, and the file
 * system's own identity check, which sees hard links. WriteOutput asks CannotWrite before it
 * replaces a file, and failures come back as text for the caller to print.
 */
#include "app/Files.h"

#include "engine/storage/Storage.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace app {

namespace fs = std::filesystem;

namespace {

// The absolute path with every link of the part that exists followed, and ".", ".." and doubled
// slashes gone: two names of one file come out the same.
fs::path Normal(const std::string& path) {
    std::error_code ec;
    fs::path abs = fs::absolute(path, ec);
    if (ec) return fs::path(path).lexically_normal();
    // The path is made absolute first because weakly_canonical can leave a relative path relative
    // when no leading part of it exists, and it would then never equal its absolute twin.
    fs::path n = fs::weakly_canonical(abs, ec);
    if (ec) n = abs.lexically_normal();
    if (!n.has_filename() && n.has_relative_path()) n = n.parent_path(); // "dir/" is "dir"
    return n;
}

// Compares whole path components, not characters: "/a/content2/x" is not inside "/a/content". A
// folder counts as inside itself.
bool Inside(const fs::path& file, const fs::path& folder) {
    return std::mismatch(folder.begin(), folder.end(), file.begin(), file.end()).first == folder.end();
}

// Whether `file`, a regular file with other names, is one of the files under `folder`.
bool HardLinkedInto(const std::string& file, const std::string& folder) {
    std::error_code ec;
    // A link count below 2 means no other name exists, which spares the walk through the whole
    // folder.
    if (!fs::is_regular_file(file, ec) || fs::hard_link_count(file, ec) < 2 || ec) return false;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (std::error_code other; fs::equivalent(file, it->path(), other)) return true;
    return false;
}

bool Overlaps(const std::string& output, const std::string& input) {
    std::error_code ec;
    if (fs::is_directory(input, ec))
        return Inside(Normal(output), Normal(input)) || HardLinkedInto(output, input);
    // equivalent fails when a file is missing, so a new output is caught by the second test, on
    // the paths alone.
    return fs::equivalent(output, input, ec) || Normal(output) == Normal(input);
}

std::string Reason() { return std::strerror(errno); }

} // namespace

bool ReadInput(const std::string& path, const std::string& what, size_t maxBytes, std::string& text,
               std::string& error) {
    text.clear();
    // Uses errno, so it must run before ::close, which may change it.
    auto cannotRead = [&] { error = "cannot read the " + what + " " + path + ": " + Reason(); };
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        cannotRead();
        return false;
    }
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            cannotRead();
            break;
        }
        if (n == 0) {
            ::close(fd);
            return true;
        }
        // Tested before the append, so text never grows past maxBytes; exactly maxBytes still
        // passes. For the message, 16777216 >> 20 gives 16.
        if (text.size() + static_cast<size_t>(n) > maxBytes) {
            error = "the " + what + " " + path + " holds more than " + std::to_string(maxBytes >> 20) +
                    " MiB, more than any " + what + " may";
            break;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    text.clear();
    return false;
}

std::string OutputOverInput(const std::vector<NamedPath>& outputs, const std::vector<NamedPath>& inputs) {
    for (size_t i = 0; i < outputs.size(); ++i) {
        const NamedPath& out = outputs[i];
        if (out.path.empty()) continue;
        for (const NamedPath& in : inputs) {
            if (in.path.empty() || !Overlaps(out.path, in.path)) continue;
            std::error_code ec;
            return out.what + " " + out.path +
                   (fs::is_directory(in.path, ec) ? " would write into " : " would write over ") + in.what +
                   " " + in.path + "; name another file";
        }
        // Looking only at earlier outputs tests each pair once and never an output against itself.
        for (size_t j = 0; j < i; ++j)
            if (!outputs[j].path.empty() && Overlaps(out.path, outputs[j].path))
                return out.what + " " + out.path + " is the file of " + outputs[j].what +
                       " too; name another file";
    }
    return "";
}

std::string CannotWrite(const std::string& path) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // A missing file is no obstacle here: it goes on to the folder test below. Other errors, such
    // as a folder that may not be searched, end the check.
    if (ec && ec != std::errc::no_such_file_or_directory) return ec.message();
    if (fs::exists(st)) {
        if (fs::is_directory(st)) return "it is a folder";
        return ::access(path.c_str(), W_OK) == 0 ? "" : Reason();
    }
    fs::path folder = fs::absolute(path, ec).parent_path();
    if (ec || !fs::is_directory(folder, ec)) return "there is no folder " + folder.string();
    // Making a new name in a folder takes both write and search permission on it.
    return ::access(folder.c_str(), W_OK | X_OK) == 0 ? "" : folder.string() + ": " + Reason();
}

bool WriteOutput(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (fs::exists(st) && !fs::is_regular_file(st)) {
        // A device or a pipe (/dev/stdout): nothing to replace, only to write.
        int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            error = "cannot write " + path + ": " + Reason();
            return false;
        }
        int failure = 0;
        // One write may take only part of the bytes, so the loop goes on from `done` until all are
        // out.
        for (size_t done = 0; done < bytes.size();) {
            ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                failure = errno;
                break;
            }
            done += static_cast<size_t>(n);
        }
        // Some write errors show up only at close. An earlier failure is kept, as it is the first
        // cause.
        if (::close(fd) != 0 && failure == 0) failure = errno;
        if (failure != 0) error = "cannot write " + path + ": " + std::strerror(failure);
        return failure == 0;
    }
    // WriteFileAtomic would make a missing folder: an output goes only where the folder is.
    if (std::string why = CannotWrite(path); !why.empty()) {
        error = "cannot write " + path + ": " + why;
        return false;
    }
    return ew::storage::WriteFileAtomic(path, bytes, error);
}

} // namespace app
