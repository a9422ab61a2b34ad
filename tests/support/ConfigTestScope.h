#pragma once
// Test scope for code that reads configuration tables or the stored language: the engine's
// file utilities search a scratch folder first and then the given resource folder (the
// sample pack by default), the stored settings live in a fresh temporary folder, the
// language setting starts afresh (English stored) and every table of the game is released
// before and after. Restores the file utilities' folders on exit.
#include "support/TempDir.h"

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
    // The scratch folder searched before the resource folder (ends in '/').
    const std::string& scratchPath() const { return _scratch; }
    // Writes scratch/<file> as a table file holding the given rows, so that it stands in
    // for the pack's file of that name (release the table to read it again).
    void writeTable(const std::string& file, const std::string& rows) const;
    // The same, stored scrambled with the sample pack's settings, and the scrambled-resource
    // reader installed as the engine's file utility until the scope ends.
    void writeScrambledTable(const std::string& file, const std::string& rows);
    // Searches the scratch folder and then the resource folder again.
    void resetSearchPaths() const;
    // Switches the language as the game does (stored, flushed, current).
    void setLanguage(int number);

private:
    TempDir _writableDir;
    TempDir _scratchDir;
    std::string _writable;
    std::string _scratch;
    std::string _previousRoot;
    std::string _previousWritable;
    bool _readerInstalled = false;
};

}  // namespace salon_test
