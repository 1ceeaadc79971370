#pragma once
// The debug log: information, warning and error lines, written to standard error, to any capture
// that tests or tools attach and, once a run keeps one, to the log file (its warnings and errors, for
// a bug report to attach). A warning is something the player should hear of that the program got
// past (a damaged settings file): echoed like an error, not counted as one. An expected error is one
// the player has nothing to do about (no save file yet on a first start): kept and counted as any
// error, but left off standard error unless every line is asked for.

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ew {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

namespace log {

void Info(std::string_view text);
/// Something the player should know that does not stop the game (no sound device, say).
void Warning(std::string_view text);
void Error(std::string_view text);
/// An error record that a normal first start makes (the save loaders' "File does not exist"): in the
/// captures, the log file and ErrorCount like any error, on standard error only as SetEcho says.
void ExpectedError(std::string_view text);

/// One information line joined from its parts in a buffer kept for it, and only when the line goes
/// somewhere (echo or a capture): a line per hit costs no allocation.
void InfoParts(std::initializer_list<std::string_view> parts);
template <class... More>
void Info(std::string_view first, std::string_view second, const More&... more) {
    InfoParts({first, second, std::string_view(more)...});
}

/// A line of `text` followed by `number` as FormatFloat writes it ("Hit Enemy : 25"), the number
/// formatted only when the line goes somewhere: a crowd under fire logs hundreds of hits a frame.
void InfoValue(std::string_view text, float number);

/// Sends lines to standard error (all of them until it is called). The game echoes information lines and
/// expected errors only with --verbose; warnings go with errors.
void SetEcho(bool infoToStderr, bool errorsToStderr = true, bool expectedToStderr = false);

/// Number of error lines written since the program started (the autoplay summary reports it).
int ErrorCount();

/// Writes the warning and error lines from now on to the file at `path`, after `firstLine`, each
/// flushed as it comes. A file of an earlier run there is kept as `path` + ".1" (replacing the one
/// before it), and a run writes at most 256 KiB (then one line saying the rest is left out), so the
/// two stay small. False when the file cannot be made: the log goes on without it.
bool KeepInFile(const std::string& path, std::string_view firstLine);
/// Whether lines have reached the log file since the last call (the browser then copies it to lasting
/// storage).
bool FileChanged();
/// Closes the log file; lines go on to their other places.
void CloseFile();

} // namespace log

/// Collects every line written while it lives. Captures nest; each sees all lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    int Count(std::string_view text, LogLevel level) const;
    int Count(std::string_view text) const;
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    void Clear() { lines_.clear(); }

private:
    friend void Dispatch(LogLevel, std::string_view, bool);
    std::vector<LogLine> lines_;
};

} // namespace ew
