#pragma once
// The tips many screens show the same way, one static call each, on the tips of TipPops.h.
// A call that needs a new tip makes it with removeOnClose true and adds it to the current
// scene (GameData::getPBase()) at depth 2, above message boxes; a tip given as `pop` (one a
// screen keeps) is only changed where the call says. Every call ends with show(2, true).
// With no current scene a call that needs a new tip shows nothing and runs no callback.
//
//   CommonCreateTipPop::showNotEnoughResorece("1001", nullptr);   // coins: sure opens the mall
//
// Texts are the "value" of their FontsTemplate rows; an id the table lacks leaves the label as
// it was. Main thread only.
#include <functional>
#include <string>

class DoubleBtnsTipPop;
class KXModalDialogEx;
class OnlyOneBtnTipPop;

class CommonCreateTipPop {
public:
    using OnSure = std::function<void()>;

    enum FbMessageTipType : int {
        FbBound = 0,    // "fid_tips_text31"
        FbRefused = 1,  // "fid_tips_text33"
    };

    static constexpr const char* kRateUsLayout = "game/json/Nailrateus.json";
    // The stored bool set once the player went to rate the game.
    static constexpr const char* kEvaluationKey = "evaluation";

    CommonCreateTipPop() = delete;

    // A new two-button tip with the text as rich text; sure runs onSure.
    static void showRenameTip(const std::string& text, const OnSure& onSure);
    // The finished text on pop or a new one-button tip; callbacks unchanged.
    static void showNormalTip(const std::string& text, OnlyOneBtnTipPop* pop);
    // "fid_reconnect_theme"; one button when oneButton, else the tip's mode as it stands.
    static void showReconnectDialog(bool oneButton, const OnSure& onSure, DoubleBtnsTipPop* pop);
    // "fid_tips_38" on a new two-button tip.
    static void showSureOrNoClearNailData(const OnSure& onSure);
    static void showFacebookMessage(int type, OnlyOneBtnTipPop* pop);
    // By the goods id as text: "1001" coins, "1004" energy and "1006" tickets ask with two
    // buttons and their sure button opens the mall on its default page; "1002" diamonds and
    // every other id ("1003", "1005", "01001", item ids) show one button that only closes the
    // tip (a kept tip's earlier sure callback is cleared for them).
    static void showNotEnoughResorece(const std::string& goodsId, DoubleBtnsTipPop* pop);
    // The Errcode row of the code (1 to the number of rows); other codes show nothing.
    static void showGameBugTip(int code, OnlyOneBtnTipPop* pop);
    // The rate-us dialog: "button_no" closes it; "button_yes" closes it, opens the store link
    // and stores "evaluation" true.
    static void showEvaluationTip();

    // The sure action of the coins, energy and tickets rows: pushes the mall (no page data).
    static void openMall();
};
