/*
 * Gathers the calls that scenes make for ads, store data, rating and the common sounds, and fills
 * in the fixed arguments before ZQUtils or the engine gets them. Product lookups read the property
 * list afresh on each call, so a caller with several questions can read the array once and pass it
 * in. Scene names and numbers convert both ways through one small table, with a rule for numbers
 * outside it. The store link is looked up in CommonTemplate's table.
 */
#include "Common.h"

#include "CommonTemplate.h"

#include "engine/data/PropertyList.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <set>

KXAudioControllerT<SoundTemplate> Common::sound;

namespace {

constexpr char kBannerType = 53;
constexpr const char* kProductFile = "productInfo.plist";

const std::map<int, std::string>& gameNames() {
    static const std::map<int, std::string> s_gameNamesMap = {
        {1, "P001Welcome"}, {2, "P002SelectPet"}, {3, "P003Box2d"}};
    return s_gameNamesMap;
}

// The package's own product file.
engine::ValueVector packageProducts() { return engine::PropertyList::readArray(std::string("store/") + kProductFile); }

std::string storeUrl() { return CommonTemplate::valueOf("Google:THIS_APP_STORE_URL"); }

}  // namespace

void Common::showAds(bool top) {
    ZQUtils::showAds("", kBannerType, -2, top ? -1 : -2, 0, 0, ZQAlignmentDefault, engine::Vec2(0, 0));
}

// -1 is the position that showAds(bool) passes for the top, so any other last position, such as
// -2, brings the banner back at the bottom.
void Common::showAds() { showAds(ZQUtils::getAdsLastPosY() == -1); }

engine::Size Common::getAdsSize() { return ZQUtils::getAdsSize(kBannerType); }

void Common::showChartBoost(ZQChartboostLocation location, bool force, bool force2) {
    ZQUtils::showChartboost(1, force, force2, location);
}

void Common::showChartBoostOnPlayButton(bool unused) { ZQUtils::showChartboostOnPlayButton(unused, true, true, 1); }

std::string Common::getUniqueDeviceIdentifier() {
    const std::string id = ZQUtils::callaction_retstr(105, "");
    return id.empty() ? ZQUtils::callaction_retstr(112, "") : id;
}

void Common::showHuaweiSignInButton() { ZQUtils::callaction_void(115, ""); }

void Common::hideHuaweiSignInButton() { ZQUtils::callaction_void(116, ""); }

engine::ValueVector Common::getProductInfoArray() {
    const std::string cached = ZQUtils::getCachesFolderPath("store") + kProductFile;
    // Only existence is tested and the two lists are not merged: a cached file replaces the
    // package's list whole, even when it reads as empty.
    if (engine::FileUtils::getInstance()->isFileExist(cached)) return engine::PropertyList::readArray(cached);
    return packageProducts();
}

std::string Common::getProductInfoStringByIapId(const std::string& key, const std::string& iapId) {
    return getProductInfoStringByIapId(key, iapId, getProductInfoArray());
}

std::string Common::getProductInfoStringByIapId(const std::string& key, const std::string& iapId,
                                                const engine::ValueVector& products) {
    for (const engine::Value& product : products) {
        if (product.getType() != engine::Value::Type::MAP) continue;
        const engine::ValueMap& entry = product.asValueMap();
        const auto id = entry.find("productID");
        if (id == entry.end() || id->second.asString() != iapId) continue;
        // The first entry with the id ends the search, so a missing key gives "" even if a later
        // entry repeats the id and has the key.
        const auto value = entry.find(key);
        return value == entry.end() ? std::string() : value->second.asString();
    }
    return std::string();
}

std::string Common::getLocalIapIdList() {
    std::set<std::string> ids;
    // Reads the package file directly, so an id that stands only in the cached copy does not
    // appear in the list.
    for (const engine::Value& product : packageProducts()) {
        if (product.getType() != engine::Value::Type::MAP) continue;
        const engine::ValueMap& entry = product.asValueMap();
        const auto id = entry.find("productID");
        if (id != entry.end()) ids.insert(id->second.asString());
    }
    std::string list;
    for (const std::string& id : ids) list += (list.empty() ? "" : "||") + id;
    return list;
}

std::string Common::getGameName(int number) {
    const auto it = gameNames().find(number);
    return it != gameNames().end() ? it->second : ZQUtils::stringAddInt("P", number, 3);
}

int Common::getGameNumber(const std::string& name) {
    for (const auto& [number, gameName] : gameNames()) {
        if (gameName == name) return number;
    }
    if (name.empty()) return 0;
    // Skips the first character and reads in base 10, so "P014" becomes "014" and then 14, not
    // octal 12; a name without digits there gives 0.
    const long number = std::strtol(name.c_str() + 1, nullptr, 10);
    // Where long is wider than int, the clamp holds a very long run of digits at INT_MAX instead
    // of letting the cast turn it into an unrelated number.
    return static_cast<int>(std::clamp<long>(number, INT_MIN, INT_MAX));
}

void Common::showFirstTimeRate() {
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    if (settings->getBoolForKey("first_rate_show", false)) return;
    ZQUtils::firstTimeRating(nullptr, "", storeUrl().c_str());
    // Set whatever the player does with the prompt, since no result is read.
    settings->setBoolForKey("first_rate_show", true);
    settings->flush();
}

void Common::directJumpRate() { ZQUtils::openURL(storeUrl().c_str()); }

void Common::loadCommonEffect() {
    for (const SoundTemplate* row : ConfigDataTemplateXml<SoundTemplate>::Lis("Common")) sound.preloadOne(row->Key);
}
