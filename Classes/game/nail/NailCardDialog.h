#pragma once
// The plain card dialog that the nail scene's side dialogs start from while their own
// content is still to come (the result views, the stage and contest requirement dialogs, the
// goods tip): a KXModalDialogEx over a window-centred card of the pack's pop-up picture. Once
// shown, a tap anywhere (on the card or beside it) closes it, so it never holds the screen.
//
//   NailCardDialog* card = NailCardDialog::create(true);
//   scene->addView(card, LOCAL_ZORDER_POPUP);
//   card->show(KXModalDialogAnimationBackOut, true);
//
// Main thread only.
#include "kit/KXModalDialogEx.h"

class NailCardDialog : public KXModalDialogEx {
public:
    static constexpr const char* kCardPicture = "game/ui/common/popup_bg.png";
    static constexpr float kCardWidth = 480.0f;
    static constexpr float kCardHeight = 360.0f;

    // Null (logged) when the card cannot be made.
    static NailCardDialog* create(bool removeOnClose);

    // The card and the tap that closes; false when the card cannot be made.
    bool initCard(bool removeOnClose);
    ZQBase* getCard() const { return getContent(); }

    // Adds the dialog to the current base scene at the depth and shows it (animation 2 with
    // the mask); false (logged, nothing shown) without a current scene.
    static bool addToCurrentScene(NailCardDialog* dialog, int depth, const char* who);
};
