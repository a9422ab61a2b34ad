/*
 * Turns a JSON text into checked settings and keeps one set for the whole program. Parsing starts
 * from the defaults and overwrites a member only when its new value passes its check, so one bad
 * member does not spoil the others. The kept set lives in a single slot that is filled on first
 * use, changed in place by an address override and emptied by the reset registry.
 */
#include "network/NetworkSettings.h"

#include "framework/utils/GameLog.h"
#include "framework/utils/ResetRegistry.h"

#include "engine/data/JsonTree.h"
#include "engine/platform/FileUtils.h"

#include <cctype>
#include <memory>

namespace {

constexpr const char* kWhere = "NetworkSettings";

// Like the three checks below, it demands an exact length in bytes. The loop uses unsigned char
// because the <cctype> functions are undefined for negative values other than EOF.
bool lowerAlnum(const std::string& text, size_t length) {
    if (text.size() != length) return false;
    for (unsigned char c : text) {
        if (!(std::islower(c) || std::isdigit(c))) return false;
    }
    return true;
}

bool digits(const std::string& text, size_t length) {
    if (text.size() != length) return false;
    for (unsigned char c : text) {
        if (!std::isdigit(c)) return false;
    }
    return true;
}

bool letters(const std::string& text, size_t length) {
    if (text.size() != length) return false;
    for (unsigned char c : text) {
        if (!std::isalpha(c)) return false;
    }
    return true;
}

bool printable(const std::string& text, size_t length) {
    if (text.size() != length) return false;
    for (unsigned char c : text) {
        // Leaves 0x21 to 0x7E, so a space is refused too.
        if (c <= 0x20 || c >= 0x7F) return false;
    }
    return true;
}

// Drops one slash only, so a text ending in "//" keeps one. The empty test is needed because
// back() on an empty string is undefined.
std::string trimmedUrl(std::string url) {
    if (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

// Reads one text member held to its form; a wrong form is logged by name only.
void readText(const engine::JsonNode& root, const char* name, std::string& into,
              bool (*valid)(const std::string&)) {
    engine::JsonNode node = root.item(name);
    // An absent member is not an error: into keeps its default and nothing is logged.
    if (!node.isPresent()) return;
    std::string value = node.isString() ? node.asString() : std::string();
    if (node.isString() && valid(value)) {
        into = value;
    } else {
        game_log::error(kWhere, std::string("setting \"") + name + "\" is not of its form; default used");
    }
}

void readByte(const engine::JsonNode& root, const char* name, unsigned char& into) {
    engine::JsonNode node = root.item(name);
    if (!node.isPresent()) return;
    double value = node.asDouble(-1.0);
    // The range is tested before the cast, since converting a double that does not fit an int is
    // undefined. The last comparison refuses fractions: 90.5 becomes 90 and differs, while 90
    // passes.
    if (node.isNumber() && value >= 0.0 && value <= 255.0 && value == static_cast<int>(value)) {
        into = static_cast<unsigned char>(value);
    } else {
        game_log::error(kWhere, std::string("setting \"") + name + "\" is not a byte; default used");
    }
}

// loaded tells "not read yet" apart from "read, and the defaults remained".
struct Current {
    bool loaded = false;
    NetworkSettings settings;
};

Current& currentSlot() {
    // Made once and never deleted, so the pointer captured by the reset action stays valid. A
    // reset assigns a fresh Current to the same object: references from current() still point to
    // it but then see the defaults, until the next current() call reads the file again.
    static Current* slot = [] {
        auto* made = new Current();
        ResetRegistry::join(made, "NetworkSettings", [made] { *made = Current(); });
        return made;
    }();
    return *slot;
}

}  // namespace

// The scheme must be lower case. Of the host only the first character is judged, which refuses an
// address with nothing before its port or path.
bool NetworkSettings::isHttpAddress(const std::string& url) {
    size_t hostStart = 0;
    if (url.compare(0, 7, "http://") == 0) {
        hostStart = 7;
    } else if (url.compare(0, 8, "https://") == 0) {
        hostStart = 8;
    } else {
        return false;
    }
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) return false;
    }
    // Catches a text that is only the scheme prefix, and guards the index below.
    if (hostStart >= url.size()) return false;
    char first = url[hostStart];
    return first != '/' && first != ':' && first != '?' && first != '#' && first != '@';
}

NetworkSettings NetworkSettings::parse(const std::string& text) {
    NetworkSettings settings;
    std::unique_ptr<engine::JsonTree> tree = engine::JsonTree::parse(text, kFile);
    // The null test comes first because a text that fails to parse may give no tree.
    if (!tree || !tree->root().isObject()) {
        game_log::error(kWhere, "the network settings are not a JSON object; defaults used");
        return settings;
    }
    engine::JsonNode root = tree->root();
    readText(root, "aesKey", settings.aesKey, [](const std::string& v) { return lowerAlnum(v, 16); });
    readText(root, "aesIv", settings.aesIv, [](const std::string& v) { return lowerAlnum(v, 16); });
    readText(root, "tripleDesKey", settings.tripleDesKey, [](const std::string& v) { return lowerAlnum(v, 24); });
    readText(root, "tripleDesIv", settings.tripleDesIv, [](const std::string& v) { return digits(v, 8); });
    readByte(root, "evenMask", settings.evenMask);
    readByte(root, "oddMask", settings.oddMask);
    readText(root, "applicationId", settings.applicationId, [](const std::string& v) { return printable(v, 10); });
    readText(root, "appUserPassword", settings.appUserPassword, [](const std::string& v) { return letters(v, 8); });
    readText(root, "liveBaseUrl", settings.liveBaseUrl,
             [](const std::string& v) { return isHttpAddress(trimmedUrl(v)); });
    readText(root, "accountBaseUrl", settings.accountBaseUrl,
             [](const std::string& v) { return isHttpAddress(trimmedUrl(v)); });
    // readText checked the trimmed form but stored the text as written, so the slash is removed
    // here.
    settings.liveBaseUrl = trimmedUrl(settings.liveBaseUrl);
    settings.accountBaseUrl = trimmedUrl(settings.accountBaseUrl);
    return settings;
}

const NetworkSettings& NetworkSettings::current() {
    Current& slot = currentSlot();
    if (!slot.loaded) {
        // Set before the file is looked for, so a missing or malformed file is not tried again on
        // each call; the defaults stay until a reset.
        slot.loaded = true;
        engine::FileUtils* files = engine::FileUtils::getInstance();
        if (files->isFileExist(kFile)) slot.settings = parse(files->getStringFromFile(kFile));
    }
    return slot.settings;
}

bool NetworkSettings::overrideBases(const std::string& url) {
    std::string base = trimmedUrl(url);
    if (!isHttpAddress(base)) {
        game_log::error(kWhere, "refused a server address that is not an absolute http(s) address");
        return false;
    }
    // Forces the first load. Without it a later current() would read the file and overwrite the
    // new bases.
    current();
    Current& slot = currentSlot();
    slot.settings.liveBaseUrl = base;
    slot.settings.accountBaseUrl = base;
    return true;
}
