/*
 * Reads the live settings file into a LiveSettings object and keeps one shared copy. current()
 * loads it on first use, through parse(), which starts from the defaults and replaces a member
 * only when its value passes that member's own test. One bad member therefore costs just itself,
 * while text that is not a JSON object leaves every default. setTrackingUrl changes the shared
 * copy in memory and not the file.
 */
#include "game/manager/LiveSettings.h"

#include "framework/utils/GameLog.h"
#include "framework/utils/ResetRegistry.h"
#include "network/NetworkSettings.h"

#include "engine/data/JsonTree.h"
#include "engine/platform/FileUtils.h"

#include <memory>

namespace {

bool isLowerHex(const std::string& text, size_t length) {
    if (text.size() != length) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

bool isPrintable(const std::string& text, size_t length) {
    if (text.size() != length) return false;
    for (char c : text) {
        // Refuses the space and control characters below 0x21. Bytes above 0x7e fail whether char
        // is signed or not, as they are then either negative or too large.
        if (c < 0x21 || c > 0x7e) return false;
    }
    return true;
}

void badForm(const char* member) {
    game_log::warn("LiveSettings::parse", std::string("the member \"") + member + "\" is not of its form: default kept");
}

// An absent member is left silently, while a wrong type or form is warned about; in both cases out
// keeps the value it came with.
void readText(const engine::JsonNode& root, const char* member, std::string& out, bool (*ok)(const std::string&)) {
    const engine::JsonNode node = root.item(member);
    if (!node) return;
    if (!node.isString() || !ok(node.asString())) return badForm(member);
    out = node.asString();
}

void readSeconds(const engine::JsonNode& root, const char* member, int& out) {
    const engine::JsonNode node = root.item(member);
    if (!node) return;
    const double value = node.isNumber() ? node.asDouble() : -1;
    // Accepts whole numbers from 1 to 86400: 300 passes, 1.5 fails because it differs from 1, and
    // a non-number arrives as -1. The range is tested first, so the cast always fits an int.
    if (value < 1 || value > 86400 || value != static_cast<int>(value)) return badForm(member);
    out = static_cast<int>(value);
}

std::unique_ptr<LiveSettings>& kept() {
    static std::unique_ptr<LiveSettings> settings;
    // The static makes the reset registration happen once. After a reset the pointer is empty and
    // the next current() reads the file again, so references obtained earlier must not be kept
    // across it.
    static const bool joined = [] {
        ResetRegistry::join(&settings, "LiveSettings", [] { settings.reset(); });
        return true;
    }();
    (void)joined;
    return settings;
}

}  // namespace

LiveSettings LiveSettings::parse(const std::string& text) {
    LiveSettings settings;
    const auto tree = engine::JsonTree::parse(text, kFile);
    if (!tree || !tree->root().isObject()) {
        game_log::warn("LiveSettings::parse", "the live settings do not parse: defaults kept");
        return settings;
    }
    const engine::JsonNode root = tree->root();
    readText(root, "trackingUrl", settings.trackingUrl,
             [](const std::string& v) { return v.empty() || NetworkSettings::isHttpAddress(v); });
    // One trailing slash is removed here and in setTrackingUrl, so both ways of setting the
    // address give the same form.
    if (!settings.trackingUrl.empty() && settings.trackingUrl.back() == '/') settings.trackingUrl.pop_back();
    readText(root, "trackingSignKey", settings.trackingSignKey, [](const std::string& v) { return isLowerHex(v, 16); });
    readText(root, "mailCacheKey", settings.mailCacheKey, [](const std::string& v) { return isPrintable(v, 16); });
    readText(root, "mailCacheIv", settings.mailCacheIv, [](const std::string& v) { return isPrintable(v, 16); });
    readSeconds(root, "energyRefillSeconds", settings.energyRefillSeconds);
    readSeconds(root, "mailPollSeconds", settings.mailPollSeconds);
    readSeconds(root, "adBusySeconds", settings.adBusySeconds);
    readText(root, "storeVariant", settings.storeVariant,
             [](const std::string& v) { return v == "google" || v == "amazon"; });
    return settings;
}

const LiveSettings& LiveSettings::current() {
    std::unique_ptr<LiveSettings>& settings = kept();
    if (!settings) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        // A missing file quietly gives the defaults; only a file that exists can cause warnings.
        settings = std::make_unique<LiveSettings>(files->isFileExist(kFile) ? parse(files->getStringFromFile(kFile))
                                                                            : LiveSettings());
    }
    return *settings;
}

bool LiveSettings::setTrackingUrl(const std::string& url) {
    std::string candidate = url;
    if (!candidate.empty() && candidate.back() == '/') candidate.pop_back();
    // An empty address is accepted and clears the setting; a refused one leaves the previous
    // address in place.
    if (!candidate.empty() && !NetworkSettings::isHttpAddress(candidate)) {
        game_log::error("LiveSettings::setTrackingUrl", "refused a tracking address that is not an http(s) address");
        return false;
    }
    // Makes sure the shared copy exists, since kept() may still hold a null pointer before the
    // first load.
    current();
    kept()->trackingUrl = candidate;
    return true;
}
