#include "engine/core/Log.h"

#include "engine/core/Format.h"

#include <algorithm>
#include <cstdio>

namespace ew {

namespace {
std::vector<LogCapture*>& Captures() {
    static std::vector<LogCapture*> captures;
    return captures;
}
bool gEchoInfo = true;
bool gEchoErrors = true;
int gErrors = 0;
// Whether an information line goes anywhere (echo or a capture); building one costs otherwise.
bool InfoHeard() { return gEchoInfo || !Captures().empty(); }
} // namespace

void Dispatch(LogLevel level, std::string_view text) {
    if (level == LogLevel::Error) ++gErrors;
    bool echo = level == LogLevel::Info ? gEchoInfo : gEchoErrors;
    if (echo) {
        const char* prefix = level == LogLevel::Error     ? "error: "
                             : level == LogLevel::Warning ? "warning: "
                                                          : "";
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    }
    for (LogCapture* c : Captures()) c->lines_.push_back({level, std::string(text)});
}

namespace log {
void Info(std::string_view text) { Dispatch(LogLevel::Info, text); }
void InfoParts(std::initializer_list<std::string_view> parts) {
    if (!InfoHeard()) return;
    static std::string line;
    line.clear();
    for (std::string_view p : parts) line += p;
    Dispatch(LogLevel::Info, line);
}
void InfoValue(std::string_view text, float number) {
    if (!InfoHeard()) return;
    InfoParts({text, FormatFloat(number)});
}
void Warning(std::string_view text) { Dispatch(LogLevel::Warning, text); }
void Error(std::string_view text) { Dispatch(LogLevel::Error, text); }
void SetEcho(bool infoToStderr, bool errorsToStderr) {
    gEchoInfo = infoToStderr;
    gEchoErrors = errorsToStderr;
}
int ErrorCount() { return gErrors; }
} // namespace log

LogCapture::LogCapture() { Captures().push_back(this); }
LogCapture::~LogCapture() {
    auto& c = Captures();
    c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

int LogCapture::Count(std::string_view text, LogLevel level) const {
    return static_cast<int>(std::count_if(
        lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level && l.text == text; }));
}

int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; }));
}

} // namespace ew
