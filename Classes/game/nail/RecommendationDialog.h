#pragma once
// The recommended-goods dialog of the nail scene: one button per goods id of the stage's
// recommendation list, greyed while the player does not own the goods. Small form: the
// buttons show the goods' icons in a row on a card; a tap beside them closes the dialog; what
// a button leads to comes with the side panels.
//
//   RecommendationDialog* dialog = RecommendationDialog::create(false);  // kept after close
//   dialog->refreshData(model->getRecommenData());
//   scene->addChild(dialog, 2);
//   dialog->showshow();
//
// Main thread only.
#include "kit/KXModalDialogEx.h"

#include <string>
#include <vector>

class ZQSprite;

class RecommendationDialog : public KXModalDialogEx {
public:
    static constexpr const char* kCardPicture = "game/ui/common/popup_bg.png";
    static constexpr float kCardWidth = 560.0f;
    static constexpr float kCardHeight = 240.0f;
    static constexpr float kItemStep = 110.0f;

    // Null (logged) when the card cannot be made.
    static RecommendationDialog* create(bool removeOnClose);

    // Rebuilds the buttons from the list, in order; ids without an Item row, or whose icon
    // does not load, get no button (logged).
    void refreshData(const std::vector<std::string>& goodsIds);
    // Greys each button whose goods the player does not own, then shows the dialog (animation
    // 2 with the mask).
    void showshow();
    // The button of a goods id, or null.
    ZQBase* getItemBtn(const std::string& goodsId) const;

    size_t getItemCount() const { return _items.size(); }
    // How many times refreshData rebuilt the buttons.
    int getRefreshCount() const { return _refreshCount; }

private:
    bool initCard(bool removeOnClose);

    ZQSprite* _card = nullptr;
    std::vector<ZQSprite*> _items;  // children of the card
    int _refreshCount = 0;
};
