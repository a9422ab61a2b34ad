/*
 * Puts ready-made tips and the rate-us dialog on the current scene. The tip calls share one path:
 * newTip, or tipOr where the caller may pass a tip of its own, supplies the tip, then the text and
 * the sure callback are set, and show comes last so that the tip opens with its content in place.
 * Without a tip the call ends early. The resource tip can lead on to openMall, while the rate-us
 * dialog is built from its own layout and records a yes in the user settings.
 */
#include "game/common/CommonCreateTipPop.h"

#include "CommonTemplate.h"
#include "PBase.h"
#include "PLoader.h"
#include "SceneManager.h"
#include "config/TextTables.h"
#include "data/GameData.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "game/common/TipPops.h"
#include "utils/Utils4Me.h"

#include "engine/platform/UserDefault.h"

namespace {

PBase* currentScene() { return morvaxen::Singleton<GameData>::getInstance()->getPBase(); }

// A new tip in the current scene at depth 2; null (nothing shown) without a scene or layout.
template <class Tip>
Tip* newTip(const char* caller) {
    PBase* scene = currentScene();
    // The scene is checked before the tip is created, so no tip is made that would have no parent
    // to hold it.
    if (!scene) {
        game_log::warn(caller, "no current scene: the tip is not shown");
        return nullptr;
    }
    Tip* tip = Tip::create(true);
    if (tip) scene->addView(tip, LOCAL_ZORDER_TOP_POPUP);
    return tip;
}

// A tip passed in is returned untouched: it is not added to the scene here, so the caller must
// already have it in one. Only a null pop leads to a new tip.
template <class Tip>
Tip* tipOr(Tip* pop, const char* caller) {
    return pop ? pop : newTip<Tip>(caller);
}

// The text of an id, or nothing when the table lacks it (the label keeps its text).
template <class Tip>
void setContentOf(Tip* tip, const char* id) {
    // The table has to be loaded before findLoaded can look the id up. Checking first keeps a
    // missing row from replacing the label's text.
    FontsTemplate::InitData();
    if (ConfigDataTemplateXml<FontsTemplate>::findLoaded(id)) tip->setContent(FontsTemplate::text(id));
}

// The callback is copied into the lambda because the button is tapped long after the caller has
// returned. An empty onSure is skipped, since calling an empty std::function is an error.
ZQBase::TouchCallback callOnSure(const CommonCreateTipPop::OnSure& onSure) {
    return [onSure](engine::Node*, ZQTouchEvent*) {
        if (onSure) onSure();
    };
}

void show(KXModalDialogEx* tip) { tip->show(KXModalDialogAnimationBackOut, true); }

}  // namespace

void CommonCreateTipPop::showRenameTip(const std::string& text, const OnSure& onSure) {
    DoubleBtnsTipPop* tip = newTip<DoubleBtnsTipPop>("CommonCreateTipPop::showRenameTip");
    if (!tip) return;
    tip->setSureBtnClickedCall(callOnSure(onSure));
    tip->setRichText(text);
    show(tip);
}

void CommonCreateTipPop::showNormalTip(const std::string& text, OnlyOneBtnTipPop* pop) {
    OnlyOneBtnTipPop* tip = tipOr(pop, "CommonCreateTipPop::showNormalTip");
    if (!tip) return;
    tip->setContent(text);
    show(tip);
}

void CommonCreateTipPop::showReconnectDialog(bool oneButton, const OnSure& onSure, DoubleBtnsTipPop* pop) {
    DoubleBtnsTipPop* tip = tipOr(pop, "CommonCreateTipPop::showReconnectDialog");
    if (!tip) return;
    setContentOf(tip, "fid_reconnect_theme");
    if (oneButton) tip->changeOnlyOneBtn();
    tip->setSureBtnClickedCall(callOnSure(onSure));
    show(tip);
}

void CommonCreateTipPop::showSureOrNoClearNailData(const OnSure& onSure) {
    DoubleBtnsTipPop* tip = newTip<DoubleBtnsTipPop>("CommonCreateTipPop::showSureOrNoClearNailData");
    if (!tip) return;
    setContentOf(tip, "fid_tips_38");
    tip->setSureBtnClickedCall(callOnSure(onSure));
    show(tip);
}

void CommonCreateTipPop::showFacebookMessage(int type, OnlyOneBtnTipPop* pop) {
    OnlyOneBtnTipPop* tip = tipOr(pop, "CommonCreateTipPop::showFacebookMessage");
    if (!tip) return;
    // A type that matches neither value still shows the tip, with the text its label already has.
    if (type == FbBound) setContentOf(tip, "fid_tips_text31");
    if (type == FbRefused) setContentOf(tip, "fid_tips_text33");
    show(tip);
}

void CommonCreateTipPop::showNotEnoughResorece(const std::string& goodsId, DoubleBtnsTipPop* pop) {
    DoubleBtnsTipPop* tip = tipOr(pop, "CommonCreateTipPop::showNotEnoughResorece");
    if (!tip) return;
    struct Row {
        const char* goodsId;
        const char* textId;
        bool opensMall;
    };
    static const Row rows[] = {{"1001", "fid_tips_text5", true},
                               {"1002", "fid_tips_text6", false},
                               {"1004", "fid_tips_text9", true},
                               {"1006", "fid_tips_text11", true}};
    // The id is matched as exact text. "1001" finds its row and offers the mall; "1002" finds a
    // row whose opensMall is false, so it gets its own text but one button; "1005" finds none, so
    // row stays null and the text falls back to "fid_tips_text35".
    const Row* row = nullptr;
    for (const Row& candidate : rows) {
        if (goodsId == candidate.goodsId) row = &candidate;
    }
    setContentOf(tip, row ? row->textId : "fid_tips_text35");
    if (row && row->opensMall) {
        // A kept tip may have been cut down to one button by an earlier id, so both buttons are
        // brought back before the mall action is set.
        tip->resetTwoBtns();
        tip->setSureBtnClickedCall([tip](engine::Node*, ZQTouchEvent*) {
            openMall();
            tip->setVisible(false);
        });
    } else {
        tip->changeOnlyOneBtn();
        // A kept tip may still hold the mall push of an earlier use: its one button only closes.
        tip->setSureBtnClickedCall(nullptr);
    }
    show(tip);
}

void CommonCreateTipPop::openMall() {
    const PLoader* loader = PLoader::getLoader(GameNumber::Mall);
    // A missing loader and a selector that makes nothing both end as a null mall, so the single
    // check below covers the two cases and no scene is pushed.
    engine::Node* mall = loader ? loader->getCreateSceneSelector()(nullptr) : nullptr;
    if (!mall) {
        game_log::error("CommonCreateTipPop::openMall", "the mall scene cannot be made");
        return;
    }
    morvaxen::Singleton<SceneManager>::getInstance()->pushScene(SceneManager::createSceneWith(mall));
}

void CommonCreateTipPop::showGameBugTip(int code, OnlyOneBtnTipPop* pop) {
    Errcode::InitData();
    // The row is looked up before any tip is made or changed, so an unknown code leaves a kept tip
    // with its old text and does not show it.
    const Errcode* row = Errcode::forError(code);
    if (!row) return;
    OnlyOneBtnTipPop* tip = tipOr(pop, "CommonCreateTipPop::showGameBugTip");
    if (!tip) return;
    tip->setContent(row->value);
    show(tip);
}

void CommonCreateTipPop::showEvaluationTip() {
    PBase* scene = currentScene();
    if (!scene) {
        game_log::warn("CommonCreateTipPop::showEvaluationTip", "no current scene: the dialog is not shown");
        return;
    }
    ZQLayerJsonEx* layout = ZQLayerJsonEx::create(kRateUsLayout);
    if (!layout) {
        game_log::error("CommonCreateTipPop::showEvaluationTip", std::string("the layout does not load: ") + kRateUsLayout);
        return;
    }
    KXModalDialogEx* dialog = KXModalDialogEx::create(layout, true);
    if (!dialog) return;
    scene->addView(dialog, LOCAL_ZORDER_TOP_POPUP);
    // The dialog must be in the scene by now: convertToNodeSpace turns the window's middle into
    // the dialog's own coordinates, and that depends on the parents above it.
    Utils4Me::placeCentred(layout, dialog->convertToNodeSpace(Utils4Me::getWinMiddle()));
    show(dialog);
    // A missing button is logged but does not stop the dialog, which is already showing by this
    // point.
    if (ZQSprite* no = layout->getSubSprite("button_no")) {
        no->setOnClick([dialog](engine::Node*, ZQTouchEvent*) { dialog->close(KXModalDialogAnimationBackOut); });
    } else {
        game_log::error("CommonCreateTipPop::showEvaluationTip", std::string(kRateUsLayout) + " has no sprite button_no");
    }
    if (ZQSprite* yes = layout->getSubSprite("button_yes")) {
        yes->setOnClick([dialog](engine::Node*, ZQTouchEvent*) {
            // The dialog was made to be removed on close, so nothing after this call uses it; the
            // remaining steps need only the table and the settings.
            dialog->close(KXModalDialogAnimationBackOut);
            CommonTemplate::InitData();
            const std::string url = CommonTemplate::valueOf("Google:THIS_APP_STORE_URL");
            if (!url.empty()) ZQUtils::openURL(url.c_str());
            engine::UserDefault* settings = engine::UserDefault::getInstance();
            // The flag is stored whether or not the table holds a store address, and flush asks
            // for it to be written now instead of at some later save.
            settings->setBoolForKey(kEvaluationKey, true);
            settings->flush();
        });
    } else {
        game_log::error("CommonCreateTipPop::showEvaluationTip", std::string(kRateUsLayout) + " has no sprite button_yes");
    }
}
