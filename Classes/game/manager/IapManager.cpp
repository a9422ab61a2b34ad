#include "game/manager/IapManager.h"

#include "config/StoreTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "game/chapter/ChapterModel.h"
#include "game/manager/ScheduleManager.h"

#include <limits>

namespace {

constexpr int kUnlimited = std::numeric_limits<int>::max();

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

bool onSale(const PackageTemplate& row) {
    if (row.isStagePackage()) {
        return morvaxen::Singleton<ChapterModel>::getInstance()->isPass(std::to_string(row.StartTime));
    }
    const ScheduleManager* clock = morvaxen::Singleton<GameData>::getInstance()->getSystemData().getScheduleManager();
    if (!clock || !clock->isClockStarted()) return false;
    const long long start = IapManager::dateHourToSeconds(row.StartTime);
    if (start < 0) return false;
    const long long now = clock->getCurTime();
    if (now < start) return false;
    return row.OpenTime <= 0 || now < start + static_cast<long long>(row.OpenTime) * 3600;
}

}  // namespace

IapManager* IapManager::getInstance() { return morvaxen::Singleton<IapManager>::getInstance().get(); }

long long IapManager::dateHourToSeconds(long long value) {
    const long long hour = value % 100;
    const long long day = value / 100 % 100;
    const long long month = value / 10000 % 100;
    const long long year = value / 1000000;
    if (value < 0 || year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23) return -1;
    return daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * 86400 + hour * 3600;
}

int IapManager::getLeftTimes(const std::string& packageId) const {
    const PackageTemplate* row = ConfigDataTemplateXml<PackageTemplate>::find(packageId);
    if (!row) return 0;
    if (row->LimitType == 0) return kUnlimited;
    const auto it = _bought.find(packageId);
    const int bought = it == _bought.end() ? 0 : it->second;
    return row->LimitTimes > bought ? row->LimitTimes - bought : 0;
}

std::vector<std::string> IapManager::getCanBuyPackage() const {
    std::vector<std::string> ids;
    for (const auto& entry : ConfigDataTemplateXml<PackageTemplate>::all()) {
        if (getLeftTimes(entry.first) >= 1 && onSale(*entry.second)) ids.push_back(entry.first);
    }
    return ids;
}

void IapManager::checkPackageActivite(int stage) {
    for (const auto& entry : ConfigDataTemplateXml<PackageTemplate>::all()) {
        const PackageTemplate& row = *entry.second;
        if (!row.isStagePackage() || row.StartTime != stage) continue;
        _newOpenPackage = entry.first;
        if (_offerStart.count(entry.first)) continue;
        const ScheduleManager* clock = morvaxen::Singleton<GameData>::getInstance()->getSystemData().getScheduleManager();
        _offerStart[entry.first] = clock && clock->isClockStarted() ? clock->getCurTime() : 0;
    }
}

long long IapManager::getOfferStart(const std::string& packageId) const {
    const auto it = _offerStart.find(packageId);
    return it == _offerStart.end() ? -1 : it->second;
}

void IapManager::setBoughtTimes(const std::string& packageId, int times) { _bought[packageId] = times < 0 ? 0 : times; }

void IapManager::clear() {
    _bought.clear();
    _newOpenPackage.clear();
    _offerStart.clear();
}
