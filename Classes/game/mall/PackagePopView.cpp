/*
 * Shows gift packages as swipeable pages and keeps those pages up to date while purchases are
 * made. init stores the package keys, loads the layout and sets up the dialog base before initView
 * clones one dot per key and one page per package it can build. Each page and its buy button carry
 * the package key as user string, which is how a tap or a refresh finds its config row again.
 * Buying is handed to mall_package::buy, and results arrive as custom events that are heard
 * between onEnter and onExit. Closing depends on the current scene and may move the first-entry
 * sequence on.
 */
#include "game/mall/PackagePopView.h"

#include "PBase.h"
#include "config/StoreTables.h"
#include "data/GameData.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "framework/widgets/ZQScrollLayer.h"
#include "game/common/AwardLayer.h"
#include "game/common/DialogLayout.h"
#include "game/common/FirstEnterPopController.h"
#include "game/competition/ContestViewKit.h"
#include "game/mall/MallBuyItemTip.h"
#include "game/mall/MallPackages.h"
#include "game/manager/IapManager.h"

#include "engine/data/JsonTree.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

#include <algorithm>

namespace {

using contest_view::setShown;
using contest_view::setText;

engine::EventDispatcher* dispatcher() { return engine::Director::getInstance()->getEventDispatcher(); }

}  // namespace

PackagePopView::~PackagePopView() = default;

PackagePopView* PackagePopView::create(const std::vector<std::string>& packageIds) {
    return engine::createWith<PackagePopView>(packageIds);
}

PackagePopView* PackagePopView::open(const std::vector<std::string>& packageIds, bool movesSequence) {
    if (packageIds.empty()) return nullptr;
    PackagePopView* view = dialog_layout::showOnScene<PackagePopView>(LOCAL_ZORDER_TOP_POPUP, packageIds);
    // The flag is set once the view has been created and shown, so code that runs during init
    // still sees false. onCloseClicked reads it much later.
    if (view) view->_movesSequence = movesSequence;
    return view;
}

PackagePopView* PackagePopView::showView(const std::vector<std::string>& packageIds) { return open(packageIds, true); }

void PackagePopView::showNewPackage() {
    IapManager* iap = IapManager::getInstance();
    const std::string opened = iap->getNewOpenPackage();
    if (opened.empty()) return;
    // Cleared before the list is even fetched, so the same package is not announced again if it
    // turns out not to be buyable or nothing opens.
    iap->resetNewOpenPackage();
    std::vector<std::string> ids = iap->getCanBuyPackage();
    auto it = std::find(ids.begin(), ids.end(), opened);
    // A swap, not a shift: with "3", "5", "8" buyable and "8" just opened, the order becomes "8",
    // "5", "3".
    if (it != ids.end()) std::iter_swap(ids.begin(), it);
    open(ids, false);
}

bool PackagePopView::init(const std::vector<std::string>& packageIds) {
    // Repeated from open() because create() is public and can be called with an empty list
    // directly.
    if (packageIds.empty()) return false;
    _packageIds = packageIds;
    initJson(kLayout);
    if (!_layout || !KXModalDialogEx::init(_layout, true)) return false;
    initView();
    return true;
}

void PackagePopView::initJson(const char* path) {
    // A layout that is already loaded is kept. A part missing from it is logged but does not make
    // init fail; the later steps check each of the three pointers before using it.
    if (_layout) return;
    _layout = dialog_layout::loadCentred(path);
    if (!_layout) return;
    _pagesLayer = _layout->getSubScrollLayer("promotion_layer");
    _dotTemplate = _layout->getSubSprite("adver");
    _pageTemplate = _layout->getSubSprite("item_bg");
    if (!_pagesLayer || !_dotTemplate || !_pageTemplate) game_log::error("PackagePopView", std::string("incomplete ") + path);
}

void PackagePopView::initView() {
    // The content's click handler is installed when the dialog reports that it is shown. The touch
    // area is then set to the window's size, so that taps beyond the content's own bounds count as
    // well. The cast relies on the callback being given this same view.
    setOnDialogShown([](KXModalDialog* shown) {
        auto* self = static_cast<PackagePopView*>(shown);
        ZQBase* content = self->getContent();
        if (!content) return;
        content->setOnClick([self](engine::Node*, ZQTouchEvent*) { self->onCloseClicked(); });
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        content->setCustomizeTouchRect(engine::Rect(0, 0, win.width, win.height), false);
    });
    const int count = static_cast<int>(_packageIds.size());
    if (_dotTemplate && _dotTemplate->getParent()) {
        const engine::Vec2 at = _dotTemplate->getPosition();
        for (int i = 0; i < count; ++i) {
            ZQBase* copy = _dotTemplate->clone(false, true);
            auto* dot = copy ? dynamic_cast<ZQSprite*>(copy->nodeInstance()) : nullptr;
            if (!dot) continue;
            _dotTemplate->getParent()->addChild(dot, _dotTemplate->getLocalZOrder());
            // Spreads the dots evenly around the template's x. With the template at 320 and three
            // packages they stand at 300, 320 and 340; with four, at 290, 310, 330 and 350.
            dot->setPosition(engine::Vec2(at.x - (count - 1) * kDotStep / 2 + kDotStep * i, at.y));
            setShown(dot, "yes", false);
            _dots.push_back(dot);
        }
        _dotTemplate->setVisible(false);
    }
    engine::Vector<ZQScrollItem*> items;
    for (const std::string& key : _packageIds) {
        ZQSprite* page = buildPage(key);
        if (!page) continue;
        // onRefreshPackage compares this key to find the page of the package that was bought.
        page->setUserString(key);
        page->noClickMoveEffect();
        const engine::Size size = page->getContentSize();
        // The scroll item needs the size as displayed, so the scale is applied: a page 600 wide at
        // scale 0.5 takes up 300.
        items.pushBack(ZQScrollItem::create(page, size.width * page->getScaleX(), size.height * page->getScaleY()));
        _pages.push_back(page);
    }
    if (_pageTemplate) _pageTemplate->setVisible(false);
    if (_pagesLayer) {
        const engine::Rect touch = _pagesLayer->getTouchRect();
        _pagesLayer->initWithItems(items, engine::Rect(0, 0, touch.size.width, touch.size.height), nullptr, false, 180,
                                   engine::Color3B::GRAY, false, false, true, 0, 0);
        _pagesLayer->setPageMode(true);
        _pagesLayer->setOnPageChange([this](engine::Node* node, int newPage, int oldPage) {
            delayChangePage(node, newPage, oldPage);
        });
    }
    // No page change has happened yet, so the first dot is lit by hand. With both indexes 0 this
    // works because delayChangePage switches the old dot off before it switches the new one on.
    delayChangePage(nullptr, 0, 0);
}

// Clones and fills one page, or returns null when the package has no row or the layout lacks the
// template or the scroll layer; initView then leaves that page out.
ZQSprite* PackagePopView::buildPage(const std::string& key) {
    const PackageTemplate* row = mall_package::row(key);
    if (!row || !_pageTemplate || !_pagesLayer) return nullptr;
    ZQBase* copy = contest_view::cloneRow(_pageTemplate, {"bg_up/theme", "bg_lost/last_num", "bg_need/num_old",
                                                          "bg_need/num", "avi", "avi_num", "button_confirm/text"});
    auto* page = copy ? dynamic_cast<ZQSprite*>(copy->nodeInstance()) : nullptr;
    if (!page) return nullptr;
    mall_goods::loadIcon(page, row->Banner);
    setText(page, "bg_up/theme", row->PackageName);
    if (!row->TopLeftText.empty()) {
        setText(page, "bg_lost/last_num", row->TopLeftText);
    } else {
        setShown(page, "bg_lost", false);
    }
    engine::Node* need = contest_view::child(page, "bg_need");
    if (row->isRealMoney()) {
        IapManager* iap = IapManager::getInstance();
        setText(need, "num", iap->getIapItemStringPriceByIapKey(row->IapId1));
        const std::string old = iap->getIapItemOldPrice(std::atoi(key.c_str()));
        setText(need, "num_old", old);
        // Without an old price the current one stands alone, so it is centred in its box: in a box
        // 200 wide its middle goes to x 100.
        if (old.empty()) {
            setShown(need, "num_old_up", false);
            if (engine::Label* price = contest_view::label(need, "num")) {
                price->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
                price->setPositionX(need->getContentSize().width / 2);
            }
        }
        setShown(need, "icon", false);
    } else {
        setText(need, "num_old", std::to_string(row->Original));
        setText(need, "num", std::to_string(row->Price));
        mall_goods::loadIcon(contest_view::sprite(need, "icon"), mall_goods::iconOf(row->currencyId()));
    }
    if (row->LimitType != 0) {
        setText(page, "avi_num", mall_package::leftText(*row));
    } else {
        setShown(page, "avi", false);
        setShown(page, "avi_num", false);
    }
    page->setPosition(engine::Vec2(0, _pagesLayer->getContentSize().height / 2));
    page->setVisible(true);
    if (ZQBase* button = contest_view::base(page, "button_confirm")) {
        button->setEnabled(true, true);
        // The button has its own copy of the key because its click callback receives the button,
        // not the page.
        button->setUserString(row->Key);
        button->setOnClick([this](engine::Node* node, ZQTouchEvent*) {
            if (auto* base = dynamic_cast<ZQBase*>(node)) onBuyClicked(base->getUserString());
        });
    }
    return page;
}

void PackagePopView::delayChangePage(engine::Node*, int newPage, int oldPage) {
    // Negative indexes are ignored, and the checks below cover an index beyond the dots, as when
    // the layout has no dot template and the list is empty.
    if (newPage < 0 || oldPage < 0) return;
    if (oldPage < static_cast<int>(_dots.size())) setShown(_dots[static_cast<size_t>(oldPage)], "yes", false);
    if (newPage < static_cast<int>(_dots.size())) setShown(_dots[static_cast<size_t>(newPage)], "yes", true);
}

void PackagePopView::onBuyClicked(const std::string& packageKey) {
    if (!ZQUtils::canClick("packageBuyClicked", 500)) return;
    // Looks the row up again by key; an unknown key buys nothing, though the tap has still used up
    // the debounce.
    if (const PackageTemplate* row = mall_package::row(packageKey)) mall_package::buy(*row);
}

void PackagePopView::onRefreshPackage(int packageId) {
    // The event carries a number while config keys and page keys are text, so 12 has to become
    // "12" before either can be compared.
    const std::string key = std::to_string(packageId);
    const PackageTemplate* row = ConfigDataTemplateXml<PackageTemplate>::find(key);
    if (!row || row->LimitType == 0) return;
    // Runs through all pages without stopping at the first match, so a package listed twice is
    // updated on both of its pages.
    for (ZQSprite* page : _pages) {
        if (page->getUserString() != key) continue;
        const bool soldOut = mall_package::soldOut(*row);
        setShown(page, "claimed", soldOut);
        // The button is only ever switched off here; nothing in this method makes it clickable
        // again, unlike the "claimed" mark, which follows the state both ways.
        if (soldOut) {
            if (ZQBase* button = contest_view::base(page, "button_confirm")) button->setClickAble(false);
        }
        setText(page, "avi_num", mall_package::leftText(*row));
    }
}

void PackagePopView::onEnter() {
    KXModalDialogEx::onEnter();
    _buyListener = engine::EventListenerCustom::create("EVENT_BUYPACKAGESUCC", [](engine::EventCustom* event) {
        // The event's data is an untyped pointer: whoever sends this event must pass a JsonNode,
        // or null to show no award.
        if (const auto* rewards = static_cast<const engine::JsonNode*>(event->getUserData())) AwardLayer::showView(*rewards);
    });
    dispatcher()->addEventListenerWithFixedPriority(_buyListener, -1);
    // The callback holds a bare pointer to this view, so the listener must be gone before the view
    // is. onExit takes care of that, and entering again registers new listeners.
    _refreshListener = engine::EventListenerCustom::create("EVENT_REFRESHPACKAGE", [this](engine::EventCustom* event) {
        if (const int* id = static_cast<const int*>(event->getUserData())) onRefreshPackage(*id);
    });
    dispatcher()->addEventListenerWithFixedPriority(_refreshListener, -1);
}

void PackagePopView::onExit() {
    KXModalDialogEx::onExit();
    // Goes through the addresses of the members so that the members themselves become null. A
    // second onExit then finds nothing left to remove.
    for (engine::EventListenerCustom** listener : {&_buyListener, &_refreshListener}) {
        if (*listener) dispatcher()->removeEventListener(*listener);
        *listener = nullptr;
    }
}

void PackagePopView::onCloseClicked() {
    if (!ZQUtils::canClick("PACKAGEPOPVIEW_CLOSE", 10000)) return;
    PBase* scene = morvaxen::Singleton<GameData>::getInstance()->getPBase();
    // On the home scene the view is not closed here but passed along as the event's data. The
    // sequence flag is read after either path, so neither may delete the view before this method
    // returns.
    if (scene && scene->getGameNumber() == GameNumber::Home) {
        dispatcher()->dispatchCustomEvent("EVENT_CLOSEPACKAGEPOPVIEW", this);
    } else {
        close(2);
    }
    // A pop-up that a result screen opened is no step of the first-entry sequence.
    if (_movesSequence) morvaxen::Singleton<FirstEnterPopController>::getInstance()->showNextPop();
}
