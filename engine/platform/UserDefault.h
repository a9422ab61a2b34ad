#pragma once
// Stored settings: a key-value store kept in one file under the writable folder
// ("UserDefault.txt"). Values are typed bool / int / float / double / string; reading a key
// with another getter converts (a number read as int is truncated and saturated). Setters
// change memory only: flush() writes the file, through a temporary file and a rename, so a
// failed write never leaves half a file; values not flushed are gone when the instance is
// dropped. A damaged file is logged, kept aside as "UserDefault.txt.damaged" and read as
// empty. Main thread only.
#include <map>
#include <string>

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();
    // Drops the instance: the next getInstance() reads the file again (tests, restarts).
    static void destroyInstance();

    bool getBoolForKey(const char* key, bool defaultValue = false) const;
    int getIntegerForKey(const char* key, int defaultValue = 0) const;
    float getFloatForKey(const char* key, float defaultValue = 0.0f) const;
    double getDoubleForKey(const char* key, double defaultValue = 0.0) const;
    std::string getStringForKey(const char* key, const std::string& defaultValue = std::string()) const;

    void setBoolForKey(const char* key, bool value);
    void setIntegerForKey(const char* key, int value);
    void setFloatForKey(const char* key, float value);
    void setDoubleForKey(const char* key, double value);
    void setStringForKey(const char* key, const std::string& value);

    bool hasKey(const char* key) const;
    void deleteValueForKey(const char* key);
    // Writes the settings file; false when it could not be written.
    bool flush();

    std::string getFilePath() const { return _path; }

private:
    struct Entry {
        char type;  // 'b', 'i', 'f', 'd', 's'
        std::string text;
    };
    explicit UserDefault(std::string path);
    void load();
    const Entry* find(const char* key) const;

    std::string _path;
    std::map<std::string, Entry> _values;
};

}  // namespace engine
