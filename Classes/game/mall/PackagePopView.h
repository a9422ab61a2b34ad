#pragma once
// The promotion pop-up ("game/json/NailPromotion.json"): one page per gift package
// (PackageTemplate keys, in the order given) with its banner, name, corner badge, price (the
// store's for real money, else "Price" in the currency beside "Original"), purchases left and
// a buy button; a row of page dots 20 apart centred on the template dot marks the page shown.
// Pages turn by swiping; the dots follow the scroll layer's page change.
//
//   PackagePopView::showView(IapManager::getInstance()->getCanBuyPackage());   // first entry
//   PackagePopView::showNewPackage();    // a result screen or the level-up pop-up
//
// showView (the first-entry sequence's package step) and showNewPackage open nothing for an
// empty list. A buy (debounce "packageBuyClicked" 500 ms, shared with the mall's package
// rows) follows mall_package::buy and leaves the pop-up open; "EVENT_BUYPACKAGESUCC" shows
// the award pop-up; "EVENT_REFRESHPACKAGE" updates the bought page's count, its "claimed"
// mark and its button. Once shown, a tap outside the pages closes it (debounce
// "PACKAGEPOPVIEW_CLOSE" 10000 ms): on the home scene through "EVENT_CLOSEPACKAGEPOPVIEW"
// (the home scene closes it), elsewhere by itself; only a pop-up the first-entry sequence
// opened then moves the sequence on. Added to the current scene at depth 2 and shown with
// animation 2 over its mask. Main thread only.
#include "kit/KXModalDialogEx.h"

#include <string>
#include <vector>

namespace engine {
class EventListenerCustom;
}  // namespace engine
class ZQLayerJsonEx;
class ZQScrollLayer;
class ZQSprite;

class PackagePopView : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/NailPromotion.json";
    static constexpr float kDotStep = 20.0f;

    // The first-entry sequence's package step; null (nothing shown) for an empty list, when
    // there is no current scene or the layout does not load.
    static PackagePopView* showView(const std::vector<std::string>& packageIds);
    // When a package has just opened: the mark is cleared and the buyable packages are
    // offered with the new one first (the list's order when it is not buyable).
    static void showNewPackage();
    static PackagePopView* create(const std::vector<std::string>& packageIds);

    PackagePopView() = default;
    ~PackagePopView() override;
    using KXModalDialogEx::init;
    bool init(const std::vector<std::string>& packageIds);
    void onEnter() override;
    void onExit() override;

    void onCloseClicked();
    void onBuyClicked(const std::string& packageKey);
    void delayChangePage(engine::Node* node, int newPage, int oldPage);
    void onRefreshPackage(int packageId);

    const std::vector<std::string>& getPackageIds() const { return _packageIds; }
    const std::vector<ZQSprite*>& getDots() const { return _dots; }
    const std::vector<ZQSprite*>& getPages() const { return _pages; }
    ZQScrollLayer* getPagesLayer() const { return _pagesLayer; }
    ZQLayerJsonEx* getLayout() const { return _layout; }
    // Whether closing it moves the first-entry sequence on.
    bool movesSequence() const { return _movesSequence; }

private:
    static PackagePopView* open(const std::vector<std::string>& packageIds, bool movesSequence);
    void initJson(const char* path);
    void initView();
    ZQSprite* buildPage(const std::string& key);

    ZQLayerJsonEx* _layout = nullptr;
    engine::EventListenerCustom* _buyListener = nullptr;
    engine::EventListenerCustom* _refreshListener = nullptr;
    std::vector<std::string> _packageIds;
    ZQScrollLayer* _pagesLayer = nullptr;
    ZQSprite* _pageTemplate = nullptr;
    ZQSprite* _dotTemplate = nullptr;
    std::vector<ZQSprite*> _dots;
    std::vector<ZQSprite*> _pages;
    bool _movesSequence = false;
};
