/*
 * Shows why goods are still locked, in a modal dialog. showView makes the dialog for a goods id,
 * init loads the layout and starts the modal base, and initView fills in the count, note, icon and
 * property panel. The note's wording comes from noteOf, a static function that needs no dialog and
 * reads the goods' Item row, the chapter data and the text table.
 */
#include "game/shop/ShopUnlockView.h"

#include "config/ChapterTables.h"
#include "config/GoodsTables.h"
#include "config/TextTables.h"
#include "data/GameData.h"
#include "data/ItemModel.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/utils/GameLog.h"
#include "game/chapter/ChapterModel.h"
#include "game/common/DialogLayout.h"
#include "game/shop/ShopViewKit.h"
#include "utils/MyRichText.h"
#include "utils/StringUtils4Me.h"
#include "utils/TextFormat.h"

#include "engine/nodes/Label.h"

ShopUnlockView* ShopUnlockView::create(const std::string& itemId) { return engine::createWith<ShopUnlockView>(itemId); }

ShopUnlockView* ShopUnlockView::showView(const std::string& itemId) {
    return dialog_layout::showOnScene<ShopUnlockView>(LOCAL_ZORDER_POPUP, itemId);
}

bool ShopUnlockView::init(const std::string& itemId) {
    _key = itemId;
    // A layout loaded by an earlier init is used again. If none loads, or the modal base refuses
    // it, init fails before initView can touch the layout.
    if (!_layout) _layout = dialog_layout::loadCentred(kLayout);
    if (!_layout || !KXModalDialogEx::init(_layout, true)) return false;
    initView();
    return true;
}

std::string ShopUnlockView::noteOf(const std::string& itemId) {
    const Item* item = morvaxen::Singleton<ItemModel>::getInstance()->getItemConfById(itemId);
    if (!item) return "";
    FontsTemplate::InitData();
    // -1 means no level lock. Any other value settles the note: with unlockGrade 12 the text is
    // filled with 12 and unlockChapter is not looked at, even when the text turns out to be
    // missing.
    if (item->unlockGrade != -1) {
        const std::string text = FontsTemplate::text("fid_note_text");
        return text.empty() ? "" : TextFormat::format(StringUtils4Me::csv2html(text), {item->unlockGrade});
    }
    if (item->unlockChapter == "-1") return "";
    const ChapterNode* stage = morvaxen::Singleton<ChapterModel>::getInstance()->getChapterNodeConf(item->unlockChapter);
    if (!stage) return "";
    const std::string text = FontsTemplate::text("fid_note_text2");
    // The table's text is converted to markup before the stage name goes in, so the name itself
    // does not pass through csv2html.
    return text.empty() ? "" : TextFormat::format(StringUtils4Me::csv2html(text), {stage->name});
}

void ShopUnlockView::initView() {
    // Closing and tap handling are set up before the goods are looked up, so a dialog for unknown
    // goods can still be closed.
    dialog_layout::closeOnTapOnceShown(this, 2);
    shop_view::swallowTaps(_layout);
    if (!morvaxen::Singleton<ItemModel>::getInstance()->getItemConfById(_key)) {
        game_log::warn("ShopUnlockView::initView", "the goods " + _key + " has no Item row: the note stays as laid out");
        return;
    }
    shop_view::setText(_layout, "num1", std::to_string(morvaxen::Singleton<GameData>::getInstance()->getGoodsNumById(_key)));
    if (auto* text = _layout->getSubLabel("text")) {
        // The label is emptied and then serves as a placeholder: the rich text takes over its
        // anchor, position, parent and z-order.
        text->setString("");
        _note = MyRichText::create(noteOf(_key));
        if (_note && text->getParent()) {
            // Turned off first so that the fixed size of 450 by 90 holds instead of one measured
            // from the content. The refresh comes after the size is set.
            _note->ignoreContentAdaptWithSize(false);
            _note->setContentSize(engine::Size(450, 90));
            _note->setAnchorPoint(text->getAnchorPoint());
            _note->setPosition(text->getPosition());
            _note->refreshContent();
            text->getParent()->addChild(_note, text->getLocalZOrder());
        }
    }
    if (const Item* item = morvaxen::Singleton<ItemModel>::getInstance()->getItemConfById(_key)) {
        shop_view::loadPicture(_layout->getSubNode("icon"), item->icon, false);
    }
    shop_view::fillProperty(_layout, _key, true);
}
