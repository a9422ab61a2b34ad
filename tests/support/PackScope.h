#pragma once
// Test scope for code that loads pack files: the file utilities search the sample resource
// pack and then tests/data/nodes (so fixtures and pack files load by their pack names), and
// the font cache starts and ends empty. Restores the previous search set-up on exit.
#include <string>
#include <vector>

namespace salon_test {

class PackScope {
public:
    PackScope();
    ~PackScope();
    PackScope(const PackScope&) = delete;
    PackScope& operator=(const PackScope&) = delete;

private:
    std::string _previousRoot;
    std::vector<std::string> _previousSearchPaths;
};

}  // namespace salon_test
