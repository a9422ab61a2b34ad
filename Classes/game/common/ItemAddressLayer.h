#pragma once
// The where-to-get pop-up: a goods item's picture, star grade and owned count, and one button
// per source of its ItemAddress row ("address": entries "kind|text|argument" split on ";").
// A source button takes the player there and removes the pop-up 0.01 s later: kind 1 the shop
// on the item (behind the shop gate), kind 3 the studio recipe of the item (its recipe view
// when the drawing is owned, else the drawing list; behind the studio gate), kind 10 the
// chapter map on the stage of the argument (a one-button message "fid_tips_text34" while the
// stage is not open); any other kind only closes it. Source buttons are named by their kind's
// text, so getAddressBtn("10") finds the stage source.
//
// Once shown, a tap anywhere outside the buttons closes it (animation 2); the back key does
// not. While it is in a scene it is registered with the tutorial as "ItemAddressLayer".
// Layout "game/json/Nailjump.json": the list "button_layer" whose first item is the row
// template (its content holds the label "text"). Main thread only.
#include "kit/KXModalDialogEx.h"

#include <string>

class ZQLayerJsonEx;
class ZQScrollLayer;

class ItemAddressLayer : public KXModalDialogEx {
public:
    static constexpr const char* kLayout = "game/json/Nailjump.json";
    // Lists of this many sources or fewer do not scroll.
    static constexpr int kStillRows = 4;

    // Made, added to the current scene at z 1 and shown (animation 2, mask); nothing when
    // there is no current scene or the pop-up cannot be made.
    static void showView(const std::string& itemId);
    static ItemAddressLayer* create(const std::string& itemId);

    ItemAddressLayer() = default;
    using KXModalDialogEx::init;
    bool init(const std::string& itemId);
    void onEnter() override;
    void onExit() override;

    // The content of the first source button named so; null when none.
    ZQBase* getAddressBtn(const std::string& name) const;
    void onAddressClicked(int kind, const std::string& argument);

    const std::string& getItemId() const { return _itemId; }
    ZQLayerJsonEx* getLayout() const { return _layout; }
    ZQScrollLayer* getList() const;

private:
    void initJson(const char* file);
    void fillSources(ZQScrollLayer* list);
    void refreshCount();
    void jumpToShop();
    void jumpToStudio();
    void jumpToStage(const std::string& stageId);

    std::string _itemId;
    ZQLayerJsonEx* _layout = nullptr;
};
