/*
 * Builds the list, progress bar and nail preview of one chapter's pop-up from config tables, then
 * keeps the list current while the pop-up is on stage. init() runs the building steps once and in
 * a fixed order: the list and bar first, then the nail pictures, then their grey covers. Each list
 * entry carries its condition id as its user string, and this is how refresh() later finds the
 * table row again. onEnter() makes the first count of met entries and starts listening for goods
 * gains; onExit() stops listening and may announce a just-opened chapter.
 */
#include "game/chapter/ChapterUnlockLayer.h"

#include "config/ChapterTables.h"
#include "config/GoodsTables.h"
#include "config/NailDesignTables.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/chapter/ChapterModel.h"
#include "game/common/DialogLayout.h"
#include "game/common/ItemAddressLayer.h"
#include "game/nail/BlueprintData.h"
#include "utils/AnyValue.h"
#include "utils/StringUtils4Me.h"
#include "utils/TextFormat.h"

#include "engine/base/RefPtr.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>

namespace {

constexpr const char* kShapeFolder = "game/nail/nailform_iphone/nailform";
constexpr const char* kHighlightFolder = "game/nail/nailform_iphone/highlights";
constexpr int kHighlightZOrder = 4;

ChapterModel& chapters() { return *morvaxen::Singleton<ChapterModel>::getInstance(); }
GameData& gameData() { return *morvaxen::Singleton<GameData>::getInstance(); }
engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

// Tolerates a null parent and a missing child, so a layout without one of the marks simply shows
// nothing for it.
void setShown(engine::Node* parent, const char* name, bool shown) {
    if (engine::Node* node = parent ? parent->getChildByName(name) : nullptr) node->setVisible(shown);
}

// InitData() comes before each lookup so that callers need not care whether the table has been
// loaded yet. Null means that the table has no such condition, and callers must check for it.
const UnlockChapter* conditionRow(const std::string& conditionId) {
    UnlockChapter::InitData();
    return ConfigDataTemplateXml<UnlockChapter>::find(conditionId);
}

// Pads the finger number to three digits to match the layout's node names: finger 1 gives
// "hand001", finger 5 "hand005".
std::string nailName(int finger) {
    char name[16];
    std::snprintf(name, sizeof name, "hand%03d", finger);
    return name;
}

}  // namespace

ChapterUnlockLayer::~ChapterUnlockLayer() = default;

ChapterUnlockLayer* ChapterUnlockLayer::create(const std::string& chapterId) {
    return engine::createWith<ChapterUnlockLayer>(chapterId);
}

ChapterUnlockLayer* ChapterUnlockLayer::showView(const std::string& chapterId) {
    return dialog_layout::showOnScene<ChapterUnlockLayer>(LOCAL_ZORDER_POPUP, chapterId);
}

bool ChapterUnlockLayer::init(const std::string& chapterId) {
    _chapterId = chapterId;
    // This check must stay ahead of initView(), which dereferences the chapter's data without
    // testing it again.
    if (!chapters().getChapterData(chapterId)) {
        game_log::warn("ChapterUnlockLayer::init", "no chapter " + chapterId);
        return false;
    }
    initSceneJson(kLayout);
    if (!_layout || !KXModalDialogEx::init(_layout, true)) return false;
    initView();
    showPic();
    // Runs after showPic(), because it searches the picture tables without loading them itself and
    // relies on the InitData() calls made there.
    refreshNail();
    return true;
}

void ChapterUnlockLayer::initSceneJson(const char* file) {
    if (_layout) return;
    _layout = dialog_layout::loadCentred(file);
}

// Plain arithmetic on the id with no lower bound: "3" gives "2", and "1" gives "0".
std::string ChapterUnlockLayer::previousChapterId() const {
    return AnyValue(AnyValue(_chapterId).asInt() - 1).asString();
}

// The two parts have different keys: the gain is looked up by the goods id, the saved part by the
// condition id. With a gain of 3 and a saved 4 the result is 7, which meets a row whose num is 7.
// A condition without a row yields 0.
int ChapterUnlockLayer::conditionProgress(const std::string& conditionId) const {
    const UnlockChapter* row = conditionRow(conditionId);
    if (!row) return 0;
    // The sum is kept in 64 bits and clamped on return, so two large parts cannot wrap round to a
    // negative progress.
    long long progress = gameData().getAddGoodsById(row->conId);
    if (const ChapterData* chapter = chapters().getChapterData(_chapterId)) {
        const auto saved = chapter->conditionStatus.find(conditionId);
        if (saved != chapter->conditionStatus.end()) progress += saved->second;
    }
    return static_cast<int>(std::clamp<long long>(progress, INT32_MIN, INT32_MAX));
}

void ChapterUnlockLayer::initView() {
    // The click handler sits on the whole layout and its touch area is widened to the window size,
    // so a tap beside the visible panel closes the pop-up too.
    _layout->setOnClick([this](engine::Node*, ZQTouchEvent*) { close(2); });
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    _layout->setCustomizeTouchRect(engine::Rect(0, 0, win.width, win.height), false);

    _list = _layout->getSubScrollLayer("item_layer");
    ZQScrollItem* templateItem = _list && _list->getItemCount() > 0 ? _list->getItem(0) : nullptr;
    if (!templateItem) {
        game_log::error("ChapterUnlockLayer::initView", std::string(kLayout) + ": item_layer has no entry template");
    } else {
        // The first entry of the layout serves only as a pattern. The extra reference keeps it
        // alive after it leaves the list, since its content is cloned and its width and height are
        // read for each condition below.
        engine::RefPtr<ZQScrollItem> keep(templateItem);
        _list->removeItem(0, 0, true, nullptr);
        ZQBase* templateContent = templateItem->getContentBase();
        const ChapterData* chapter = chapters().getChapterData(_chapterId);
        ItemModel& items = *morvaxen::Singleton<ItemModel>::getInstance();
        for (const std::string& conditionId : chapter->conditionIds) {
            const UnlockChapter* row = conditionRow(conditionId);
            // A condition without a row gets no entry at all, so it is also absent from the total
            // that refresh() shows in "need_num".
            if (!row || !templateContent) continue;
            ZQBase* copy = templateContent->clone(false, true);
            engine::Node* node = copy ? copy->nodeInstance() : nullptr;
            if (!node) continue;
            ZQScrollItem* entry = ZQScrollItem::create(copy, templateItem->getWidth(), templateItem->getHeight());
            // refresh() reads this string back to find the entry's condition; without it the entry
            // could never turn to met.
            copy->setUserString(conditionId);
            copy->setTouchSwallowsTouches(false);
            const Item* item = items.getItemConfById(row->conId);
            if (item) {
                if (auto* icon = dynamic_cast<ZQSprite*>(node->getChildByName("icon"))) {
                    icon->loadSpriteTexture(item->icon.c_str(), false, true);
                }
            }
            // The same comparison as in refresh(): reaching num exactly is enough.
            const bool met = conditionProgress(conditionId) >= row->num;
            setShown(node, "unlock", !met);
            setShown(node, "unlock_add", !met);
            setShown(node, "have", met);
            // Met entries go to the end and unmet ones to the front. For conditions a (unmet), b
            // (met) and c (unmet) the list grows as a, then a b, then c a b.
            if (met) {
                _list->addItem(entry, 0, nullptr, 0);
                continue;
            }
            copy->setEnabled(true);
            if (item) {
                // The handler captures its own copy of the id, so a later tap does not depend on
                // the item row still being there.
                const std::string goodsId = item->Key;
                copy->setOnClick([goodsId](engine::Node*, ZQTouchEvent*) { ItemAddressLayer::showView(goodsId); });
            }
            _list->insertItem(0, entry, 0, nullptr, 0);
        }
    }

    // The labels' own text is the format, and the result overwrites it. This can therefore be done
    // only once per layout: after the first pass the placeholder is gone.
    const std::string previous = previousChapterId();
    for (const char* name : {"text", "hand_text"}) {
        if (engine::Label* text = _layout->getSubLabel(name)) text->setString(TextFormat::format(text->getString(), {previous}));
    }
    showBar();
}

// Replaces the layout's "load" sprite with a progress timer made from it. If the sprite or its
// parent is missing there is no bar, but the percentage label is still filled.
void ChapterUnlockLayer::showBar() {
    const int share = chapters().getChapterProgress(previousChapterId());
    if (ZQSprite* load = _layout->getSubSprite("load")) {
        engine::Node* parent = load->getParent();
        _bar = parent ? engine::ProgressTimer::create(load) : nullptr;
        if (_bar) {
            // Anchor, position and z order are taken over while the sprite is still in place, so
            // the bar appears exactly where the sprite was; only then is the sprite removed.
            _bar->setAnchorPoint(load->getAnchorPoint());
            _bar->setPosition(load->getPosition());
            _bar->setType(engine::ProgressTimer::Type::BAR);
            // A midpoint at the left edge with a change rate of 1 across and 0 upwards makes the
            // bar grow from left to right at full height. A share of 40 fills 40 percent of the
            // width.
            _bar->setMidpoint(engine::Vec2(0, 0));
            _bar->setBarChangeRate(engine::Vec2(1, 0));
            _bar->setPercentage(static_cast<float>(share));
            parent->addChild(_bar, load->getLocalZOrder());
            load->removeFromParent();
        }
    }
    if (engine::Label* number = _layout->getSubLabel("num")) number->setString(TextFormat::format("%d%%", {share}));
}

// The lookup goes from the chapter to its design, from the design to the hand row, and from there
// to one key per finger. When the chain breaks at the design or the hand, the nails stay as the
// layout has them.
void ChapterUnlockLayer::showPic() {
    const NailAll* design = NailAll::forChapter(_chapterId);
    PictureAll::InitData();
    PictureSingle::InitData();
    const PictureAll* hand = design ? ConfigDataTemplateXml<PictureAll>::find(design->id) : nullptr;
    if (!hand) {
        game_log::warn("ChapterUnlockLayer::showPic", "no design comes with chapter " + _chapterId);
        return;
    }
    const std::array<std::string, 5> keys = hand->fingerKeys();
    const PictureSingle* first = ConfigDataTemplateXml<PictureSingle>::find(keys[0]);
    // The first finger's shape is used for all five nails; without a row for that finger it falls
    // back to shape 1. Shape 7 gives "nailform007.png" but "highlights07.png", as the two file
    // sets are padded differently.
    const int shape = first ? first->nailShapeNumber() : 1;
    char shapeFile[96];
    char highlightFile[96];
    std::snprintf(shapeFile, sizeof shapeFile, "%s%03d.png", kShapeFolder, shape);
    std::snprintf(highlightFile, sizeof highlightFile, "%s%02d.png", kHighlightFolder, shape);
    // Both files are tested once before the loop. A missing shape file leaves the layout's nail
    // texture, and a missing highlight file means that no highlight is added.
    const bool shapeFound = engine::FileUtils::getInstance()->isFileExist(shapeFile);
    const bool highlightFound = engine::FileUtils::getInstance()->isFileExist(highlightFile);
    for (int finger = 1; finger <= 5; ++finger) {
        ZQSprite* nail = _layout->getSubSprite(nailName(finger).c_str());
        if (!nail) continue;
        if (shapeFound) nail->loadSpriteTexture(shapeFile, false, true);
        if (ZQSprite* highlight = highlightFound ? ZQSprite::create(highlightFile, true) : nullptr) {
            // The size is read after the shape texture has been loaded, so that the highlight is
            // centred on the nail as it is now shown.
            const engine::Size size = nail->getContentSize();
            highlight->setPosition(engine::Vec2(size.width / 2, size.height / 2));
            nail->addChild(highlight, kHighlightZOrder);
        }
        BlueprintData(nail, keys[finger - 1]);
    }
}

// One goods that the player does not own is enough for false. An empty colour or texture id means
// that the design does not use that part, so it does not count as lacking.
bool ChapterUnlockLayer::isUnlockAll(const PictureSingle& design) {
    const GameData& player = gameData();
    for (const std::string* goods : {&design.nailColorId, &design.textureId, &design.textureColor}) {
        if (!goods->empty() && !player.ownGoods(*goods)) return false;
    }
    for (const std::string* list : {&design.stickers, &design.jewelrys}) {
        for (const std::string& goods : StringUtils4Me::split(*list, ";")) {
            if (!player.ownGoods(goods)) return false;
        }
    }
    return true;
}

void ChapterUnlockLayer::refreshNail() {
    const NailAll* design = NailAll::forChapter(_chapterId);
    const PictureAll* hand = design ? ConfigDataTemplateXml<PictureAll>::find(design->id) : nullptr;
    // Stays silent here because showPic() has already logged the same case.
    if (!hand) return;
    const std::array<std::string, 5> keys = hand->fingerKeys();
    for (int finger = 1; finger <= 5; ++finger) {
        const PictureSingle* row = ConfigDataTemplateXml<PictureSingle>::find(keys[finger - 1]);
        ZQSprite* nail = _layout->getSubSprite(nailName(finger).c_str());
        engine::Node* cover = nail ? nail->getChildByName("graySp") : nullptr;
        // A finger without a design row keeps its cover as it is, shown or hidden.
        if (!row || !cover) continue;
        const PictureSingle copy = *row;
        cover->setVisible(!isUnlockAll(copy));
    }
}

// Counts from zero over the whole list each time, so repeated calls give the same result. Entries
// change their marks but not their places, which keeps the list still under the player's finger.
// With three entries, two of them met, the label reads "2/3".
void ChapterUnlockLayer::refresh() {
    if (!_list) return;
    int met = 0;
    const auto& entries = _list->getItems();
    for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i) {
        ZQBase* entry = entries.at(i)->getContentBase();
        engine::Node* node = entry ? entry->nodeInstance() : nullptr;
        if (!node) continue;
        const UnlockChapter* row = conditionRow(entry->getUserString());
        if (!row || conditionProgress(entry->getUserString()) < row->num) continue;
        setShown(node, "unlock", false);
        setShown(node, "unlock_add", false);
        // A met entry no longer leads to the where-to-get pop-up.
        entry->setOnClick(nullptr);
        setShown(node, "have", true);
        ++met;
    }
    if (engine::Label* count = _layout->getSubLabel("need_num")) {
        count->setString(TextFormat::format("%d/%d", {met, static_cast<int>(entries.size())}));
    }
}

void ChapterUnlockLayer::onGoodsIncreased(const std::string& goodsId) {
    const ChapterData* chapter = chapters().getChapterData(_chapterId);
    if (!chapter) return;
    for (const std::string& conditionId : chapter->conditionIds) {
        const UnlockChapter* row = conditionRow(conditionId);
        // Two conditions may ask for the same goods and then refresh() runs twice, which is
        // harmless since it recounts everything.
        if (row && row->conId == goodsId) refresh();
    }
}

void ChapterUnlockLayer::onEnter() {
    KXModalDialogEx::onEnter();
    // initView() does not fill "need_num", so this call gives it its first value; it also picks up
    // goods gained while the pop-up was off stage.
    refresh();
    if (!_goodsListener) {
        _goodsListener = engine::EventListenerCustom::create("GoodsNumIncrease", [this](engine::EventCustom* event) {
            if (const std::string* goodsId = event->getUserDataAs<std::string>()) onGoodsIncreased(*goodsId);
        });
        // A fixed-priority listener is not tied to a node, so onExit() has to remove it; otherwise
        // its callback would keep using this pop-up after it is freed.
        dispatcher()->addEventListenerWithFixedPriority(_goodsListener, -1);
    }
}

void ChapterUnlockLayer::onExit() {
    KXModalDialogEx::onExit();
    if (_goodsListener) dispatcher()->removeEventListener(_goodsListener);
    _goodsListener = nullptr;
    // The id is only tested here, not cleared, so whoever handles the event can still read it.
    if (!chapters().lastOpenChapterId.empty()) dispatcher()->dispatchCustomEvent(kEffectEvent);
}
