#pragma once
// The top currency bar and the bottom scene menu that scenes show through
// PBase::showTopAndBottomLayer: the layout "game/json/NailFixed.json" with its top bar
// ("bg_up_layer": the counters, the setting button with the player's level and name, the
// back button, the title) on the top edge of the visible area and its bottom bar
// ("bg_down_layer": the five menu entries) on the bottom edge.
//
//   TopAndBottomLayer* bar = showTopAndBottomLayer(false);
//   bar->showBackBtn(nullptr);                     // default way back
//   bar->showTheme(TopAndBottomLayer::Theme(3));   // the story title
//   bar->setBottomIndex(BottomMenuIndex(2));       // the story entry marked
//   bar->autoAdaptation(list, false, nullptr, 0);  // the list between the bars
//
// The counters follow "GoodsNumIncrease" / "GoodsNumReduce", the labels "LevelChanged" and
// "NameChanged", while the bar is in a running scene; every entry refreshes them and plays the
// entrance (both bars slide 40 in from beyond the screen edges over 0.4 s while fading in).
// The bars swallow taps on their backgrounds. A missing node of the layout is logged once,
// naming the file and the node; the bar works on without it. Made with new, init() and
// autorelease; init() fails when the layout does not load. Main thread only.
#include "framework/widgets/ZQLayer.h"

#include <array>
#include <functional>
#include <string>

namespace engine {
class EventCustom;
class EventListenerCustom;
class Label;
class Node;
}  // namespace engine
class SettingLayer;
class ZQLayerJsonEx;
class ZQScrollLayer;
class ZQSprite;
class ZQSpriteImageView;
class ZQSpriteShaderBlurQuick;

// The bottom menu entries; each icon's tag is its index.
enum BottomMenuIndex : int {
    BottomMenuHome = 0,
    BottomMenuCompetition = 1,
    BottomMenuStory = 2,
    BottomMenuShop = 3,
    BottomMenuStudio = 4,
};

class TopAndBottomLayer : public ZQLayer {
public:
    static constexpr const char* kLayout = "game/json/NailFixed.json";
    static constexpr int kMenuCount = 5;
    static constexpr int kParticleZ = 99999;
    static constexpr int kSettingPanelZ = 9998;
    static constexpr float kEntranceSeconds = 0.4f;
    static constexpr float kEntranceDistance = 40.0f;
    static constexpr float kBackWireDelay = 0.5f;

    // Scene titles: 1 shop, 2 mall, 3 chapter map, 4 studio, 5 achievements, 6 contests; any
    // other value hides the title.
    enum Theme : int { ThemeNone = 0 };

    using BackCallback = std::function<void(engine::Node*, ZQTouchEvent*)>;

    TopAndBottomLayer() = default;
    ~TopAndBottomLayer() override;
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // --- geometry
    // The visible height minus the top bar and (while shown) the bottom bar.
    float getRemainingHeight() const;
    // The visible origin's y plus (while shown) the bottom bar's height.
    float getOriginY() const;
    // Fits the scroll list between the bars, margin above the bottom bar and below the top
    // bar; a background reaches 10 beyond the list on both ends; with pinFirst the first item
    // sits at the top of the list, or in its middle (and the list stops scrolling) when it is
    // shorter than the list.
    void autoAdaptation(ZQScrollLayer* scroll, bool pinFirst, ZQSpriteImageView* background, float margin);
    // Hides the bottom bar; the geometry no longer counts it. Call before autoAdaptation.
    void hideDownLayer();
    bool isDownLayerShown() const { return _bottomBarShown; }

    // --- counters and labels
    // Hide the energy, gold and gem counters and show the ticket / money-A counter.
    void showTicketLayer();
    void showMoneyALayer();
    void refreshEnergy();
    void refreshGold();
    void refreshDiamond();
    void refreshTicket();
    void refreshMoneyA();
    void goodsChangedCall(engine::EventCustom* event);
    void levelChangedCall(engine::EventCustom* event);
    void nameChangedCall(engine::EventCustom* event);

    // --- buttons and menu
    // Marks the entry of the current scene (0-4; other values are ignored).
    void setBottomIndex(BottomMenuIndex index);
    int getBottomIndex() const { return _bottomIndex; }
    // The touchable part of menu entry index - 1 for index 1-5 (1 home ... 5 studio); null
    // for any other value.
    ZQBase* getMenuBtn(int index) const;
    // Shows the back button, hides the setting button and keeps the callback (an empty one
    // selects the default way back).
    void showBackBtn(const BackCallback& callback);
    void hideBackBtn();
    ZQBase* getBackBtn() const;
    void showSettingBtn();
    void hideSettingBtn();
    void showTheme(Theme theme);

    void backBtnClicked(engine::Node* node, ZQTouchEvent* event);
    void settingBtnClicked(engine::Node* node, ZQTouchEvent* event);
    void goShopBuyBtnClicked(int page, engine::Node* node, ZQTouchEvent* event);
    void goCompetitionClicked(engine::Node* node, ZQTouchEvent* event);
    void onBottomMenuClicked(engine::Node* node, ZQTouchEvent* event);

    ZQLayer* getTopBar() const { return _topBar; }
    ZQLayer* getBottomBar() const { return _bottomBar; }
    ZQSpriteImageView* getSettingButton() const { return _settingButton; }
    ZQSpriteImageView* getBackButton() const { return _backButton; }
    ZQSprite* getThemeSprite() const { return _theme; }
    ZQSpriteImageView* getMenuIcon(int index) const;
    engine::Node* getHighlightParticle() const { return _highlight; }
    SettingLayer* getSettingLayer() const { return _settingLayer; }
    ZQSpriteShaderBlurQuick* getBlurPicture() const { return _blur; }
    engine::Label* getLevelLabel() const { return _levelLabel; }
    engine::Label* getNameLabel() const { return _nameLabel; }
    // The counter layer and label of "1004", "1001", "1002", "1006" or "1005"; null otherwise.
    ZQLayer* getCounterLayer(const std::string& goodsId) const;
    engine::Label* getCounterLabel(const std::string& goodsId) const;

private:
    struct Counter {
        const char* layerName;
        const char* labelName;
        const char* goodsId;
        const char* particleName;
        ZQLayer* layer = nullptr;
        engine::Label* label = nullptr;
    };
    enum CounterIndex { kEnergy = 0, kGold, kGem, kTicket, kMoneyA, kCounterCount };

    void initJson();
    void bindNodes();
    void adaptation();
    void ignoreEvents();
    void bindEvents();
    void initAllListeners();
    void releaseAllListeners();
    void startAni();
    void playCurrencyParticles();
    void refreshCounter(CounterIndex index);
    void setParticlesVisible(bool visible);
    void enterScene(int number, void* entry, bool reset, bool push);
    engine::Node* counterParticle(const Counter& counter) const;

    ZQLayerJsonEx* _layout = nullptr;
    ZQLayer* _topBar = nullptr;
    ZQLayer* _bottomBar = nullptr;
    std::array<Counter, kCounterCount> _counters{{{"energy_layer", "num_energy", "1004", "energy_Particle"},
                                                  {"gold_layer", "num_gold", "1001", "gold_Particle"},
                                                  {"gem_layer", "num_gem", "1002", "gem_Particle"},
                                                  {"ticket_layer", "ticket_num", "1006", "ticket_Particle"},
                                                  {"moneyA_layer", "moneyA_num", "1005", "moneyA_Particle"}}};
    ZQSprite* _theme = nullptr;
    ZQSpriteImageView* _settingButton = nullptr;
    ZQSpriteImageView* _backButton = nullptr;
    engine::Label* _levelLabel = nullptr;
    engine::Label* _nameLabel = nullptr;
    SettingLayer* _settingLayer = nullptr;
    ZQSpriteShaderBlurQuick* _blur = nullptr;
    bool _bottomBarShown = true;
    int _bottomIndex = BottomMenuHome;
    std::array<ZQSpriteImageView*, kMenuCount> _menuIcons{};
    engine::Node* _highlight = nullptr;
    BackCallback _backCallback;
    std::array<engine::EventListenerCustom*, 5> _listeners{};
};
