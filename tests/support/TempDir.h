#pragma once
// A fresh folder under /tmp for one test, removed with everything in it at the end.
// writeFile() creates the parent folders of a relative path as needed.
#include <string>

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

private:
    std::string _path;
};

}  // namespace salon_test
