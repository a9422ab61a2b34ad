#pragma once
// A fresh folder under /tmp for one test, removed with everything in it at the end.
// writeFile() creates the parent folders of a relative path as needed.
#include <cstdint>
#include <string>
#include <vector>

namespace salon_test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, without a trailing '/'.
    const std::string& path() const { return _path; }
    // path() + "/" + relative.
    std::string file(const std::string& relative) const { return _path + "/" + relative; }
    // Writes the bytes to path() + "/" + relative; returns that full path.
    std::string writeFile(const std::string& relative, const std::string& bytes) const;
    std::string writeFile(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        return writeFile(relative, std::string(bytes.begin(), bytes.end()));
    }

private:
    std::string _path;
};

// The whole file's bytes; "" when it cannot be read.
std::string readFile(const std::string& path);
// True when a file or folder exists at the path.
bool exists(const std::string& path);

}  // namespace salon_test
