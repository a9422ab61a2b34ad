// The design model's goods questions: the menu lists and their polish order, the pattern
// colours, the goods a condition accepts in the offer order, the goods limit of a theme
// chapter, the score-preview inputs and the recommendations. None of them changes the design;
// table lookups never insert rows (a missing row is skipped or gives the stated default).
#include "game/nail/NailSceneModel.h"

#include "config/ChapterTables.h"
#include "config/GoodsTables.h"
#include "config/NailDesignTables.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/MorvaxenSingleton.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/ZQUtils.h"
#include "game/chapter/ChapterModel.h"
#include "game/competition/CompetitionModel.h"
#include "utils/StringUtils4Me.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <cstdlib>

namespace morvaxen_Nail {

namespace {

// The stage whose recommendations always start with the goods kGuideStageGoods (its tutorial
// points at that sticker).
constexpr const char* kGuideStage = "10108";
constexpr const char* kGuideStageGoods = "20301001";
// A theme chapter's design holds at most this many distinct goods.
constexpr size_t kThemeGoodsLimit = 10;

GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }
ItemModel& itemModel() { return *morvaxen::Singleton<ItemModel>::getInstance(); }
CompetitionModel& competitionModel() { return *morvaxen::Singleton<CompetitionModel>::getInstance(); }

// An id in numeric order: read as the C library's atoi reads it.
int numericId(const std::string& id) { return std::atoi(id.c_str()); }

int starLevel(const std::string& id) {
    const Property* property = itemModel().getItemProp(id);
    return property ? property->starLevel : 0;
}

// The polish order: new goods first, then the higher star level (0 without a Property row),
// then the smaller numeric id; the text decides last, so the order never depends on the
// owned-goods map's own order.
void sortByPolishOrder(std::vector<std::string>::iterator first, std::vector<std::string>::iterator last) {
    struct Key {
        bool isNew;
        int stars;
        int number;
        const std::string* id;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(last - first));
    for (auto it = first; it != last; ++it) keys.push_back({gameData().isNewGoods(*it), starLevel(*it), numericId(*it), &*it});
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.isNew != b.isNew) return a.isNew;
        if (a.stars != b.stars) return a.stars > b.stars;
        if (a.number != b.number) return a.number < b.number;
        return *a.id < *b.id;
    });
    std::vector<std::string> sorted;
    sorted.reserve(keys.size());
    for (const Key& key : keys) sorted.push_back(*key.id);
    std::move(sorted.begin(), sorted.end(), first);
}

// The Item type a menu tab takes from the owned goods; 0 for none.
int typeOfTab(int tab, int group) {
    switch (tab) {
    case kMenuPolish:
        if (group == kPolishGroupPlain) return ITEM_PLAIN_POLISH;
        if (group == kPolishGroupGradient) return ITEM_GRADIENT_POLISH;
        if (group == kPolishGroupTexture) return ITEM_TEXTURE_POLISH;
        return 0;
    case kMenuSticker:
        return ITEM_STICKER;
    case kMenuJewel:
        return ITEM_JEWEL;
    case kMenuPattern:
        return ITEM_PATTERN;
    default:
        return 0;
    }
}

// Rank of an address's source words in the offer order (lower first): for unlocked goods
// "Boutique", "Design", "Chapter"; for locked goods "Chapter", "Boutique", "Design".
int sourceRank(const std::string& address, bool unlocked) {
    static const char* const kUnlocked[] = {"Boutique", "Design", "Chapter"};
    static const char* const kLocked[] = {"Chapter", "Boutique", "Design"};
    const char* const* words = unlocked ? kUnlocked : kLocked;
    for (int i = 0; i < 3; ++i) {
        if (address.find(words[i]) != std::string::npos) return i;
    }
    return 3;
}

// The three classes of goods against a stage's styles and tag.
struct Classes {
    std::vector<std::string> styleAndTag;
    std::vector<std::string> style;
    std::vector<std::string> all;
};

// Class split: an id whose first style is one of the stage's styles is a style match (a
// style-and-tag match when the stage has a tag and the goods' tags equal it); one that carries
// every stage style, though not first, goes to "all"; with no stage styles every id goes to
// "all"; any other id, and one without a Property row while the stage has styles, is dropped.
Classes classSplit(const std::vector<std::string>& ids, const StyleAndTag& wishes) {
    Classes out;
    const std::vector<std::string>& wanted = wishes.styles;
    for (const std::string& id : ids) {
        if (wanted.empty()) {
            out.all.push_back(id);
            continue;
        }
        const Property* property = itemModel().getItemProp(id);
        if (!property) continue;
        const std::vector<std::string> styles = StringUtils4Me::split(property->style, ";");
        if (!styles.empty() && std::find(wanted.begin(), wanted.end(), styles.front()) != wanted.end()) {
            if (!wishes.tag.empty() && property->tags == wishes.tag) {
                out.styleAndTag.push_back(id);
            } else {
                out.style.push_back(id);
            }
            continue;
        }
        const bool carriesAll = styles.size() >= wanted.size() &&
                                std::all_of(wanted.begin(), wanted.end(), [&](const std::string& style) {
                                    return std::find(styles.begin(), styles.end(), style) != styles.end();
                                });
        if (carriesAll) out.all.push_back(id);
    }
    return out;
}

// Random copy: moves up to k randomly chosen entries of the list into the set (the set grows
// by at most k; a duplicate does not grow it). Nothing for k <= 0.
void randomCopy(std::vector<std::string> list, int k, std::set<std::string>& into) {
    if (k <= 0) return;
    const size_t start = into.size();
    while (!list.empty() && into.size() - start < size_t(k)) {
        const size_t at = size_t(ZQUtils::randomInt(int(list.size())));
        into.insert(list[at]);
        list.erase(list.begin() + std::ptrdiff_t(at));
    }
}

const std::string& randomEntry(const std::vector<std::string>& list) {
    return list[size_t(ZQUtils::randomInt(int(list.size())))];
}

// Whether an address source makes the goods a theme-stage candidate before the stage.
bool sourceQualifies(const std::string& goodsId, const std::vector<std::string>& parts, int stage) {
    auto unlockedBefore = [stage](const std::string& id) {
        const Item* item = ConfigDataTemplateXml<Item>::find(id);
        return item != nullptr && numericId(item->unlockChapter) <= stage;
    };
    if (parts[0] == "1") return unlockedBefore(goodsId);
    if (parts[0] == "3") return unlockedBefore(parts[2]);
    if (parts[0] == "10") return numericId(parts[2]) < stage;
    return false;
}

}  // namespace

// ------------------------------------------------------------------------- menu lists

std::vector<std::string> NailSceneModel::getCurItemsPath(int tab, int group) const {
    std::vector<std::string> list;
    const bool patterns = tab == kMenuPattern;
    // The no-pattern entry heads the pattern list and is never sorted; an owned copy of it is
    // not listed a second time.
    if (patterns) list.push_back(kNoPatternId);
    const int wantedType = typeOfTab(tab, group);
    if (wantedType != 0) {
        const ItemModel& items = itemModel();
        for (const auto& owned : gameData().getPlayer().ownGoods) {
            const std::string& id = owned.first;
            const Item* item = items.getItemConfById(id);
            if (!item) continue;
            if (_openFilter && !items.filterProp(id, _filterData)) continue;
            if (item->type != wantedType) continue;
            if (patterns && id == kNoPatternId) continue;
            list.push_back(id);
        }
    }
    if (tab == kMenuWholeDesign) {
        const GameData& data = gameData();
        for (const auto& row : ConfigDataTemplateXml<NailAll>::all()) {
            if (row.second->isListed([&data](const std::string& id) { return data.ownGoods(id); })) {
                list.push_back(row.second->id);
            }
        }
    }
    sortByPolishOrder(list.begin() + (patterns ? 1 : 0), list.end());
    return list;
}

std::vector<std::string> NailSceneModel::getCurItemsPath() const {
    return getCurItemsPath(_allHandMenuOneSelected.second, _allHandNailPolishSelected.second);
}

std::vector<std::string> NailSceneModel::getNailCurItemsPath() const {
    return getCurItemsPath(_singleFingerMenuOneSelected.second, _singleFingerNailPolishSelected.second);
}

std::vector<std::string> NailSceneModel::getAllNailPolish() const {
    std::vector<std::string> plain;
    std::vector<std::string> texture;
    const ItemModel& items = itemModel();
    for (const auto& owned : gameData().getPlayer().ownGoods) {
        const Item* item = items.getItemConfById(owned.first);
        if (!item) {
            engine::log::print(engine::LogPriority::Debug, "ZQUtils", "------------------------not found item: %s",
                               owned.first.c_str());
            continue;
        }
        if (item->type == ITEM_PLAIN_POLISH) plain.push_back(owned.first);
        if (item->type == ITEM_TEXTURE_POLISH) texture.push_back(owned.first);
    }
    sortByPolishOrder(plain.begin(), plain.end());
    sortByPolishOrder(texture.begin(), texture.end());
    plain.insert(plain.end(), texture.begin(), texture.end());
    return plain;
}

// ------------------------------------------------------------------------- conditions

std::vector<std::string> NailSceneModel::getLimitItems(const std::string& conditionId) const {
    std::vector<std::string> list;
    const Condition* condition = ConfigDataTemplateXml<Condition>::find(conditionId);
    if (!condition) {
        game_log::warn("NailSceneModel::getLimitItems", "no Condition row \"" + conditionId + "\"; no goods");
        return list;
    }
    const GameData& data = gameData();
    for (const auto& row : ConfigDataTemplateXml<Item>::all()) {
        const std::string& id = row.first;
        if (!data.ownGoods(id) && !ConfigDataTemplateXml<ItemAddress>::contains(id)) continue;
        if (!ConfigDataTemplateXml<Property>::contains(id)) continue;
        if (!condition->isMetBy(id)) continue;
        list.push_back(id);
    }

    struct Key {
        bool owned;
        const ItemAddress* address;
        bool unlocked;
        const Property* property;
        int number;
        const std::string* id;
    };
    std::vector<Key> keys;
    keys.reserve(list.size());
    const ItemModel& items = itemModel();
    for (const std::string& id : list) {
        keys.push_back({data.ownGoods(id), ConfigDataTemplateXml<ItemAddress>::find(id), items.isUnLock(id),
                        ConfigDataTemplateXml<Property>::find(id), numericId(id), &id});
    }
    // The offer order: owned, obtainable (an ItemAddress row), unlocked, the source words of
    // the address, a Property row, the higher star level, the smaller numeric id.
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        if (a.owned != b.owned) return a.owned;
        if ((a.address != nullptr) != (b.address != nullptr)) return a.address != nullptr;
        if (a.unlocked != b.unlocked) return a.unlocked;
        if (a.address && b.address) {
            const int ra = sourceRank(a.address->address, a.unlocked);
            const int rb = sourceRank(b.address->address, b.unlocked);
            if (ra != rb) return ra < rb;
        }
        if ((a.property != nullptr) != (b.property != nullptr)) return a.property != nullptr;
        const int sa = a.property ? a.property->starLevel : 0;
        const int sb = b.property ? b.property->starLevel : 0;
        if (sa != sb) return sa > sb;
        if (a.number != b.number) return a.number < b.number;
        return *a.id < *b.id;
    });
    std::vector<std::string> sorted;
    sorted.reserve(keys.size());
    for (const Key& key : keys) sorted.push_back(*key.id);
    return sorted;
}

std::set<std::string> NailSceneModel::collectDesignGoodsIds() const {
    std::set<std::string> ids;
    for (const NailPolish& polish : _nailPolishArr) ids.insert(polish);
    for (const NailPattern& pattern : _nailPatternArr) ids.insert(pattern.patternId);
    for (const auto* lists : {&_stickersArr, &_jewelrysArr}) {
        for (const SpriteList& list : *lists) {
            for (const auto& sprite : list) ids.insert(sprite->getUserString());
        }
    }
    return ids;
}

int NailSceneModel::getLimitNum(const std::string& conditionId) const {
    const CompetitionModel& contests = competitionModel();
    int count = 0;
    for (const std::string& id : collectDesignGoodsIds()) {
        if (contests.isInLimit(id, conditionId)) ++count;
    }
    return count;
}

bool NailSceneModel::canAddThisGoods(const std::string& goodsId) const {
    if (_gameKind == kGameThemeChapter && _usedGoods.size() >= kThemeGoodsLimit) return _usedGoods.count(goodsId) != 0;
    return true;
}

// ------------------------------------------------------------------------- score inputs

int NailSceneModel::getStyleScore(const std::string& style) const {
    int sum = 0;
    for (const std::string& id : collectDesignGoodsIds()) sum += itemModel().getStyleScore(id, style);
    return sum;
}

int NailSceneModel::getTagScore(const std::string& tag) const {
    int count = 0;
    for (const std::string& id : collectDesignGoodsIds()) {
        const Property* property = ConfigDataTemplateXml<Property>::find(id);
        if (property && property->tags == tag) ++count;
    }
    return count;
}

int NailSceneModel::getUnwornStar() const {
    int sum = 0;
    for (const std::string& id : collectDesignGoodsIds()) sum += itemModel().getUnwornStar(id);
    return sum;
}

// ------------------------------------------------------------------------- recommendations

const std::vector<std::string>& NailSceneModel::getRecommenData() {
    if (_recommendData.empty()) refreshRecommendData();
    return _recommendData;
}

std::string NailSceneModel::getRandomRecommenData() {
    if (_recommendData.empty()) refreshRecommendData();
    if (_recommendData.empty()) {
        engine::log::debug("no recommen data..");
        return std::string();
    }
    return randomEntry(_recommendData);
}

void NailSceneModel::refreshRecommendData() {
    const std::string& stageId = _enterData.idAt(NailEnterData::kStageKey);
    std::vector<std::string> list;
    const ChapterNode* stage =
        stageId.empty() ? nullptr : morvaxen::Singleton<ChapterModel>::getInstance()->getChapterNodeConf(stageId);
    if (stageId.empty()) {
        game_log::warn("NailSceneModel::refreshRecommendData", "no stage id; no recommendations");
    } else if (!stage) {
        game_log::warn("NailSceneModel::refreshRecommendData", "no ChapterNode row \"" + stageId + "\"; no recommendations");
    } else if (stage->fightType == ChapterNode::kTheme) {
        list = refreshData(_styleAndTag, stageId);
    } else if (const PictureAll* picture = ConfigDataTemplateXml<PictureAll>::find(std::to_string(stage->picId))) {
        list = refreshData(*picture);
    } else {
        game_log::warn("NailSceneModel::refreshRecommendData",
                       "no PictureAll row \"" + std::to_string(stage->picId) + "\" for stage " + stageId);
    }
    setRecommendData(std::move(list));
}

void NailSceneModel::setRecommendData(std::vector<std::string> list) {
    if (_enterData.idAt(NailEnterData::kStageKey) == kGuideStage) {
        // The tutorial of this stage points at that goods: it must come first.
        const auto found = std::find(list.begin(), list.end(), kGuideStageGoods);
        if (found != list.end()) {
            std::iter_swap(list.begin(), found);
        } else if (list.empty()) {
            list.push_back(kGuideStageGoods);
        } else {
            list.front() = kGuideStageGoods;
        }
    }
    _recommendData = std::move(list);
}

std::vector<std::string> NailSceneModel::refreshData(const PictureAll& picture) const {
    return picture.goods();
}

std::vector<std::string> NailSceneModel::refreshData(const StyleAndTag& styleAndTag, const std::string& stageId) const {
    const int stage = numericId(stageId);
    // 1. Candidates: goods obtainable by this stage.
    std::vector<std::string> polish;
    std::vector<std::string> decorations;
    for (const auto& row : ConfigDataTemplateXml<ItemAddress>::all()) {
        const std::string& goodsId = row.first;
        bool candidate = false;
        for (const std::string& source : StringUtils4Me::split(row.second->address, ";")) {
            const std::vector<std::string> parts = StringUtils4Me::split(source, "|");
            if (parts.size() < 3) continue;  // a malformed source never qualifies
            if (sourceQualifies(goodsId, parts, stage)) {
                candidate = true;
                break;
            }
        }
        if (!candidate) continue;
        const Item* item = ConfigDataTemplateXml<Item>::find(goodsId);
        if (!item) continue;
        if (Item::isPolish(item->type)) polish.push_back(goodsId);
        if (item->type == ITEM_PATTERN || item->type == ITEM_STICKER || item->type == ITEM_JEWEL) {
            decorations.push_back(goodsId);
        }
    }

    std::set<std::string> result;
    const ChapterNode* node = morvaxen::Singleton<ChapterModel>::getInstance()->getChapterNodeConf(stageId);
    // 2. What the stage's conditions ask for (a theme chapter only).
    if (node && _gameKind == kGameThemeChapter) {
        const CompetitionModel& contests = competitionModel();
        for (const std::string& conditionId : StringUtils4Me::split(node->conditionId, ";")) {
            const Condition* condition = ConfigDataTemplateXml<Condition>::find(conditionId);
            if (!condition) continue;
            std::vector<std::string> accepted;
            for (const auto* list : {&polish, &decorations}) {
                for (const std::string& id : *list) {
                    if (contests.isInLimit(id, conditionId)) accepted.push_back(id);
                }
            }
            randomCopy(std::move(accepted), condition->num, result);
        }
    }

    // 3. One polish of the best-matching class, owned when the player owns one of it.
    const Classes polishClasses = classSplit(polish, styleAndTag);
    for (const auto* group : {&polishClasses.styleAndTag, &polishClasses.style, &polishClasses.all}) {
        if (group->empty()) continue;
        std::vector<std::string> owned;
        for (const std::string& id : *group) {
            if (gameData().ownGoods(id)) owned.push_back(id);
        }
        result.insert(randomEntry(owned.empty() ? *group : owned));
        break;
    }

    // 4. Decorations up to RecommendCount + 1 goods in all, the best-matching class first.
    const int wanted = (node ? node->RecommendCount : 0) + 1;
    const Classes decorationClasses = classSplit(decorations, styleAndTag);
    for (const auto* group : {&decorationClasses.styleAndTag, &decorationClasses.style, &decorationClasses.all}) {
        if (group->empty()) continue;
        if (int(result.size()) >= wanted) break;
        randomCopy(*group, wanted - int(result.size()), result);
    }
    return std::vector<std::string>(result.begin(), result.end());
}

}  // namespace morvaxen_Nail
