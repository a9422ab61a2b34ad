/*
 * Formats log lines and sends each one either to the newest live capture or to stderr. The
 * printf-style functions all lead through vprint to write, which alone chooses the destination.
 * The list of captures is shared by all threads under one mutex, while the minimum priority is an
 * atomic that can be read without it. Captures enter the list on construction and leave it on
 * destruction, and each guards its own entries with a second mutex.
 */
#include "engine/platform/Log.h"

#include "engine/base/Macros.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace engine {

namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
// Live captures, innermost last; guarded by sinkMutex(). Captures may end in any order (one
// per thread, say), so each removes itself wherever it stands.
std::vector<LogCapture*>& captures() {
    // Holds plain pointers and owns nothing; the constructor and destructor of LogCapture keep it
    // in step with the objects alive.
    static std::vector<LogCapture*> list;
    return list;
}

std::atomic<int>& minimumPriority() {
    // SALON_LOG_LEVEL is read once, on first use. Only 2 to 6 count: 7 or a word (which atoi turns
    // into 0) falls back to 3, Debug.
    static std::atomic<int> level([] {
        const char* env = std::getenv("SALON_LOG_LEVEL");
        int v = env ? std::atoi(env) : 3;
        return (v >= 2 && v <= 6) ? v : 3;
    }());
    return level;
}

char priorityLetter(LogPriority p) {
    switch (p) {
        case LogPriority::Verbose: return 'V';
        case LogPriority::Debug: return 'D';
        case LogPriority::Info: return 'I';
        case LogPriority::Warn: return 'W';
        case LogPriority::Error: return 'E';
    }
    // Reached only by a number cast to LogPriority that matches no enumerator.
    return '?';
}

std::string formatV(const char* format, va_list args) {
    va_list copy;
    // The measuring pass uses up the list it is given, so it gets a copy and args stays fresh for
    // the second pass.
    va_copy(copy, args);
    int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Zero means an empty text and a negative result a formatting error; both give "".
    if (needed <= 0) return std::string();
    std::string out(static_cast<size_t>(needed), '\0');
    // The extra byte is for the terminator, which lands on the string's own closing zero. "%d"
    // with 125 needs 3 characters, so out has size 3 and the limit is 4.
    std::vsnprintf(&out[0], out.size() + 1, format, args);
    return out;
}
}  // namespace

namespace log {

void write(LogPriority priority, const char* tag, const std::string& text) {
    // Held through both delivery and printing, so lines from different threads do not mix and the
    // chosen capture cannot be destroyed meanwhile. The lock order is this mutex first, then the
    // capture's own.
    std::lock_guard<std::mutex> lock(sinkMutex());
    auto& list = captures();
    if (!list.empty()) {
        list.back()->add({priority, tag ? tag : "", text});
        if (!list.back()->_alsoPrint) return;
    }
    // Checked after the capture has taken its line, so the minimum limits printing only, including
    // the printing done for an _alsoPrint capture.
    if (static_cast<int>(priority) < minimumPriority().load(std::memory_order_relaxed)) return;
    std::fprintf(stderr, "%c/%s: %s\n", priorityLetter(priority), tag ? tag : "", text.c_str());
}

void vprint(LogPriority priority, const char* tag, const char* format, va_list args) {
    write(priority, tag, format ? formatV(format, args) : std::string());
}

void print(LogPriority priority, const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vprint(priority, tag, format, args);
    va_end(args);
}

// A variadic function cannot pass its "..." on to another one, so each shortcut needs a body that
// builds its own va_list.
#define ENGINE_LOG_SHORTCUT(name, prio)              \
    void name(const char* format, ...) {             \
        va_list args;                                \
        va_start(args, format);                      \
        vprint(LogPriority::prio, "engine", format, args); \
        va_end(args);                                \
    }
ENGINE_LOG_SHORTCUT(debug, Debug)
ENGINE_LOG_SHORTCUT(info, Info)
ENGINE_LOG_SHORTCUT(warn, Warn)
ENGINE_LOG_SHORTCUT(error, Error)
#undef ENGINE_LOG_SHORTCUT

void setMinimumPriority(LogPriority priority) { minimumPriority().store(static_cast<int>(priority)); }

bool isLoggable(LogPriority priority) {
    // The atomic is tried first, so the mutex is taken only for lines below the minimum, where a
    // live capture decides.
    if (static_cast<int>(priority) >= minimumPriority().load(std::memory_order_relaxed)) return true;
    std::lock_guard<std::mutex> lock(sinkMutex());
    return !captures().empty();
}

}  // namespace log

LogCapture::LogCapture(bool alsoPrint) : _alsoPrint(alsoPrint) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    captures().push_back(this);
}

LogCapture::~LogCapture() {
    // Waits for a write in progress on another thread; once the pointer is out of the list, no
    // later write can reach this object.
    std::lock_guard<std::mutex> lock(sinkMutex());
    auto& list = captures();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void LogCapture::add(LogEntry entry) {
    std::lock_guard<std::mutex> lock(_mutex);
    _entries.push_back(std::move(entry));
}

std::vector<LogEntry> LogCapture::entries() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _entries;
}

bool LogCapture::contains(const std::string& fragment, const char* tag) const {
    std::lock_guard<std::mutex> lock(_mutex);
    for (const LogEntry& e : _entries) {
        if (tag && e.tag != tag) continue;
        if (e.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

size_t LogCapture::count(const std::string& fragment) const {
    std::lock_guard<std::mutex> lock(_mutex);
    size_t n = 0;
    for (const LogEntry& e : _entries)
        if (e.text.find(fragment) != std::string::npos) ++n;
    return n;
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _entries.clear();
}

void assertionFailed(const char* message, const char* function, int line, bool fatal) {
    // The message is an argument and not the format, so percent signs in it are printed as they
    // stand.
    log::print(LogPriority::Error, "engine", "%s function:%s line:%d", message ? message : "", function, line);
    if (fatal) std::abort();
}

}  // namespace engine
