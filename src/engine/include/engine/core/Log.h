#pragma once
// The debug log: information, warning and error lines, written to standard error and to any capture
// that tests or tools attach. A warning is something the player should hear of that the program got
// past (a damaged settings file): echoed like an error, not counted as one.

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

/// Sends lines to standard error (all of them by default). The game echoes information lines only
/// with --verbose; warnings go with errors.
void SetEcho(bool infoToStderr, bool errorsToStderr = true);

/// Number of error lines written since the program started (the autoplay summary reports it).
int ErrorCount();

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
    friend void Dispatch(LogLevel, std::string_view);
    std::vector<LogLine> lines_;
};

} // namespace ew
