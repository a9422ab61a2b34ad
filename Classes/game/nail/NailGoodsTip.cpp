/*
 * Keeps one information card and refills it for whichever goods are asked for. initDialog builds
 * the dialog once and bindNode stores pointers to its marks; refreshView then reads the Property
 * and Item rows and sets pictures, marks and count, and the dialog is shown last. A tip made by
 * its owner lives until the owner deletes it, while one made by showView schedules its own
 * deletion when the dialog closes.
 */
#include "game/nail/NailGoodsTip.h"

#include "PBase.h"
#include "config/ConfigDataTemplateXml.h"
#include "config/ConfigLists.h"
#include "config/GoodsTables.h"
#include "config/NailDesignTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/sprite/ZQSpriteImageView.h"
#include "framework/utils/GameLog.h"
#include "kit/KXModalDialogEx.h"
#include "utils/Utils4Me.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/nodes/Label.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr const char* kWho = "NailGoodsTip";

// Accepts a null parent, so nested lookups in bindNode end in null when an outer node is missing
// instead of failing halfway.
engine::Node* child(engine::Node* parent, const char* name) {
    return parent ? Utils4Me::getChildByName(parent, name) : nullptr;
}

}  // namespace

NailGoodsTip::NailGoodsTip(engine::Node* parent) : _parent(parent) {}

// The held reference keeps the dialog alive while it leaves its parent; the layout and mark
// pointers belong to its tree and must not be used afterwards.
NailGoodsTip::~NailGoodsTip() {
    if (_dialog && _dialog->getParent()) _dialog->removeFromParent();
}

// Safe to repeat: once the dialog exists this returns at once, and since _dialog is set after both
// creations succeed, a failed attempt can be retried by the next show.
bool NailGoodsTip::initDialog() {
    if (_dialog) return true;
    if (!_parent) {
        game_log::warn(kWho, "no parent: no tip");
        return false;
    }
    _layout = ZQLayerJsonEx::create(kLayout);
    if (!_layout) return false;
    KXModalDialogEx* dialog = KXModalDialogEx::create(_layout, false);
    if (!dialog) {
        // Forgets the layout that found no dialog, so that refreshView and getLayout do not reach
        // a node nobody here keeps.
        _layout = nullptr;
        return false;
    }
    _dialog = dialog;
    _parent->addChild(dialog, kDialogDepth);
    _layout->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    _layout->setIgnoreAnchorPointForPosition(false);
    // The window middle is a world point, so it is converted once the layout hangs under the
    // dialog and the dialog under its parent; earlier the conversion would miss their offsets.
    if (engine::Node* holder = _layout->getParent()) _layout->setPosition(holder->convertToNodeSpace(Utils4Me::getWinMiddle()));
    bindNode();
    return true;
}

// Layout names count from 1 and the arrays from 0: i = 0, j = 2 binds the "yes" child of "lvl3" in
// "theme_style_1". Missing nodes stay null, which refreshView checks for.
void NailGoodsTip::bindNode() {
    char name[32];
    for (int i = 0; i < 3; ++i) {
        std::snprintf(name, sizeof name, "theme_style_%d", i + 1);
        _styles[i] = _layout->getSubImageView(name);
        for (int j = 0; j < 4; ++j) {
            std::snprintf(name, sizeof name, "lvl%d", j + 1);
            _levels[i][j] = child(child(_styles[i], name), "yes");
        }
    }
    for (int j = 0; j < 5; ++j) {
        std::snprintf(name, sizeof name, "star%02d", j + 1);
        _stars[j] = child(_layout->getSubSprite(name), "yes");
    }
    _icon = _layout->getSubSprite("icon");
    _tagBg = _layout->getSubSprite("tag_bg");
    _tag = dynamic_cast<engine::Label*>(child(_tagBg, "tag"));
}

void NailGoodsTip::refreshView(const std::string& goodsId) {
    _goodsId = goodsId;
    if (!_layout) return;
    // Both tables are initialised before the lookups below read them.
    Property::InitData();
    Item::InitData();
    const std::optional<Property> row = ConfigDataTemplateXml<Property>::copy(goodsId);
    if (!row) game_log::warn(kWho, "no Property row: marks left hidden for " + goodsId);
    const std::vector<std::string> styles = row ? config_lists::entries(row->style) : std::vector<std::string>();
    const std::vector<std::string> levels = row ? config_lists::entries(row->styleName) : std::vector<std::string>();
    for (int i = 0; i < 3; ++i) {
        if (_styles[i] && i < static_cast<int>(styles.size()) && !styles[i].empty()) {
            _styles[i]->loadSpriteTexture(("game/ui/UI_filter/bg_" + styles[i] + ".png").c_str(), false, true);
        }
        // A missing or non-numeric entry counts as level 0 and hides all four marks; level 3 shows
        // marks 0, 1 and 2.
        const int level = i < static_cast<int>(levels.size()) ? std::atoi(levels[i].c_str()) : 0;
        for (int j = 0; j < 4; ++j) {
            if (_levels[i][j]) _levels[i][j]->setVisible(j < level);
        }
    }
    for (int j = 0; j < 5; ++j) {
        // The row is tested first because starLevel cannot be read without one; a star level of 4
        // lights indices 0 to 3.
        if (_stars[j]) _stars[j]->setVisible(row && j < row->starLevel);
    }
    if (_tagBg) _tagBg->setVisible(row && !row->tags.empty());
    if (_tag) _tag->setString(row ? row->tags : std::string());
    if (const std::optional<Item> item = ConfigDataTemplateXml<Item>::copy(goodsId)) {
        if (_icon && !item->icon.empty()) _icon->loadSpriteTexture(item->icon.c_str(), false, true);
    }
    if (auto* count = _layout->getSubLabel("num1")) {
        count->setString(std::to_string(morvaxen::Singleton<GameData>::getInstance()->getGoodsNumById(goodsId)));
    }
}

void NailGoodsTip::show(const std::string& goodsId) {
    if (!initDialog()) {
        game_log::warn(kWho, "the tip of " + goodsId + " is not shown");
        return;
    }
    // Filled before it is shown, so the card does not open with the previous goods.
    refreshView(goodsId);
    _dialog->show(2, true);
}

NailGoodsTip* NailGoodsTip::showView(const std::string& goodsId) {
    engine::Node* base = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    if (!base) {
        game_log::warn(kWho, "no current scene: the tip of " + goodsId + " is not shown");
        return nullptr;
    }
    auto* tip = new NailGoodsTip(base);
    if (!tip->initDialog()) {
        delete tip;
        return nullptr;
    }
    tip->refreshView(goodsId);
    tip->_dialog->show(2, true);
    // Outside taps are enabled once the card is fully shown, so a tap during the opening animation
    // does not close it.
    tip->_dialog->setOnDialogShown([](KXModalDialog* dialog) { dialog->setClickOutsideClose(true); });
    // Deleted once the card has closed; the action runs on the scene, which outlives the card.
    auto releasing = std::make_shared<bool>(false);
    // The flag is shared with the callback and lets the first close alone schedule the deletion; a
    // second notice would otherwise delete the tip twice.
    tip->_dialog->setOnDialogClose([tip, base, releasing](KXModalDialog*) {
        if (*releasing) return;
        *releasing = true;
        // Deleting at once would take the dialog away during its own close callback, so the
        // deletion waits for kReleaseDelay on the scene's action queue.
        base->runAction(engine::Sequence::create(engine::DelayTime::create(kReleaseDelay),
                                                 engine::CallFunc::create([tip] { delete tip; })));
    });
    return tip;
}

void NailGoodsTip::hide() {
    if (_dialog && _dialog->isShowing()) _dialog->close(2);
}

bool NailGoodsTip::isShowing() const { return _dialog && _dialog->isShowing(); }

engine::Node* NailGoodsTip::getStyleMark(int style, int level) const {
    // An index outside the arrays gives null, as does a mark whose dialog has not been built or
    // whose node is missing.
    return style >= 0 && style < 3 && level >= 0 && level < 4 ? _levels[style][level] : nullptr;
}

engine::Node* NailGoodsTip::getStarMark(int star) const { return star >= 0 && star < 5 ? _stars[star] : nullptr; }

ZQSpriteImageView* NailGoodsTip::getThemeStyle(int style) const { return style >= 0 && style < 3 ? _styles[style] : nullptr; }
