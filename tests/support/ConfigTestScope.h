#pragma once
// Test scope for code that reads configuration tables or the stored language: the engine's
// file utilities search the given resource folder, the stored settings live in a fresh
// temporary folder, the language setting starts afresh (English stored) and every table of
// the game is released before and after. Restores the file utilities' folders on exit.
#include <string>

namespace salon_test {

// The sample resource pack, "<repo>/Resources".
std::string samplePackRoot();
// "<repo>/tests/data/<area>".
std::string testDataRoot(const std::string& area);

class ConfigTestScope {
public:
    explicit ConfigTestScope(const std::string& resourceRoot = samplePackRoot());
    ~ConfigTestScope();
    ConfigTestScope(const ConfigTestScope&) = delete;
    ConfigTestScope& operator=(const ConfigTestScope&) = delete;

    // The temporary writable folder (ends in '/').
    const std::string& writablePath() const { return _writable; }
    // Switches the language as the game does (stored, flushed, current).
    void setLanguage(int number);

private:
    std::string _writable;
    std::string _previousRoot;
    std::string _previousWritable;
};

}  // namespace salon_test
