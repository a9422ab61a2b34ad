/*
 * Holds typed settings as text in a sorted map and converts between that text and the requested
 * type on each access. The first getInstance() loads the file; after that getters and setters work
 * on the map alone until flush() writes the whole of it back. Loading takes either the complete
 * file or nothing: one malformed line makes it set the file aside and start empty. escape and
 * unescape must stay exact inverses, since the file separates its fields by tabs and its entries
 * by newlines.
 */
#include "engine/platform/UserDefault.h"

#include "engine/base/Macros.h"
#include "engine/base/Numeric.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Log.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace engine {

namespace {
std::unique_ptr<UserDefault>& slot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}

// One line per key: <type>\t<escaped key>\t<escaped value>. Escapes: \\ \t \n \r.
std::string escape(const std::string& in) {
    // The backslash is escaped too, so that a real tab (written as \t) and a backslash followed by
    // the letter t (written as \\t) read back as different texts.
    std::string out;
    out.reserve(in.size());
    for (char c : in) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

bool unescape(const std::string& in, std::string* out) {
    out->clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] != '\\') { *out += in[i]; continue; }
        // A backslash at the very end has nothing to escape, which counts as damage, as does an
        // unknown escape below. On false, out may hold a partial text.
        if (++i >= in.size()) return false;
        switch (in[i]) {
            case '\\': *out += '\\'; break;
            case 't': *out += '\t'; break;
            case 'n': *out += '\n'; break;
            case 'r': *out += '\r'; break;
            default: return false;
        }
    }
    return true;
}

// The first line must equal this exactly, or load() treats the whole file as damaged.
const char* kHeader = "#salon-settings 1";

std::string formatDouble(double v) {
    char buffer[64];
    // 17 significant digits are enough for any double to read back as the same value; 0.1 is
    // stored as 0.10000000000000001.
    std::snprintf(buffer, sizeof(buffer), "%.17g", v);
    return buffer;
}
}  // namespace

UserDefault* UserDefault::getInstance() {
    ENGINE_ASSERT_MAIN_THREAD();
    auto& instance = slot();
    if (!instance) {
        instance.reset(new UserDefault(FileUtils::getInstance()->getWritablePath() + "UserDefault.txt"));
        instance->load();
    }
    return instance.get();
}

// Changes made since the last flush() are lost, and pointers from earlier getInstance() calls are
// no longer valid.
void UserDefault::destroyInstance() { slot().reset(); }

UserDefault::UserDefault(std::string path) : _path(std::move(path)) {}

void UserDefault::load() {
    _values.clear();
    std::string text = FileUtils::getInstance()->getStringFromFile(_path);
    // An empty text means no settings yet and is not reported as damage.
    if (text.empty()) return;
    std::istringstream in(text);
    std::string line;
    // Doubles as the verdict on the file: it stays false when the first line is not the header,
    // and a malformed line sets it back to false.
    bool headerSeen = false;
    // Entries are gathered here and moved into _values only at the end, so a file that fails
    // halfway leaves no partial settings behind.
    std::map<std::string, Entry> parsed;
    while (std::getline(in, line)) {
        if (!headerSeen) {
            if (line != kHeader) break;
            headerSeen = true;
            continue;
        }
        if (line.empty()) continue;
        size_t t1 = line.find('\t');
        size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
        std::string key, value;
        // The first tab must be at index 1, which makes the type exactly one character. For i,
        // tab, coins, tab, 12 the tabs are at 1 and 7, so the key is the 5 characters from index 2
        // and the value starts at index 8.
        if (t1 != 1 || t2 == std::string::npos || std::string("bifds").find(line[0]) == std::string::npos ||
            !unescape(line.substr(t1 + 1, t2 - t1 - 1), &key) || !unescape(line.substr(t2 + 1), &value)) {
            headerSeen = false;
            break;
        }
        parsed[key] = Entry{line[0], value};
    }
    if (!headerSeen) {
        // Kept aside, so the next flush does not destroy what may still be recovered.
        std::string aside = _path + ".damaged";
        bool kept = FileUtils::getInstance()->renameFile(_path, aside);
        log::warn("settings file %s is damaged; starting with empty settings%s%s", _path.c_str(),
                  kept ? ", the damaged file is kept as " : "", kept ? aside.c_str() : "");
        return;
    }
    _values = std::move(parsed);
}

const UserDefault::Entry* UserDefault::find(const char* key) const {
    // A null key counts as absent, so getters return their default for it.
    if (!key) return nullptr;
    auto it = _values.find(key);
    return it == _values.end() ? nullptr : &it->second;
}

bool UserDefault::getBoolForKey(const char* key, bool defaultValue) const {
    const Entry* e = find(key);
    if (!e) return defaultValue;
    // Text counts as true only when it is exactly "true" or "1"; a stored string "yes" reads as
    // false. Numbers are true when not zero, so 0.5 is true.
    if (e->type == 'b' || e->type == 's') return e->text == "true" || e->text == "1";
    return std::strtod(e->text.c_str(), nullptr) != 0.0;
}

int UserDefault::getIntegerForKey(const char* key, int defaultValue) const {
    const Entry* e = find(key);
    if (!e) return defaultValue;
    // Needed because strtod would read the text "true" as 0. The default is for absent keys only:
    // a stored string "abc" gives 0, and "12abc" gives 12.
    if (e->type == 'b') return e->text == "true" ? 1 : 0;
    // Doubles hold every int exactly; other numbers are truncated and saturated.
    return saturatingToInt(std::strtod(e->text.c_str(), nullptr));
}

float UserDefault::getFloatForKey(const char* key, float defaultValue) const {
    return static_cast<float>(getDoubleForKey(key, defaultValue));
}

double UserDefault::getDoubleForKey(const char* key, double defaultValue) const {
    const Entry* e = find(key);
    if (!e) return defaultValue;
    if (e->type == 'b') return e->text == "true" ? 1.0 : 0.0;
    return std::strtod(e->text.c_str(), nullptr);
}

std::string UserDefault::getStringForKey(const char* key, const std::string& defaultValue) const {
    const Entry* e = find(key);
    // Returns the stored text whatever the type, so a bool reads as "true" or "false" and the
    // float 0.1f as "0.10000000149011612".
    return e ? e->text : defaultValue;
}

// Each setter replaces the type along with the text, so the last setter used on a key decides how
// it is read. A null key is ignored.
void UserDefault::setBoolForKey(const char* key, bool value) { if (key) _values[key] = Entry{'b', value ? "true" : "false"}; }
void UserDefault::setIntegerForKey(const char* key, int value) { if (key) _values[key] = Entry{'i', std::to_string(value)}; }
void UserDefault::setFloatForKey(const char* key, float value) { if (key) _values[key] = Entry{'f', formatDouble(value)}; }
void UserDefault::setDoubleForKey(const char* key, double value) { if (key) _values[key] = Entry{'d', formatDouble(value)}; }
void UserDefault::setStringForKey(const char* key, const std::string& value) { if (key) _values[key] = Entry{'s', value}; }

bool UserDefault::hasKey(const char* key) const { return find(key) != nullptr; }
void UserDefault::deleteValueForKey(const char* key) { if (key) _values.erase(key); }

bool UserDefault::flush() {
    std::string out = std::string(kHeader) + "\n";
    // The map is ordered by key, so equal settings always produce the same file text.
    for (const auto& kv : _values) {
        out += kv.second.type;
        out += '\t';
        out += escape(kv.first);
        out += '\t';
        out += escape(kv.second.text);
        out += '\n';
    }
    // The values stay in memory whatever the result, so a failed flush() can be tried again.
    return FileUtils::getInstance()->writeStringToFile(out, _path);
}

}  // namespace engine
