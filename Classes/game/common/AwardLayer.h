#pragma once
// The pop-up that shows what the player just received, one page per (goods id, count) pair in
// the order given: the goods' icon over a turning additive light, the count, and a sound by
// the kind of goods ("1001" "Common:08", "1002" "Common:09", "1004" "Common:10", others
// "Common:20"). Once a page is shown a tap anywhere closes it and the next page comes; after
// the last page the pop-up removes itself.
//
//   AwardLayer::showView(reply.item("rewards"));   // a server answer's rewards
//   AwardLayer::showView("1001", 200);
//
// It changes no goods: the caller adds the rewards itself, and on exit the pop-up runs its call
// function when one is set, or else shows the level-up pop-up when the experience ("1003")
// among its pairs raised the level. While it is in the scene it is registered with the
// tutorial as "AwardLayer" and the tutorial is paused; closing the last page resumes it (and
// completes the steps "10002", "10004" and "10005"). Leaving the scene earlier (an empty list,
// a scene replaced mid-page) still removes the registration and resumes the tutorial.
//
// With no current scene nothing is shown. Main thread only.
#include "kit/KXModalDialogEx.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class JsonNode;
class Label;
class Sprite;
}  // namespace engine

class ZQLayerJsonEx;
class ZQSprite;

class AwardLayer : public KXModalDialogEx {
public:
    using Items = std::vector<std::pair<std::string, int>>;

    static constexpr const char* kLayout = "game/json/Nailaward.json";
    static constexpr const char* kGuideName = "AwardLayer";
    static constexpr const char* kExperienceId = "1003";

    // Added to the current scene at depth 2 and shown with the mask.
    static void showView(const engine::JsonNode& rewards);
    static void showView(const std::string& goodsId, int count);
    // For a caller that adds and shows the pop-up itself; null when it cannot be made.
    static AwardLayer* create(const engine::JsonNode& rewards);
    static AwardLayer* create(const std::string& goodsId, int count);
    // The members of a reward object with integer values, in order.
    static Items itemsOf(const engine::JsonNode& rewards);

    bool initWithItems(const Items& items);
    void onEnter() override;
    void onExit() override;

    // Run on exit in place of the level check.
    void setCallFun(const std::function<void()>& fn) { _callFun = fn; }
    // Lays out the page at the page index; removes the pop-up 0.01 s later past the last.
    void initView();

    const Items& getItems() const { return _items; }
    int getPageIndex() const { return _pageIndex; }
    ZQLayerJsonEx* getLayout() const { return _layout; }

private:
    static void addToScene(AwardLayer* layer);
    void initSceneJson(const char* file);
    void onPageClose();
    void onPageStep();
    void releaseGuide();
    void checkLevel();

    ZQLayerJsonEx* _layout = nullptr;
    Items _items;
    int _pageIndex = 0;
    std::function<void()> _callFun;
    bool _guidePaused = false;
    ZQSprite* _light = nullptr;
    ZQSprite* _icon = nullptr;
    engine::Label* _num = nullptr;
};
