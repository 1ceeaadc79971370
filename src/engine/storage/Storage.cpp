#include "engine/storage/Storage.h"

#include "engine/core/Log.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ew::storage {

namespace {
std::string& Dir() {
    static std::string dir;
    return dir;
}

std::string& Config() {
    static std::string dir;
    return dir;
}

std::string& DirProblem() {
    static std::string problem;
    return problem;
}

std::string WithoutTrailingSlash(std::string d) {
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    return d;
}

/// "what path: reason", from errno as the failed call left it.
std::string Reason(const char* what, const std::string& path) {
    const int e = errno;
    return std::string(what) + " " + path + ": " + std::strerror(e);
}

/// Closes a descriptor when it goes out of scope.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    /// Closes now and reports whether the close (which may flush) succeeded.
    bool Close() {
        int f = fd;
        fd = -1;
        return ::close(f) == 0;
    }
};

std::function<void(const std::string&)>& ReplacedListener() {
    static std::function<void(const std::string&)> listener;
    return listener;
}

std::string FolderOf(const std::string& path) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

/// What a temporary file's name adds to the file it replaces, before "PID-N".
constexpr const char* kTemporary = ".tmp-";

/// The per-user folder `app` below $`xdg` when that is an absolute path, else below $HOME/`inHome`
/// when HOME is one; "" when neither is. The XDG base directory rules: a relative value is to be
/// ignored, or the files would land wherever the game happened to be started.
std::string UserFolder(const char* xdg, const char* inHome, const char* app) {
    const char* base = std::getenv(xdg);
    if (base && base[0] == '/') return WithoutTrailingSlash(std::string(base) + "/" + app);
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return WithoutTrailingSlash(std::string(home) + "/" + inHome + "/" + app);
    return "";
}

/// Whether the process `pid` runs (under any user).
bool Running(long pid) { return pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }
} // namespace

void SetDataDir(const std::string& dir) {
    std::string d = WithoutTrailingSlash(dir);
    std::error_code ec;
    std::filesystem::create_directories(d, ec);
    Dir() = d;
}

const std::string& DataDir() {
    std::string& dir = Dir();
    if (dir.empty() && DirProblem().empty()) {
        std::string found = UserFolder("XDG_DATA_HOME", ".local/share", "Edgewave/Edgewave");
        std::error_code ec;
        if (found.empty())
            DirProblem() = "neither XDG_DATA_HOME nor HOME is an absolute path";
        else if (std::filesystem::create_directories(found, ec); !std::filesystem::is_directory(found))
            DirProblem() = "cannot make the folder " + found + (ec ? ": " + ec.message() : "");
        else
            dir = found;
    }
    return dir;
}

const std::string& DataDirProblem() { return DirProblem(); }

void SetConfigDir(const std::string& dir) { Config() = WithoutTrailingSlash(dir); }

const std::string& ConfigDir() {
    std::string& dir = Config();
    static bool told = false;
    if (dir.empty()) dir = UserFolder("XDG_CONFIG_HOME", ".config", "edgewave");
    if (dir.empty() && !told) {
        told = true;
        log::Warning("settings: neither XDG_CONFIG_HOME nor HOME is an absolute path; what you change "
                     "lasts until the game closes");
    }
    return dir;
}

bool ClaimDataDir() {
#ifdef __EMSCRIPTEN__
    return true;
#else
    static std::string held; // the folder this process holds
    static Fd lock;
    const std::string& dir = DataDir();
    if (dir.empty()) return true;
    if (lock.fd >= 0 && held == dir) return true;
    if (lock.fd >= 0) lock.Close(); // the folder changed: the old one goes
    held.clear();
    const std::string path = dir + "/edgewave.lock";
    Fd f{::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)};
    if (f.fd < 0) return true; // a folder no file can be made in keeps no save either; saving says why
    // flock, not fcntl: a lock of the open file, not of the process, which closing any other
    // descriptor of the file would let go.
    while (::flock(f.fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        return errno != EWOULDBLOCK;
    }
    std::swap(lock.fd, f.fd);
    held = dir;
    return true;
#endif
}

bool MoveFile(const std::string& from, const std::string& to, std::string& error) {
    if (::rename(from.c_str(), to.c_str()) == 0) {
        if (const auto& listener = ReplacedListener()) listener(to);
        return true;
    }
    error = Reason("cannot rename", from) + " (to " + to + ")";
    return false;
}

bool FileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& out, std::string& error, size_t maxBytes) {
    out.clear();
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0) {
        error = Reason("cannot open", path);
        return false;
    }
    struct stat st;
    if (::fstat(f.fd, &st) != 0) {
        error = Reason("cannot read", path);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = path + " is not a regular file";
        return false;
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        error = path + " is " + std::to_string(st.st_size) + " bytes, more than the " +
                std::to_string(maxBytes) + " it may hold";
        return false;
    }
    // Read up to one byte past the limit, in case the file grew since fstat.
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    for (;;) {
        if (got == out.size()) {
            if (out.size() > maxBytes) break;
            out.resize(std::min(maxBytes + 1, out.size() + 4096));
        }
        ssize_t n = ::read(f.fd, out.data() + got, out.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = Reason("cannot read", path);
            out.clear();
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (got > maxBytes) {
        error = path + " is more than the " + std::to_string(maxBytes) + " bytes it may hold";
        out.clear();
        return false;
    }
    out.resize(got);
    return true;
}

bool WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
    std::error_code made;
    std::filesystem::create_directories(FolderOf(path), made);
    // A name no other write uses: the process id, and a count for the writes of this process.
    static std::atomic<unsigned> writes{0};
    std::string tmp;
    Fd f;
    do {
        tmp = path + kTemporary + std::to_string(::getpid()) + "-" + std::to_string(writes++);
        f.fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    } while (f.fd < 0 && errno == EEXIST);
    if (f.fd < 0) {
        error = Reason("cannot create", tmp);
        return false;
    }
    auto fail = [&](const char* what, const std::string& target) {
        error = Reason(what, target);
        ::unlink(tmp.c_str());
        return false;
    };
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(f.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("cannot write", tmp);
        done += static_cast<size_t>(n);
    }
    // The data must be on the disk before the rename makes it the file, or a power cut could leave a
    // renamed but empty file.
    if (::fsync(f.fd) != 0) return fail("cannot flush", tmp);
    if (!f.Close()) return fail("cannot close", tmp);
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot rename the new file over", path);
    // Make the rename itself durable; some file systems refuse to sync a folder, which costs nothing
    // but durability across a power cut, so it is not an error.
    Fd dir{::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0) ::fsync(dir.fd);
    if (const auto& listener = ReplacedListener()) listener(path);
    return true;
}

void RemoveStrayTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string name = fs::path(path).filename().string();
    const std::string prefix = name + kTemporary;
    std::error_code ec;
    for (auto it = fs::directory_iterator(FolderOf(path), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string file = it->path().filename().string();
        // Writes of older builds all used this one name.
        if (file != name + ".tmp") {
            if (file.rfind(prefix, 0) != 0) continue;
            long pid = 0;
            auto r = std::from_chars(file.c_str() + prefix.size(), file.c_str() + file.size(), pid);
            if (r.ec != std::errc() || *r.ptr != '-' || Running(pid)) continue;
        }
        ::unlink(it->path().c_str());
    }
}

std::string MoveAside(const std::string& path, const std::string& suffix, std::string& error) {
    for (int n = 1; n < 1000; ++n) {
        const std::string to = path + suffix + (n == 1 ? "" : '-' + std::to_string(n));
        // A hard link is made only where no file has the name; then the old name goes.
        if (::link(path.c_str(), to.c_str()) == 0) {
            ::unlink(path.c_str());
            if (const auto& listener = ReplacedListener()) listener(to);
            return to;
        }
        if (errno == EEXIST) continue;
        if (errno != EPERM) break;
        // A file system without hard links: rename, once the name is seen to be free.
        struct stat st;
        if (::lstat(to.c_str(), &st) == 0) continue;
        if (::rename(path.c_str(), to.c_str()) == 0) {
            if (const auto& listener = ReplacedListener()) listener(to);
            return to;
        }
        break;
    }
    error = Reason("cannot move aside", path);
    return "";
}

std::string DatedSuffix(const std::string& what) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char date[32] = "";
    if (localtime_r(&now, &local)) std::strftime(date, sizeof date, "%Y%m%d-%H%M%S", &local);
    return "." + what + "-" + date;
}

void OnFileReplaced(std::function<void(const std::string& path)> listener) {
    ReplacedListener() = std::move(listener);
}

} // namespace ew::storage
