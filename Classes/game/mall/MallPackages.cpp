/*
 * Tells whether one package row can still be bought and starts the purchase when it can. The time
 * functions build on one another: startOf() gives the start, secondsLeft() adds the opening hours,
 * and hasEnded() and timeText() read the result. The counter functions take their number from the
 * purchase manager through purchasesLeft(). buy() checks both sides before it looks at the balance
 * or the store, and no state is kept here between calls.
 */
#include "game/mall/MallPackages.h"

#include "config/StoreTables.h"
#include "config/TextTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/utils/GameLog.h"
#include "game/common/CommonCreateTipPop.h"
#include "game/competition/CompetitionModel.h"
#include "game/manager/IapManager.h"
#include "game/manager/ScheduleManager.h"

#include <algorithm>

namespace mall_package {

const PackageTemplate* row(const std::string& key) {
    PackageTemplate::InitData();
    const PackageTemplate* found = ConfigDataTemplateXml<PackageTemplate>::find(key);
    if (!found) game_log::warn("mall_package", "no PackageTemplate row " + key);
    return found;
}

long long startOf(const PackageTemplate& row) {
    if (!row.isStagePackage()) {
        // StartTime packs year, month, day and hour into decimal digits: 2023051708 splits into
        // 2023, 5, 17 and 8.
        const int date = row.StartTime;
        return CompetitionModel::dateToTime(date / 1000000, date / 10000 % 100, date / 100 % 100, date % 100, 0, 0);
    }
    return IapManager::getInstance()->getPackageActiviteTime(row.Key);
}

long long secondsLeft(const PackageTemplate& row, long long now) {
    const long long start = startOf(row);
    // A negative start counts as not started, so no time is left. Otherwise a start of 1000 with
    // OpenTime 2 gives 8200 - now, cut off at 0.
    if (start < 0) return 0;
    return std::max(0LL, start + static_cast<long long>(row.OpenTime) * 3600 - now);
}

// OpenTime 0 has no end and must be tested apart, since secondsLeft() would take it as a span of
// zero hours.
bool hasEnded(const PackageTemplate& row, long long now) { return row.OpenTime != 0 && secondsLeft(row, now) < 1; }

long long now() {
    const ScheduleManager* clock = morvaxen::Singleton<GameData>::getInstance()->getSystemData().getScheduleManager();
    return clock ? clock->getCurTime() : 0;
}

std::string timeText(const PackageTemplate& row, long long now) {
    const long long left = secondsLeft(row, now);
    if (left < 1) return FontsTemplate::format("fid_pack_ended", {});
    return FontsTemplate::format("fid_comp_time", {CompetitionModel::getTimeString(left)});
}

int purchasesLeft(const PackageTemplate& row) {
    return std::max(0, IapManager::getInstance()->getPackageTimes(row.Key));
}

std::string leftText(const PackageTemplate& row) {
    // The count is capped at the limit: 5 left with LimitTimes 3 reads "3/3".
    return std::to_string(std::min(purchasesLeft(row), std::max(0, row.LimitTimes))) + "/" +
           std::to_string(std::max(0, row.LimitTimes));
}

// With LimitType 0 the counter is ignored, so even a count of 0 does not block the sale.
bool soldOut(const PackageTemplate& row) { return row.LimitType != 0 && purchasesLeft(row) < 1; }

std::string currencyOf(const PackageTemplate& row) { return row.isRealMoney() ? std::string() : row.currencyId(); }

bool buy(const PackageTemplate& row) {
    if (soldOut(row) || hasEnded(row, now())) {
        game_log::debug("mall_package", "package " + row.Key + " is not on offer");
        return false;
    }
    IapManager* iap = IapManager::getInstance();
    const int id = std::atoi(row.Key.c_str());
    if (row.isRealMoney()) {
        iap->setCurrentPurchaseId(id);
        return iap->purchaseIap(row.IapId1);
    }
    const std::string currency = currencyOf(row);
    if (morvaxen::Singleton<GameData>::getInstance()->getGoodsNumById(currency) < row.Price) {
        CommonCreateTipPop::showNotEnoughResorece(currency, nullptr);
        return false;
    }
    iap->internalPackagePurchaseRequest(id);
    return true;
}

}  // namespace mall_package
