#pragma once
// Pieces of the common pop-up kit that no screen of the game creates:
//
//   NotEnoughLayer: a not-enough-goods dialog on the filter pop-up's layout
//     ("game/json/NailFilter.json"), shown at depth 1 with the mask; it binds none of the
//     layout's buttons and the back key is off, so once its show animation has ended a tap
//     anywhere closes it (it removes itself after the close). The goods id is kept and changes
//     nothing. With no current scene nothing is shown.
//   OnlyIgnorClickedEvent: a window-sized pass-through catcher (its inner layer is centred on
//     the node's origin): a touch that ends as a click runs the click function and still
//     reaches the nodes below; a drag past the click threshold calls nothing. Its touch
//     handling is installed again on every onEnter.
//
// Main thread only.
#include "kit/KXModalDialogEx.h"

#include <functional>
#include <string>

class ZQLayerJsonEx;

class NotEnoughLayer : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/NailFilter.json";

    static void showView(const std::string& goodsId);
    // Null when init fails (the layout does not load).
    static NotEnoughLayer* create(const std::string& goodsId);

    explicit NotEnoughLayer(const std::string& goodsId) : _goodsId(goodsId) {}
    bool init() override;
    using KXModalDialogEx::init;

    const std::string& getGoodsId() const { return _goodsId; }
    ZQLayerJsonEx* getLayout() const { return _content; }

private:
    void initJson(const char* file);
    void initView();

    ZQLayerJsonEx* _content = nullptr;
    std::string _goodsId;
};

class OnlyIgnorClickedEvent : public engine::Node {
public:
    using ClickFunction = std::function<void(ZQTouchEvent*)>;

    static OnlyIgnorClickedEvent* create();

    bool init() override;
    void onEnter() override;
    void setOnclicked(const ClickFunction& fn) { _onClick = fn; }

    ZQLayer* getInnerLayer() const { return _inner; }

private:
    ZQLayer* _inner = nullptr;
    ClickFunction _onClick;
};
