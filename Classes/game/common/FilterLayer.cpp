/*
 * Runs a pop-up in which styles and tags are picked on two pages and sent off as one event. The
 * lists _styles and _tags hold the choice, and the "yes" marks on the options are only a picture
 * of them: each tap changes a list, then refreshStyle or refreshTag redraws the marks from it.
 * init loads the layout, then initView binds the taps, so the node lookups rely on _layout being
 * set. onEnter and onExit tie the pop-up to the tutorial, and submit dispatches the lists before
 * closing.
 */
#include "game/common/FilterLayer.h"

#include "PBase.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/utils/GameLog.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/common/DialogLayout.h"
#include "game/common/VoiceController.h"
#include "game/guide/GuideModel.h"

#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

#include <algorithm>

namespace {

void clickSound() { morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound(); }

GuideModel& guide() { return *morvaxen::Singleton<GuideModel>::getInstance(); }

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

void showNode(engine::Node* node, bool visible) {
    if (node) node->setVisible(visible);
}

}  // namespace

FilterLayer* FilterLayer::create(bool removeOnClose) { return engine::createWith<FilterLayer>(removeOnClose); }

FilterLayer* FilterLayer::showView(bool removeOnClose) {
    return dialog_layout::showOnScene<FilterLayer>(LOCAL_ZORDER_POPUP, removeOnClose);
}

bool FilterLayer::init(bool removeOnClose) {
    initJson(kLayout);
    // The layout must load first because the base init takes it as the dialog's content. On
    // failure initView, which uses _layout without a check, is not reached.
    if (!_layout || !KXModalDialogEx::init(_layout, removeOnClose)) return false;
    initView();
    return true;
}

void FilterLayer::initJson(const char* file) {
    if (_layout) return;
    _layout = dialog_layout::loadCentred(file);
}

engine::Node* FilterLayer::styleRow(int row) const {
    return _layout->getSubNode(("style_bg" + std::to_string(row)).c_str());
}

engine::Node* FilterLayer::tag(int index) const {
    return _layout->getSubNode(("tag_" + std::to_string(index)).c_str());
}

// An option whose "bg" is no ZQBase gives an empty string, the same as one with no user string.
std::string FilterLayer::styleValue(engine::Node* bg) {
    ZQBase* base = ZQBase::convertToZQBase(bg);
    return base ? base->getUserString() : std::string();
}

void FilterLayer::initView() {
    auto* tagLayer = dynamic_cast<ZQScrollLayer*>(dialog_layout::node(_layout, "tag_layer"));
    engine::Node* styleLayer = dialog_layout::node(_layout, "style_layer");
    // The tag grid starts at the top of its page.
    if (tagLayer && tagLayer->getItemCount() > 0) {
        ZQScrollItem* page = tagLayer->getItem(0);
        engine::Node* content = page->getContentNode();
        if (content) {
            const engine::Size size = tagLayer->getContentSize();
            // Lines up the top edge of the content with the top of the layer, for content anchored
            // at its centre. With a layer 300 high and content 500 high, y is 300 - 250 = 50, so
            // the content reaches up to 50 + 250 = 300.
            content->setPosition(engine::Vec2(size.width / 2, size.height - content->getContentSize().height / 2));
        }
        tagLayer->refreshScrollContent();
    } else {
        game_log::error("FilterLayer::initView", std::string(kLayout) + ": tag_layer has no page of tags");
    }
    dialog_layout::bindClick(_layout, "button_submit", [this](engine::Node*, ZQTouchEvent*) { submit(); });
    dialog_layout::bindClick(_layout, "button_style", [this](engine::Node*, ZQTouchEvent*) {
        clickSound();
        showPage(true);
    });
    dialog_layout::bindClick(_layout, "button_tag", [this](engine::Node*, ZQTouchEvent*) {
        clickSound();
        showPage(false);
    });
    (void)styleLayer;
    showPage(false);

    // The row count is an upper limit: the loop ends at the first missing row, so rows in the
    // layout must be numbered from 1 without gaps. The tag loop below follows the same rule.
    for (int r = 1; r <= _styleRowCount; ++r) {
        engine::Node* row = styleRow(r);
        if (!row) break;
        ZQBase* tips[2] = {ZQBase::convertToZQBase(dialog_layout::child(row, "tip1", kLayout)),
                           ZQBase::convertToZQBase(dialog_layout::child(row, "tip2", kLayout))};
        // Both backgrounds are collected before any tap is bound, because each option's callback
        // also needs its partner's. A missing partner stays null, and onClickStyle then has
        // nothing to swap out.
        engine::Node* bgs[2] = {nullptr, nullptr};
        for (int t = 0; t < 2; ++t) {
            if (tips[t]) bgs[t] = dialog_layout::child(dynamic_cast<engine::Node*>(tips[t]), "bg", kLayout);
        }
        for (int t = 0; t < 2; ++t) {
            if (!tips[t] || !bgs[t]) continue;
            tips[t]->noClickMoveEffect();
            tips[t]->setTouchSwallowsTouches(false);
            engine::Node* own = bgs[t];
            engine::Node* partner = bgs[1 - t];
            tips[t]->setOnClick([this, own, partner](engine::Node*, ZQTouchEvent*) {
                clickSound();
                onClickStyle(own, partner);
            });
        }
    }
    for (int t = 1; t <= _tagCount; ++t) {
        engine::Node* node = tag(t);
        if (!node) break;
        showNode(dialog_layout::child(node, "yes", kLayout), false);
        ZQBase* base = ZQBase::convertToZQBase(node);
        engine::Label* text = dialog_layout::childLabel(node, "text_tag", kLayout);
        if (!base || !text) continue;
        base->noClickMoveEffect();
        // The tag sits inside a scroll layer. Not swallowing the touch lets a drag that starts on
        // a tag still reach what lies beneath it.
        base->setTouchSwallowsTouches(false);
        base->setOnClick([this, tagLayer, text](engine::Node*, ZQTouchEvent* event) {
            // A tag scrolled out of the page's visible area does nothing.
            if (!tagLayer || !event || !event->touch || !tagLayer->containsTouchLocation(event->touch)) return;
            clickSound();
            onClickTag(text);
        });
    }
    refreshStyle();
    refreshTag();
}

// Switches visibility only, so what was picked on one page is kept while the other is open. The
// "yes" mark on each page button follows its page.
void FilterLayer::showPage(bool stylePage) {
    showNode(_layout->getSubNode("style_layer"), stylePage);
    showNode(_layout->getSubNode("tag_layer"), !stylePage);
    engine::Node* styleButton = _layout->getSubNode("button_style");
    engine::Node* tagButton = _layout->getSubNode("button_tag");
    showNode(styleButton ? styleButton->getChildByName("yes") : nullptr, stylePage);
    showNode(tagButton ? tagButton->getChildByName("yes") : nullptr, !stylePage);
}

void FilterLayer::onEnter() {
    KXModalDialogEx::onEnter();
    // The tutorial is registered and paused from a scheduled call with no delay, not inside
    // onEnter itself. It is resumed by the shown callback below, so it waits while the pop-up
    // opens.
    scheduleOnce(
        [this](float) {
            guide().insertView("FilterLayer", this);
            guide().pause();
        },
        0.0f, "GUIDE");
    // One shown callback does both jobs: it makes the whole window a close area, then resumes the
    // tutorial. Setting it here has it in place before show, which showOnScene calls after adding
    // the dialog.
    setOnDialogShown([this](KXModalDialog*) {
        if (ZQBase* content = getContent()) {
            content->setOnClick([this](engine::Node*, ZQTouchEvent*) { close(2); });
            const engine::Size win = engine::Director::getInstance()->getWinSize();
            content->setCustomizeTouchRect(engine::Rect(0, 0, win.width, win.height), false);
        }
        guide().resume();
    });
}

void FilterLayer::onExit() {
    KXModalDialogEx::onExit();
    guide().removeView("FilterLayer");
}

// The lists replace the current choice as given. The limit of two is applied on taps, not here, so
// pass at most two of each.
void FilterLayer::setData(const FilterChoice& choice) {
    _styles = choice.first;
    _tags = choice.second;
    refreshStyle();
    refreshTag();
}

void FilterLayer::refreshStyle() {
    for (int r = 1; r <= _styleRowCount; ++r) {
        engine::Node* row = styleRow(r);
        if (!row) break;
        for (const char* name : {"tip1", "tip2"}) {
            engine::Node* tip = row->getChildByName(name);
            if (!tip) continue;
            engine::Node* mark = tip->getChildByName("yes");
            // The mark is hidden first so that an option without a "bg" ends up unmarked.
            // Selection is compared by value, not by node, so a preset from setData marks its
            // options without a tap.
            showNode(mark, false);
            if (engine::Node* bg = tip->getChildByName("bg")) showNode(mark, contains(_styles, styleValue(bg)));
        }
    }
}

void FilterLayer::refreshTag() {
    for (int t = 1; t <= _tagCount; ++t) {
        engine::Node* node = tag(t);
        if (!node) break;
        engine::Node* mark = node->getChildByName("yes");
        showNode(mark, false);
        if (auto* text = dynamic_cast<engine::Label*>(node->getChildByName("text_tag"))) {
            showNode(mark, contains(_tags, text->getString()));
        }
    }
}

// The loop settles two cases. If the tapped style is already selected it is removed and the method
// ends; if the partner is selected, it is removed and the tapped one goes on to take its place at
// the end of the list. The loop is left right after an erase, because the iterator is no longer
// valid.
void FilterLayer::onClickStyle(engine::Node* tapped, engine::Node* partner) {
    const std::string value = styleValue(tapped);
    const std::string other = styleValue(partner);
    for (auto it = _styles.begin(); it != _styles.end(); ++it) {
        if (*it == value) {
            _styles.erase(it);
            refreshStyle();
            return;
        }
        if (partner && *it == other) {
            _styles.erase(it);
            break;
        }
    }
    // New styles go to the back, so the front is the oldest. With styles A and B from rows 1 and
    // 2, tapping C in row 3 drops A and leaves B, C. Tapping A's partner instead has already
    // removed A above, so B stays.
    if (_styles.size() >= _limit) _styles.erase(_styles.begin());
    _styles.push_back(value);
    refreshStyle();
}

// The label's text is the tag's identity. From "Heart", "Star", tapping "Heart" leaves "Star";
// tapping "Bow" instead reaches the limit, drops "Heart" and leaves "Star", "Bow".
void FilterLayer::onClickTag(engine::Label* label) {
    if (!label) return;
    const std::string value = label->getString();
    const auto it = std::find(_tags.begin(), _tags.end(), value);
    if (it != _tags.end()) {
        _tags.erase(it);
        refreshTag();
        return;
    }
    if (_tags.size() >= _limit) _tags.erase(_tags.begin());
    _tags.push_back(value);
    refreshTag();
}

void FilterLayer::submit() {
    clickSound();
    // The event carries the address of this local copy, so a listener must copy what it wants to
    // keep before it returns.
    FilterChoice choice(_styles, _tags);
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("EVENT_FILTERSUBMIT", &choice);
    close(2);
}

ZQBase* FilterLayer::getPropBtn(int index) const {
    if (index < 1) return nullptr;
    // Two options share a row, so the index is halved rounding up, and odd ones are "tip1". Index
    // 3 gives row 2 and "tip1"; index 4 gives (4 + 1) / 2 = 2 and "tip2".
    engine::Node* row = styleRow((index + 1) / 2);
    return row ? ZQBase::convertToZQBase(row->getChildByName(index % 2 == 1 ? "tip1" : "tip2")) : nullptr;
}

ZQBase* FilterLayer::getTagBtn(int index) const { return ZQBase::convertToZQBase(tag(index)); }

ZQBase* FilterLayer::getCommitBtn() const { return _layout->getSubBase("button_submit"); }
