#pragma once
// The log: stands in for the Android log. Lines have a priority, a tag and a text.
// By default they go to stderr as "<P>/<tag>: <text>"; a LogCapture in scope collects them
// instead (tests). Thread-safe; texts are never cut.
#include <cstdarg>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

enum class LogPriority { Verbose = 2, Debug = 3, Info = 4, Warn = 5, Error = 6 };

struct LogEntry {
    LogPriority priority;
    std::string tag;
    std::string text;
};

namespace log {
void print(LogPriority priority, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));
void vprint(LogPriority priority, const char* tag, const char* format, va_list args);
void write(LogPriority priority, const char* tag, const std::string& text);

// Engine-internal shortcuts with the tag "engine".
void debug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void info(const char* format, ...) __attribute__((format(printf, 1, 2)));
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));
void error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Lines below this priority are not printed (default Debug; SALON_LOG_LEVEL=2..6 overrides).
// Captures receive every line whatever the minimum.
void setMinimumPriority(LogPriority priority);
// Whether a line of this priority would reach anyone now (a live capture, or the minimum);
// lets a caller skip building a costly log text.
bool isLoggable(LogPriority priority);
}  // namespace log

// While alive, collects every log line (of every thread, of every priority) instead of
// printing it. Captures nest; the newest live one receives the lines, and they may end in any
// order.
class LogCapture {
public:
    explicit LogCapture(bool alsoPrint = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> entries() const;
    // True when some captured line's text contains the fragment (and has the tag, when given).
    bool contains(const std::string& fragment, const char* tag = nullptr) const;
    size_t count(const std::string& fragment) const;
    void clear();

private:
    friend void log::write(LogPriority, const char*, const std::string&);
    void add(LogEntry entry);

    bool _alsoPrint;
    mutable std::mutex _mutex;
    std::vector<LogEntry> _entries;
};

}  // namespace engine
