/*
 * Lists the goods that a contest design uses and leads the player to the ones not yet owned. The
 * design text is first reduced to a set of distinct ids, each id is looked up as an item, and a
 * cloned template row is filled for it and put into the scroll list. The rows are built once
 * during init, so what the player owns is judged at that moment.
 */
#include "game/competition/CompetitionCheckView.h"

#include "config/GoodsTables.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/common/DialogLayout.h"
#include "game/common/ItemAddressLayer.h"
#include "game/competition/ContestViewKit.h"
#include "utils/StringUtils4Me.h"

#include "engine/scene/Director.h"

CompetitionCheckView::~CompetitionCheckView() = default;

CompetitionCheckView* CompetitionCheckView::create(const std::string& designText) {
    return engine::createWith<CompetitionCheckView>(designText);
}

CompetitionCheckView* CompetitionCheckView::showView(const std::string& designText) {
    return dialog_layout::showOnScene<CompetitionCheckView>(LOCAL_ZORDER_POPUP, designText);
}

// Groups are split by '|'. Groups 2 to 4 hold plain ids split by ';', while groups 6 and 7 hold
// fingers split by ';', items split by '@' and fields split by '_', of which the first is the id.
// So "x|x|12;15|20|21|x|30_5@31_2;30_1|40_3" gives 12, 15, 20, 21, 30, 31 and 40.
std::set<std::string> CompetitionCheckView::designGoods(const std::string& designText) {
    std::set<std::string> ids;
    std::vector<std::string> groups = StringUtils4Me::split(designText, '|');
    // Pads a short design with empty groups so that the indexes up to 7 below are valid; groups
    // past the eighth are dropped.
    groups.resize(8);
    for (int g : {2, 3, 4}) {
        for (const std::string& id : StringUtils4Me::split(groups[static_cast<size_t>(g)], ';')) ids.insert(id);
    }
    for (int g : {6, 7}) {
        for (const std::string& finger : StringUtils4Me::split(groups[static_cast<size_t>(g)], ';')) {
            for (const std::string& item : StringUtils4Me::split(finger, '@')) {
                const std::vector<std::string> parts = StringUtils4Me::split(item, '_');
                if (!parts.empty()) ids.insert(parts[0]);
            }
        }
    }
    // Empty pieces can enter the set from blank groups or entries, so they are removed once here.
    ids.erase(std::string());
    return ids;
}

std::string CompetitionCheckView::kindIcon(int type) {
    switch (type) {
        case Item::kPlainPolish:
        case Item::kGradientPolish:
        case Item::kTexturePolish:
            return "game/ui/new_icon/icon_nail2.png";
        case Item::kPattern:
            return "game/ui/new_icon/icon_pattern2.png";
        case Item::kSticker:
            return "game/ui/new_icon/icon_sticker2.png";
        case Item::kJewel:
            return "game/ui/new_icon/icon_jewelry2.png";
        default:
            return "";
    }
}

bool CompetitionCheckView::init(const std::string& designText) {
    _design = designText;
    if (!_layout) _layout = dialog_layout::loadCentred(kLayout);
    if (!_layout || !KXModalDialogEx::init(_layout, true)) return false;
    _rowTemplate = _layout->getSubImageView("tips_bg1");
    _list = _layout->getSubScrollLayer("tips_layer");
    initView();
    return true;
}

void CompetitionCheckView::initView() {
    // Bound before the early return, so the dialog can still be closed when the template or the
    // list is missing.
    dialog_layout::closeOnTapOnceShown(this, 2);
    if (!_rowTemplate || !_list) return;
    ItemModel& items = *morvaxen::Singleton<ItemModel>::getInstance();
    const GameData& player = *morvaxen::Singleton<GameData>::getInstance();
    for (const std::string& id : designGoods(_design)) {
        const Item* item = items.getItemConfById(id);
        if (!item) continue;
        ZQBase* copy = contest_view::cloneRow(_rowTemplate, {"button_get/get"});
        engine::Node* row = copy ? copy->nodeInstance() : nullptr;
        if (!row) continue;
        row->setVisible(true);
        contest_view::loadPicture(contest_view::sprite(row, "theme_icon"), kindIcon(item->type));
        contest_view::loadPicture(contest_view::sprite(row, "tips_icon"), item->icon);
        if (ZQSprite* get = contest_view::sprite(row, "button_get")) {
            get->setVisible(!player.ownGoods(id));
            get->noClickMoveEffect();
            get->setEnabled(true, true);
            get->setTouchSwallowsTouches(false);
            const std::string key = item->Key;
            get->setOnClick([this, key](engine::Node*, ZQTouchEvent* event) {
                // A button scrolled out of the list's area must not react, so this check comes
                // before anything closes.
                if (!contest_view::inList(_list, event)) return;
                close(2);
                ItemAddressLayer::showView(key);
            });
        }
        row->setPositionX(_list->getContentSize().width / 2);
        const engine::Size size = row->getContentSize();
        // Inserting at the front reverses the set's order. Ids compare as text, so 100, 12 and 9
        // are visited in that order and end up as 9, 12, 100 from the front.
        _list->insertItem(0, ZQScrollItem::create(copy, size.width, size.height), 0, nullptr, 0);
    }
    // The template is part of the layout and would show as an extra row, so it is hidden once the
    // copies are made.
    _rowTemplate->setVisible(false);
}
