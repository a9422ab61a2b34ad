/*
 * Keeps the per-player state of gift packages and the store's price texts, and translates between
 * numeric ids and store keys. At login initPackageStates empties the old state, then fills
 * purchase counts from the save and activations from the device settings; checkPackageActivite
 * later adds activations and writes them back. getCanBuyPackage joins those maps with the package
 * table, the server clock and the passed stages each time it is asked, so no list of offers is
 * kept that could go stale. Prices arrive separately, as the answer to requestPrices, and stay in
 * _prices, which clear() does not touch.
 */
#include "game/manager/IapManager.h"

#include "Common.h"
#include "config/StoreTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "game/chapter/ChapterModel.h"
#include "game/manager/ScheduleManager.h"
#include "utils/StringUtils4Me.h"

#include "engine/data/JsonTree.h"
#include "engine/platform/UserDefault.h"

#include <cstdlib>
#include <limits>

namespace {

// Stands in for "no limit" so that callers can keep comparing purchases left with plain integer
// tests such as "< 1".
constexpr int kUnlimited = std::numeric_limits<int>::max();

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at the very end. 1970-01-01 becomes year 1969, era 4, yoe 369, doy 306 and doe
    // 135080; 4 * 146097 + 135080 - 719468 gives 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The result may be null, and the clock may exist without having started; callers here test both
// before reading the time.
const ScheduleManager* serverClock() {
    return morvaxen::Singleton<GameData>::getInstance()->getSystemData().getScheduleManager();
}

}  // namespace

IapManager* IapManager::getInstance() { return morvaxen::Singleton<IapManager>::getInstance().get(); }

// Splits a decimal yyyymmddhh from the right: 2024030112 gives hour 12, day 1, month 3, year 2024,
// which is day 19783 and so second 1709294400. No time zone is applied. A field out of range gives
// -1, which getCanBuyPackage uses to leave out a dated package with an unusable StartTime.
long long IapManager::dateHourToSeconds(long long value) {
    const long long hour = value % 100;
    const long long day = value / 100 % 100;
    const long long month = value / 10000 % 100;
    const long long year = value / 1000000;
    if (value < 0 || year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23) return -1;
    return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 + hour * 3600;
}

// --- Packages ---------------------------------------------------------------------------------

int IapManager::getLeftTimes(const std::string& packageId) const {
    const PackageTemplate* row = ConfigDataTemplateXml<PackageTemplate>::find(packageId);
    if (!row) return 0;
    if (row->LimitType == 0) return kUnlimited;
    const auto it = _bought.find(packageId);
    const int bought = it == _bought.end() ? 0 : it->second;
    // Never goes below zero: a limit of 3 with 1 bought leaves 2, and with 5 bought leaves 0.
    return row->LimitTimes > bought ? row->LimitTimes - bought : 0;
}

int IapManager::getPackageTimes(const std::string& packageId) const {
    return ConfigDataTemplateXml<PackageTemplate>::find(packageId) ? getLeftTimes(packageId) : -1;
}

std::vector<std::string> IapManager::getCanBuyPackage() const {
    std::vector<std::string> ids;
    const ScheduleManager* clock = serverClock();
    const bool started = clock && clock->isClockStarted();
    const long long now = started ? clock->getCurTime() : 0;
    const ChapterModel& chapters = *morvaxen::Singleton<ChapterModel>::getInstance();
    const auto passed = [&chapters](const std::string& stage) { return chapters.isPass(stage); };
    for (const auto& entry : ConfigDataTemplateXml<PackageTemplate>::all()) {
        const PackageTemplate& row = *entry.second;
        if (getLeftTimes(entry.first) < 1) continue;
        // StartTime is a stage number for stage packages and a yyyymmddhh date for the others, so
        // only dated ones need a started clock and a date that converts. Stage packages go on to
        // isOnSale even while now is still 0.
        if (!row.isStagePackage() && (!started || dateHourToSeconds(row.StartTime) < 0)) continue;
        if (row.isOnSale(now, passed, getOfferStart(entry.first))) ids.push_back(entry.first);
    }
    return ids;
}

void IapManager::checkPackageActivite(int stage) {
    for (const auto& entry : ConfigDataTemplateXml<PackageTemplate>::all()) {
        const PackageTemplate& row = *entry.second;
        if (!row.isStagePackage() || row.StartTime != stage) continue;
        // Set before the activation test, so passing the stage again still marks the package as
        // newly opened although its activation stays untouched.
        _newOpenPackage = entry.first;
        // The first activation is kept; overwriting it would restart the offer's time window with
        // each replay of the stage.
        if (_offerStart.count(entry.first)) continue;
        const ScheduleManager* clock = serverClock();
        _offerStart[entry.first] = clock && clock->isClockStarted() ? clock->getCurTime() : 0;
        storeActivations();
    }
}

// Rewrites the player's whole activation map as one string, for example
// "100005:1709294400;100007:0". Without a signed-in user code there is no key to store under, so
// nothing is written.
void IapManager::storeActivations() const {
    if (_userCode <= 0) return;
    std::string text;
    for (const auto& [id, seconds] : _offerStart) {
        if (!text.empty()) text += ';';
        text += id + ':' + std::to_string(seconds);
    }
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    settings->setStringForKey((kActivationKey + std::to_string(_userCode)).c_str(), text);
    settings->flush();
}

void IapManager::initPackageStates(const engine::JsonNode& giftStatus, int userCode) {
    // Must come first: counts and activations left from a previous player would otherwise mix with
    // the new player's.
    clear();
    _userCode = userCode;
    for (const engine::JsonNode& entry : giftStatus) {
        const char* id = entry.name();
        const PackageTemplate* row = id ? ConfigDataTemplateXml<PackageTemplate>::find(id) : nullptr;
        if (!row || !entry.isNumber() || entry.asInt() < 0) {
            game_log::warn("IapManager::initPackageStates", std::string("a package state dropped: ") + (id ? id : ""));
            continue;
        }
        setBoughtTimes(id, entry.asInt());
    }
    if (userCode <= 0) return;
    const std::string text =
        engine::UserDefault::getInstance()->getStringForKey((kActivationKey + std::to_string(userCode)).c_str());
    for (const std::string& record : StringUtils4Me::split(text, ';')) {
        if (record.empty()) continue;
        const size_t colon = record.find(':');
        const std::string id = record.substr(0, colon);
        // A record without a colon leaves seconds empty, which becomes -1 below and is dropped by
        // the range test.
        const std::string seconds = colon == std::string::npos ? std::string() : record.substr(colon + 1);
        const PackageTemplate* row = ConfigDataTemplateXml<PackageTemplate>::find(id);
        char* end = nullptr;
        const long long value = seconds.empty() ? -1 : std::strtoll(seconds.c_str(), &end, 10);
        // Server seconds of a year up to 9999 at most; a package activated once stays so.
        if (!row || !row->isStagePackage() || !end || *end != '\0' || value < 0 || value > 253402300799LL) {
            game_log::warn("IapManager::initPackageStates", "a stored package activation dropped: " + record);
            continue;
        }
        _offerStart[id] = value;
    }
}

long long IapManager::getOfferStart(const std::string& packageId) const {
    const auto it = _offerStart.find(packageId);
    return it == _offerStart.end() ? -1 : it->second;
}

void IapManager::setBoughtTimes(const std::string& packageId, int times) { _bought[packageId] = times < 0 ? 0 : times; }

// Changes only the map in memory; a negative second removes the activation, matching the -1 that
// getOfferStart reports for none.
void IapManager::setActiviteTime(const std::string& packageId, long long serverSeconds) {
    if (serverSeconds < 0) _offerStart.erase(packageId);
    else _offerStart[packageId] = serverSeconds;
}

void IapManager::clear() {
    _bought.clear();
    _newOpenPackage.clear();
    _offerStart.clear();
}

// --- Products and prices ----------------------------------------------------------------------

std::string IapManager::productKeyOf(int id) {
    const std::string key = std::to_string(id);
    // The id alone picks the table: 100000 is still looked up as a product, 100001 as a package.
    // Packages not sold for real money have no store key and give an empty string.
    if (id > kFirstPackageId) {
        const PackageTemplate* row = ConfigDataTemplateXml<PackageTemplate>::find(key);
        return row && row->isRealMoney() ? row->IapId1 : std::string();
    }
    const IAP* row = ConfigDataTemplateXml<IAP>::find(key);
    return row ? row->IapId : std::string();
}

int IapManager::idOfProductKey(const std::string& productKey) {
    // An empty key names no product; without this test it would match the first row whose store
    // key is blank.
    if (productKey.empty()) return 0;
    for (const auto& entry : ConfigDataTemplateXml<IAP>::all()) {
        if (entry.second->IapId == productKey) return std::atoi(entry.first.c_str());
    }
    for (const auto& entry : ConfigDataTemplateXml<PackageTemplate>::all()) {
        if (entry.second->isRealMoney() && entry.second->IapId1 == productKey) return std::atoi(entry.first.c_str());
    }
    return 0;
}

void IapManager::requestPrices() { ZQUtils::callaction_void(kPriceAction, Common::getLocalIapIdList().c_str()); }

// A record such as "key,$4.99,4.99,USD" fills one price, and a fifth field adds the former price.
// Records that are too short or lack a key are skipped, and prices received earlier for keys not
// in this answer stay.
void IapManager::onPrices(const std::string& text) {
    for (const std::string& record : StringUtils4Me::split(text, "||")) {
        const std::vector<std::string> fields = StringUtils4Me::split(record, ',');
        if (fields.size() < 4 || fields[0].empty()) continue;
        Price price;
        price.text = fields[1];
        price.amount = static_cast<float>(std::atof(fields[2].c_str()));
        // Written as a negated range so that NaN, for which both comparisons are false, also
        // becomes 0.
        if (!(price.amount >= 0 && price.amount < 1e7f)) price.amount = 0;
        price.currency = fields[3];
        price.oldText = fields.size() > 4 ? fields[4] : std::string();
        _prices[fields[0]] = price;
    }
}

std::string IapManager::getIapItemStringPriceByIapKey(const std::string& productKey) const {
    const auto it = _prices.find(productKey);
    return it == _prices.end() ? std::string() : it->second.text;
}

std::string IapManager::getIapItemOldPrice(int id) const {
    // An id without a store key looks up the empty string, which onPrices never stores, so the
    // result is empty.
    const auto it = _prices.find(productKeyOf(id));
    return it == _prices.end() ? std::string() : it->second.oldText;
}
