/*
 * Passes each log line to up to three places: stderr, a size-limited file and the live captures.
 * The functions in log lead to Dispatch, which applies the echo switches, counts errors and hands
 * the line on. The file takes lines between KeepInFile and CloseFile, and a LogCapture receives
 * them for as long as it lives.
 */
#include "engine/core/Log.h"

#include "engine/core/Format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

namespace ew {

namespace {
// Built on first use, so a capture created during static initialization finds the list ready. It
// does not own its entries.
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}
bool gEchoInfo = true;
bool gEchoErrors = true;
bool gEchoExpected = true;
int gErrors = 0;

// The log file: a run's warnings and errors, up to kFileLimit bytes.
constexpr long kFileLimit = 256 * 1024;
std::FILE* gFile = nullptr;
long gFileBytes = 0;
bool gFileChanged = false;

// Going over the limit also marks the file as full. With 262100 bytes counted, a line of 100
// brings the total to 262200, above 262144: the notice is written in its place, and later calls
// return at once.
void WriteToFile(const char* prefix, std::string_view text) {
    if (!gFile || gFileBytes > kFileLimit) return;
    gFileBytes += static_cast<long>(std::strlen(prefix) + text.size() + 1);
    if (gFileBytes > kFileLimit) {
        // A fault repeated every frame must not fill the disk; its first lines are what matter.
        std::fputs("(the log is full: the rest of this run's lines are left out)\n", gFile);
    } else {
        std::fprintf(gFile, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    }
    std::fflush(gFile); // a crash right after keeps the line
    gFileChanged = true;
}
// Whether an information line goes anywhere (echo or a capture); building one costs otherwise.
bool InfoHeard() { return gEchoInfo || !Captures().empty(); }
} // namespace

void Dispatch(LogLevel level, std::string_view text, bool expected) {
    // Expected errors are counted too; the expected flag only selects the echo switch.
    if (level == LogLevel::Error) ++gErrors;
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    bool echo = level == LogLevel::Info ? gEchoInfo : expected ? gEchoExpected : gEchoErrors;
    if (echo) std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    if (level != LogLevel::Info) WriteToFile(prefix, text);
    // Captures get the text without prefix, whatever the echo switches say.
    for (LogCapture* c : Captures()) c->lines_.push_back({level, std::string(text)});
}

namespace log {
void Info(std::string_view text) { Dispatch(LogLevel::Info, text, false); }
void InfoParts(std::initializer_list<std::string_view> parts) {
    if (!InfoHeard()) return;
    // Static so that its capacity is reused from call to call.
    static std::string line;
    line.clear();
    for (std::string_view p : parts) line += p;
    Dispatch(LogLevel::Info, line, false);
}
void InfoValue(std::string_view text, float number) {
    // Checked here as well, to spare formatting a number nobody will see.
    if (!InfoHeard()) return;
    InfoParts({text, FormatFloat(number)});
}
void Warning(std::string_view text) { Dispatch(LogLevel::Warning, text, false); }
void Error(std::string_view text) { Dispatch(LogLevel::Error, text, false); }
void ExpectedError(std::string_view text) { Dispatch(LogLevel::Error, text, true); }
void SetEcho(bool infoToStderr, bool errorsToStderr, bool expectedToStderr) {
    gEchoInfo = infoToStderr;
    gEchoErrors = errorsToStderr;
    gEchoExpected = expectedToStderr;
}
int ErrorCount() { return gErrors; }

// Starts a new file and keeps the previous one as path.1. A failed rename is ignored; a failed
// open returns false and leaves file logging off.
bool KeepInFile(const std::string& path, std::string_view firstLine) {
    CloseFile();
    std::error_code ec;
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::rename(path, path + ".1", ec);
    gFile = std::fopen(path.c_str(), "w");
    if (!gFile) return false;
    gFileBytes = 0;
    WriteToFile("", firstLine);
    return true;
}

// Reading clears the flag, so each change is reported once.
bool FileChanged() { return std::exchange(gFileChanged, false); }

void CloseFile() {
    if (gFile) std::fclose(gFile);
    // Null turns WriteToFile off and makes a second close harmless.
    gFile = nullptr;
}
} // namespace log

LogCapture::LogCapture() { Captures().push_back(this); }
// Must unregister, or Dispatch would write through a dangling pointer.
LogCapture::~LogCapture() {
    auto& c = Captures();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

// Matches the whole text exactly, without the prefix.
int LogCapture::Count(std::string_view text, LogLevel level) const {
    return static_cast<int>(std::count_if(
        lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level && l.text == text; }));
}

int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

} // namespace ew
