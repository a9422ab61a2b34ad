/*
 * Loads the store's single offers and gift packages and answers what the shop needs from them: the
 * currency, the offers of each tab, a package's sale window and its contents. Offer lists are
 * filtered from the loaded rows on every call. A package's window runs through isOnSale() and
 * secondsLeft(), which both branch on whether "StartTime" holds a stage key or a date. Its
 * contents start as twelve fixed slots, which contents() then reduces to usable goods.
 */
#include "config/StoreTables.h"

#include "config/ConfigTime.h"
#include "config/GoodsTables.h"

#include <algorithm>

const ConfigTable<IAP>& IAP::table() {
    static const ConfigTable<IAP> table{"IAP", {{"IapId", &IAP::IapId},         {"Kind", &IAP::Kind},
                                                {"Icon", &IAP::Icon},           {"Model", &IAP::Model},
                                                {"ItemName", &IAP::ItemName},   {"ItemId", &IAP::ItemId},
                                                {"ItemNum", &IAP::ItemNum},     {"BonusName", &IAP::BonusName},
                                                {"BonusId", &IAP::BonusId},     {"BonusNum", &IAP::BonusNum},
                                                {"PriceType", &IAP::PriceType}, {"Price", &IAP::Price},
                                                {"Discount", &IAP::Discount},   {"LimitTimes", &IAP::LimitTimes},
                                                {"FreeTimes", &IAP::FreeTimes}, {"CDType", &IAP::CDType},
                                                {"CDNum", &IAP::CDNum},         {"Show", &IAP::Show},
                                                {"Platform", &IAP::Platform},   {"arrange", &IAP::arrange}}};
    return table;
}

void IAP::InitData() { ConfigDataTemplateXml<IAP>::load(table()); }

// An unknown "PriceType" gives no currency here, whereas PackageTemplate::currencyId() falls back
// to "1001"; the two are not interchangeable.
std::string IAP::currencyId() const {
    if (PriceType == 1) return "1001";
    if (PriceType == 2) return "1002";
    return std::string();
}

std::vector<const IAP*> IAP::gemPacks() {
    std::vector<const IAP*> list;
    for (const auto& entry : ConfigDataTemplateXml<IAP>::all()) {
        // The table keeps ownership of the record; the list only borrows the pointer, so callers
        // must not delete it.
        if (entry.second->Kind == kGemPack) list.push_back(entry.second.get());
    }
    return list;
}

std::vector<const IAP*> IAP::othersTab() {
    std::vector<const IAP*> list;
    for (const auto& entry : ConfigDataTemplateXml<IAP>::all()) {
        int kind = entry.second->Kind;
        // Gem packs and rows with an unlisted kind are left out, so a new offer kind appears in
        // neither tab until it is added to a filter.
        if (kind == kRewardedAd || kind == kEnergy || kind == kGoods) list.push_back(entry.second.get());
    }
    // The stable sort is what keeps key order among equal "arrange" values: offers A, B, C with 2,
    // 1, 2 come out as B, A, C. A plain std::sort would not guarantee A before C.
    std::stable_sort(list.begin(), list.end(), [](const IAP* a, const IAP* b) { return a->arrange < b->arrange; });
    return list;
}

const ConfigTable<PackageTemplate>& PackageTemplate::table() {
    // Each of the twelve content slots has its own id and count column. A further slot needs two
    // members, two entries here and a place in both arrays of slots().
    static const ConfigTable<PackageTemplate> table{"PackageTemplate",
                                                    {{"IapId1", &PackageTemplate::IapId1},
                                                     {"IapId2", &PackageTemplate::IapId2},
                                                     {"PackageName", &PackageTemplate::PackageName},
                                                     {"Class", &PackageTemplate::Class},
                                                     {"Icon", &PackageTemplate::Icon},
                                                     {"Type", &PackageTemplate::Type},
                                                     {"Model", &PackageTemplate::Model},
                                                     {"PriceType", &PackageTemplate::PriceType},
                                                     {"Price", &PackageTemplate::Price},
                                                     {"Original", &PackageTemplate::Original},
                                                     {"TopLeftType", &PackageTemplate::TopLeftType},
                                                     {"TopLeftText", &PackageTemplate::TopLeftText},
                                                     {"StartTime", &PackageTemplate::StartTime},
                                                     {"OpenTime", &PackageTemplate::OpenTime},
                                                     {"LimitType", &PackageTemplate::LimitType},
                                                     {"LimitTimes", &PackageTemplate::LimitTimes},
                                                     {"TaskID", &PackageTemplate::TaskID},
                                                     {"Text", &PackageTemplate::Text},
                                                     {"Banner", &PackageTemplate::Banner},
                                                     {"arrange", &PackageTemplate::arrange},
                                                     {"TaskStart", &PackageTemplate::TaskStart},
                                                     {"Show", &PackageTemplate::Show},
                                                     {"Platform", &PackageTemplate::Platform},
                                                     {"ItemId1", &PackageTemplate::ItemId1},
                                                     {"ItemNum1", &PackageTemplate::ItemNum1},
                                                     {"ItemId2", &PackageTemplate::ItemId2},
                                                     {"ItemNum2", &PackageTemplate::ItemNum2},
                                                     {"ItemId3", &PackageTemplate::ItemId3},
                                                     {"ItemNum3", &PackageTemplate::ItemNum3},
                                                     {"ItemId4", &PackageTemplate::ItemId4},
                                                     {"ItemNum4", &PackageTemplate::ItemNum4},
                                                     {"ItemId5", &PackageTemplate::ItemId5},
                                                     {"ItemNum5", &PackageTemplate::ItemNum5},
                                                     {"ItemId6", &PackageTemplate::ItemId6},
                                                     {"ItemNum6", &PackageTemplate::ItemNum6},
                                                     {"ItemId7", &PackageTemplate::ItemId7},
                                                     {"ItemNum7", &PackageTemplate::ItemNum7},
                                                     {"ItemId8", &PackageTemplate::ItemId8},
                                                     {"ItemNum8", &PackageTemplate::ItemNum8},
                                                     {"ItemId9", &PackageTemplate::ItemId9},
                                                     {"ItemNum9", &PackageTemplate::ItemNum9},
                                                     {"ItemId10", &PackageTemplate::ItemId10},
                                                     {"ItemNum10", &PackageTemplate::ItemNum10},
                                                     {"ItemId11", &PackageTemplate::ItemId11},
                                                     {"ItemNum11", &PackageTemplate::ItemNum11},
                                                     {"ItemId12", &PackageTemplate::ItemId12},
                                                     {"ItemNum12", &PackageTemplate::ItemNum12},
                                                     {"Popup", &PackageTemplate::Popup},
                                                     {"PopupIcon1", &PackageTemplate::PopupIcon1},
                                                     {"PopupIcon2", &PackageTemplate::PopupIcon2},
                                                     {"PopupIcon3", &PackageTemplate::PopupIcon3},
                                                     {"PopupUIType", &PackageTemplate::PopupUIType},
                                                     {"LuckyValue", &PackageTemplate::LuckyValue}}};
    return table;
}

void PackageTemplate::InitData() { ConfigDataTemplateXml<PackageTemplate>::load(table()); }

std::string PackageTemplate::currencyId() const {
    // Real money is tested first because the line below maps every value other than 2 to "1001",
    // which would give a real-money package an in-game currency.
    if (PriceType == kRealMoney) return std::string();
    return PriceType == 2 ? "1002" : "1001";
}

// Meaningful only for dated packages. In a stage package "StartTime" is a stage key, so callers
// check isStagePackage() first.
long long PackageTemplate::startSeconds() const { return config_time::utcSecondsOfDateHour(StartTime); }

// Decides by start and end alone: "Show", "Platform" and "LimitTimes" are not looked at. `passed`
// is called only for stage packages, and `activatedAt` matters only for a stage package with a
// time limit.
bool PackageTemplate::isOnSale(long long now, const StagePassed& passed, long long activatedAt) const {
    if (isStagePackage()) {
        if (!passed(stageKey())) return false;
    } else if (now < startSeconds()) {
        return false;
    }
    // "OpenTime" 0 means no end and must be tested first, because secondsLeft() would then give 0
    // or less for a started dated package. Otherwise at least one full second must remain: with a
    // start at 1000 and 2 hours the end is 8200, so 8199 is still on sale and 8200 is not.
    return OpenTime == 0 || secondsLeft(now, activatedAt) >= 1;
}

// The result is not clamped: it turns negative after the end, and with "OpenTime" 0 it is no real
// countdown, so a display has to handle both cases. A stage package needs its real activation
// time; passing 0 with 24 hours gives 86400 - now, which is long expired on a current clock.
long long PackageTemplate::secondsLeft(long long now, long long activatedAt) const {
    long long from = isStagePackage() ? activatedAt : startSeconds();
    // Widening before the multiplication keeps it out of int, which would overflow above 596523
    // hours.
    return from + (long long)OpenTime * 3600 - now;
}

std::vector<GoodsCount> PackageTemplate::slots() const {
    // The two arrays are paired by index, so both must list the slots in the same order and hold
    // the twelve entries the loop reads.
    const int ids[] = {ItemId1, ItemId2, ItemId3, ItemId4,  ItemId5,  ItemId6,
                       ItemId7, ItemId8, ItemId9, ItemId10, ItemId11, ItemId12};
    const int nums[] = {ItemNum1, ItemNum2, ItemNum3, ItemNum4,  ItemNum5,  ItemNum6,
                        ItemNum7, ItemNum8, ItemNum9, ItemNum10, ItemNum11, ItemNum12};
    std::vector<GoodsCount> out;
    // Id 0 becomes an empty string instead of "0", which lets callers spot an unused slot with
    // empty(). The slot is still added with its count, so index i is always slot i + 1.
    for (size_t i = 0; i < 12; ++i) out.push_back({ids[i] == 0 ? std::string() : std::to_string(ids[i]), nums[i]});
    return out;
}

// Dropped slots close up, so positions no longer match slot numbers: with only slots 1 and 3
// filled, index 1 holds slot 3. Use slots() where the position matters.
std::vector<GoodsCount> PackageTemplate::contents() const {
    std::vector<GoodsCount> out;
    for (const GoodsCount& slot : slots()) {
        // The empty test comes first, so unused slots never reach the Item lookup. Counts are not
        // checked and repeated goods are not merged: two slots with the same id stay two entries.
        if (!slot.goodsId.empty() && ConfigDataTemplateXml<Item>::find(slot.goodsId)) out.push_back(slot);
    }
    return out;
}
