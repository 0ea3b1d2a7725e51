#pragma once
// The engine log: info, warning and error lines to stderr, or into a capture that tests read.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);
    // Lines below this level are not printed (they are still captured). Default: Info.
    static void SetMinimumLevel(LogLevel level);
};

// While alive, every log line is also recorded here; printing is suppressed unless `echo`.
// Captures nest: the innermost one records.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return entries; }
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    size_t Count(LogLevel level) const;
    void Clear() { entries.clear(); }

private:
    friend class Log;
    std::vector<LogEntry> entries;
    bool echo;
    LogCapture* previous;
};

} // namespace engine
