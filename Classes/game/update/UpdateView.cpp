/*
 * Shows the update run and leads on to the login scene when it ends. The scene holds no update
 * state of its own: the shared model calls refresh() at each change, and the text, bar and retry
 * button are set from its getters. The run starts one frame after the enter transition, once both
 * the finished event and the model's listener are connected. The model outlives the scene, so
 * onExit() must disconnect both. A forced version does not reach the login scene; it ends in the
 * store dialog.
 */
#include "game/update/UpdateView.h"

#include "CommonTemplate.h"
#include "config/TextTables.h"
#include "data/Singleton.h"
#include "framework/layout/ZQLayerJsonEx.h"
#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"
#include "game/common/DialogLayout.h"
#include "game/common/VoiceController.h"
#include "SceneManager.h"
#include "game/update/UpdateModel.h"

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"

#include <algorithm>

namespace {
const PLoader s_loader(GameNumber::Update, &UpdateView::createSceneNode, &UpdateView::asyncLoadSceneResource);

UpdateModel& model() { return *UpdateModel::getInstance(); }
}  // namespace

engine::Node* UpdateView::createSceneNode(void* userData) { return createSceneObject<UpdateView>(userData); }

void UpdateView::asyncLoadSceneResource() {}

bool UpdateView::init() {
    if (!PBase::init()) return false;
    // A package applied at an earlier start is searched first again, its tables read anew.
    if (UpdateModel::restoreUpdateFolder()) model().releaseAllConfigFilesInMemory();
    initSceneJson(kLayout);
    if (ZQLayerJsonEx* layout = getSceneLayout()) {
        _text = layout->getSubLabel("text");
        _bar = layout->getSubNode("progress_bar");
        // The button is kept only when its click could be bound. Otherwise the pointer stays null,
        // and each later use tests for that.
        _retry = dialog_layout::bindClick(layout, "button_retry", [this](engine::Node*, ZQTouchEvent*) { onRetryClicked(); })
                     ? layout->getSubNode("button_retry")
                     : nullptr;
    }
    showProgress(0.0f);
    if (_retry) _retry->setVisible(false);
    return true;
}

void UpdateView::onEnter() {
    PBase::onEnter();
    // Registered before the run is started, so even a run that ends at once is heard.
    _finishedListener = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        UpdateModel::kFinishedEvent, [this](engine::EventCustom* event) {
            // The pointer is good only during the dispatch, so the value is read here; null counts
            // as no package applied.
            const bool* applied = static_cast<const bool*>(event->getUserData());
            onFinished(applied && *applied);
        });
}

void UpdateView::onEnterTransitionDidFinish() {
    PBase::onEnterTransitionDidFinish();
    // Set before start(), so the first state already reaches the screen.
    model().setListener([this] { refresh(); });
    // Next frame: the layout has drawn once before the checks begin.
    scheduleOnce([](float) { model().start(); }, 0.0f, "startUpdate");
}

void UpdateView::onExit() {
    // The download is stopped first, then the listener is cleared: it holds this scene's pointer,
    // and the model would go on calling it after the scene is gone.
    model().cancel();
    model().setListener(nullptr);
    if (_finishedListener) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(_finishedListener);
        _finishedListener = nullptr;
    }
    PBase::onExit();
}

// Runs at each state change and at each progress report, so everything in it must bear being
// repeated.
void UpdateView::refresh() {
    const UpdateModel& m = model();
    if (_text) _text->setString(FontsTemplate::text(m.getStateTextId()));
    showProgress(m.getProgress());
    if (_retry) _retry->setVisible(m.getState() == UpdateModel::State::Failed);
    if (m.getState() == UpdateModel::State::Forced) showForcedDialog();
}

void UpdateView::showProgress(float share) {
    // The bar is scaled along its width: 0.4 shows it at 40 percent.
    if (_bar) _bar->setScaleX(std::clamp(share, 0.0f, 1.0f));
}

void UpdateView::showForcedDialog() {
    // refresh() can come here more than once in the forced state; the dialog is set up only the
    // first time.
    if (_forcedShown) return;
    _forcedShown = true;
    setContent4OnlyOkBtnDialog(FontsTemplate::text("fid_Update_theme"));
    setOkBtnClickedCall4OnlyOkBtnDialog([this] {
        // The table is loaded before the store address is looked up in it; with an empty address
        // no page is opened, but the dialog still comes back.
        CommonTemplate::InitData();
        const std::string url = CommonTemplate::valueOf("Google:THIS_APP_STORE_URL");
        if (!url.empty()) ZQUtils::openURL(url.c_str());
        // The game goes no further: the dialog stays for the next visit from the store.
        showOnlyOkBtnDialog();
    });
    showOnlyOkBtnDialog();
}

void UpdateView::onRetryClicked() {
    if (!ZQUtils::canClick("UPDATE_RETRY", 500)) return;
    morvaxen::Singleton<VoiceController>::getInstance()->playCommonBtnClickedSound();
    // The button may still be tapped when the run has moved on, and retry() is meant for a failed
    // step only.
    if (model().getState() != UpdateModel::State::Failed) return;
    // Hidden before retry(), whose first state change may already call refresh() and show the
    // button again if the step fails at once.
    if (_retry) _retry->setVisible(false);
    model().retry();
}

void UpdateView::onFinished(bool applied) {
    // A second finished event is ignored, so the login scene is entered once.
    if (_leaving) return;
    _leaving = true;
    // The tables in memory came from the earlier files; they are released so that the next use
    // reads the package's. Without a package they still hold.
    if (applied) model().releaseAllConfigFilesInMemory();
    // Next frame: the listener's dispatch is over before this scene goes.
    scheduleOnce([](float) {
        engine::Node* node = PLoader::createSceneNode(GameNumber::Login, nullptr);
        if (!node) {
            game_log::error("UpdateView::onFinished", "the login scene cannot be made");
            return;
        }
        morvaxen::Singleton<SceneManager>::getInstance()->enterScene(SceneManager::createSceneWith(node), true);
    }, 0.0f, "enterLogin");
}
