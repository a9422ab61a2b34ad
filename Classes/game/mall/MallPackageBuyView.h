#pragma once
// The package offer dialog ("game/json/Nailpackage.json"), opened by the mall's package row
// with the PackageTemplate key: the picture and name, the price (the store's price text for a
// real-money package with the store's old price, else "Price" in the currency with "Original"
// beside it), the corner badge, the purchases left ("left/limit", never negative), the time
// left (set once; an ended offer shows "fid_pack_ended"), and the contents, six cells to a
// line 85 apart (ids 0 or without an Item row leave no gap).
//
// Its buy button (debounce "PackageBuy" 500 ms) follows mall_package::buy; a sold-out or
// ended package's button is grey and does not react. "EVENT_BUYPACKAGESUCC" shows the award
// pop-up for its rewards and closes the dialog; a tap outside the panel closes it once it is
// shown. Added to the current scene at depth 1 and shown with animation 2 over its mask.
// Main thread only.
#include "kit/KXModalDialogEx.h"

#include <string>

namespace engine {
class EventListenerCustom;
}  // namespace engine
class ZQLayerJsonEx;

class MallPackageBuyView : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/Nailpackage.json";
    static constexpr float kCellStep = 85.0f;
    static constexpr int kCellsPerLine = 6;

    // Null when there is no current scene or the dialog cannot be made (a key without a row).
    static MallPackageBuyView* showView(const std::string& packageKey);
    static MallPackageBuyView* create(const std::string& packageKey);

    explicit MallPackageBuyView(std::string packageKey) : _packageKey(std::move(packageKey)) {}
    ~MallPackageBuyView() override;

    using KXModalDialogEx::init;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void onBuyClicked();
    const std::string& getPackageKey() const { return _packageKey; }
    ZQLayerJsonEx* getLayout() const { return _layout; }
    // Whether the buy button takes taps (not sold out, not ended).
    bool isBuyable() const { return _buyable; }

private:
    void initJson(const char* path);
    void initView();

    std::string _packageKey;
    ZQLayerJsonEx* _layout = nullptr;
    engine::EventListenerCustom* _buyListener = nullptr;
    bool _buyable = true;
};
