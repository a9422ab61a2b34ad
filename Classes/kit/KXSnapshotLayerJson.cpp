/*
 * Puts a texture into a layout's picture area, opens the result as a modal dialog and drives its
 * opening and closing from timeline callbacks. Creation goes from snapShow to init, which centres
 * the layout, has the picture placed and the body fitted, and last hands the finished layout to
 * the base dialog. Opening and closing run through playOnce, where the last frame of one animation
 * starts the next step. Button clicks and the closing event both end in the one stored callback.
 */
#include "kit/KXSnapshotLayerJson.h"

#include "framework/layout/ZQActionTimeline.h"
#include "framework/layout/ZQLayerJson.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/ZQUtils.h"
#include "framework/utils/GameLog.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <algorithm>

using engine::Node;
using engine::Rect;
using engine::Vec2;

namespace {

constexpr const char* kPicName = "pic";
constexpr const char* kMainLayerName = "mainLayer";
constexpr const char* kCloseName = "close";
constexpr const char* kBackgroundName = "bg";

}  // namespace

KXSnapshotLayerJson* KXSnapshotLayerJson::snapShow(const std::string& layoutFile, engine::Texture2D* picture,
                                                   Node* parent, int z) {
    // The running scene can itself be null, so the parent is tested again after the fallback.
    if (!parent) parent = engine::Director::getInstance()->getRunningScene();
    if (!parent) {
        game_log::error(__func__, "no scene to show the snapshot on");
        return nullptr;
    }
    KXSnapshotLayerJson* dialog = engine::createWith<KXSnapshotLayerJson>(layoutFile, picture);
    if (!dialog) return nullptr;
    parent->addChild(dialog, z);
    dialog->show(KXModalDialogAnimationBackOut);
    return dialog;
}

KXSnapshotLayerJson* KXSnapshotLayerJson::snapShow(const std::string& layoutFile, const char* imageFile) {
    // A null texture is not tested here: init refuses it, and the caller then gets null.
    return snapShow(layoutFile, ZQUtils::captureScreenFromFile(imageFile), nullptr, 0);
}

bool KXSnapshotLayerJson::init(const std::string& layoutFile, engine::Texture2D* picture) {
    if (!picture) {
        game_log::error(__func__, "no picture for " + layoutFile);
        return false;
    }
    _layout = ZQLayerJson::create(layoutFile.c_str());
    if (!_layout) return false;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    _layout->setIgnoreAnchorPointForPosition(false);
    _layout->setAnchorPoint(Vec2(0.5f, 0.5f));
    _layout->setPosition(Vec2(win.width / 2, win.height / 2));
    // This must come before fitToVisibleArea, which measures the background with the scales set
    // here. When the layout has no place for the picture, the body stays as it was and the dialog
    // still opens.
    placePicture(picture);
    if (ZQBase* close = _layout->getSubBase(kCloseName)) {
        close->nodeInstance()->setTag(kTagBackButton);
        // setOnButtonClick leaves this handler in place, because "close" does not begin with the
        // button prefix. The callback hears of the click later, from doEventClosed.
        close->setOnClick([this](Node*, ZQTouchEvent*) { this->close(KXModalDialogAnimationShownType); });
    }
    fitToVisibleArea();
    return KXModalDialog::init(_layout, true);
}

// Stretches the picture over "pic" and squeezes the body so that the picture keeps its
// proportions, without squeezing the controls.
void KXSnapshotLayerJson::placePicture(engine::Texture2D* picture) {
    Node* pic = _layout->getSubNode(kPicName);
    Node* mainLayer = _layout->getSubNode(kMainLayerName);
    if (!pic || !mainLayer) {
        game_log::error(__func__, _layout->getJsonFileName() + " lacks \"pic\" or \"mainLayer\"");
        return;
    }
    pic->removeAllChildrenWithCleanup(true);
    _picture = ZQSprite::createWithTexture(picture);
    _picture->setAnchorPoint(Vec2::ZERO);
    _picture->setBlendFunc(engine::BlendFunc::DISABLE);
    _picture->setOpacityModifyRGB(true);
    const engine::Size area = pic->getContentSize();
    const engine::Size size = _picture->getContentSize();
    // An 800 x 600 area and a 1000 x 1000 picture give sx 0.8 and sy 0.6. A picture side of zero
    // length gives 1 instead of a division by zero.
    const float sx = size.width > 0 ? area.width / size.width : 1.0f;
    const float sy = size.height > 0 ? area.height / size.height : 1.0f;
    _picture->setScale(sx, sy);

    const float oldX = mainLayer->getScaleX();
    const float oldY = mainLayer->getScaleY();
    // The area's longer side takes the correction. In the example the body's X scale becomes 0.6 /
    // 0.8 = 0.75, so the picture is drawn at 0.8 * 0.75 = 0.6 across and, with a body Y scale of
    // 1, at 0.6 upwards.
    if (area.width > area.height) {
        mainLayer->setScaleX(sy / sx);
    } else {
        mainLayer->setScaleY(sx / sy);
    }
    // Old scale over new: a body going from 1 to 0.75 gives undoX 1.333, which cancels the squeeze
    // on the controls; the untouched axis gives 1.
    const float undoX = oldX / mainLayer->getScaleX();
    const float undoY = oldY / mainLayer->getScaleY();
    std::vector<Node*> controls = buttonNodes();
    // "close" lacks the button prefix, so it is not in the list yet and is not corrected twice.
    if (Node* close = _layout->getSubNode(kCloseName)) controls.push_back(close);
    for (Node* control : controls) control->setScale(control->getScaleX() * undoX, control->getScaleY() * undoY);
    pic->addChild(_picture);
}

void KXSnapshotLayerJson::fitToVisibleArea() {
    Node* bg = _layout->getSubNode(kBackgroundName);
    Node* mainLayer = _layout->getSubNode(kMainLayerName);
    if (!bg || !mainLayer) return;
    const Rect box = ZQUtils::calculateAABBInWorld(bg);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    float factor = 1.0f;
    if (box.size.width > visible.width) {
        // A background 1280 wide in a visible width of 960 gives 0.75.
        factor = visible.width / box.size.width;
    } else if (box.size.height > visible.height) {
        factor = visible.height / box.size.height;
    }
    // One factor for both axes keeps the ratio that placePicture set between them.
    mainLayer->setScale(mainLayer->getScaleX() * factor, mainLayer->getScaleY() * factor);
}

std::vector<Node*> KXSnapshotLayerJson::buttonNodes() const {
    std::vector<Node*> nodes;
    for (int i = 0; i < _layout->getSubNodeCount(); ++i) {
        const char* name = _layout->getSubKeyByIndex(i);
        Node* node = _layout->getSubNodeByIndex(i);
        if (node && ZQUtils::startWith(name, kButtonPrefix)) nodes.push_back(node);
    }
    return nodes;
}

// ---------------------------------------------------------------- buttons and labels

void KXSnapshotLayerJson::setOnButtonClick(const ButtonCallback& callback) {
    _onButtonClick = callback;
    for (Node* node : buttonNodes()) {
        ZQBase* button = convertToZQBase(node);
        if (!button) continue;
        // The stored callback is read at click time, so a later setOnButtonClick takes effect for
        // earlier handlers too.
        button->setOnClick([this](Node* clicked, ZQTouchEvent* event) {
            // The callback may close and remove the dialog; this reference keeps it alive until
            // the handler returns.
            engine::RefPtr<KXSnapshotLayerJson> keep(this);
            if (_onButtonClick) _onButtonClick(clicked, event);
        });
        if (!node->getChildren().empty()) {
            const Rect child = node->getChildren().front()->getBoundingBox();
            const engine::Size size = node->getContentSize();
            // The touch area is the union of the button and its first child. A button 100 wide
            // with a child from -10 to 120 gets a rectangle starting at -10 and 130 wide.
            const float minX = std::min(0.0f, child.getMinX());
            const float minY = std::min(0.0f, child.getMinY());
            const float maxX = std::max(size.width, child.getMaxX());
            const float maxY = std::max(size.height, child.getMaxY());
            button->setCustomizeTouchRect(Rect(minX, minY, maxX - minX, maxY - minY), true);
        }
        button->setEffectOpacity(kButtonEffectOpacity);
    }
}

void KXSnapshotLayerJson::setButtonLabelString(const char* labelName, const char* text) {
    if (engine::Label* label = _layout ? _layout->getSubLabel(labelName) : nullptr) label->setString(text ? text : "");
}

// ---------------------------------------------------------------- show and close

void KXSnapshotLayerJson::playOnce(const char* name, const std::function<void()>& onLastFrame) {
    ZQActionTimeline* timeline = _layout ? _layout->getActionTimeline() : nullptr;
    // A missing animation counts as finished at once, so the show and close chains still reach
    // their last step.
    if (!timeline || !timeline->isAnimationRangeExists(name)) {
        game_log::warn(__func__, std::string("no animation ") + name + " in the snapshot layout");
        onLastFrame();
        return;
    }
    ZQActionTimeline* play = _layout->playAnimation(name, true, false, nullptr, nullptr);
    play->setLastFrameCallback(onLastFrame);
}

void KXSnapshotLayerJson::doShowAnimation(int) {
    if (!_layout) return;
    _layout->setVisible(true);
    playOnce(kAniFlash, [this] {
        setMaskDuration(_layout->getAnimationDuration(kAniShow));
        // The base version is called by name because this class overrides doShowMaskLayer to do
        // nothing; the mask thus waits for the flash to end.
        KXModalDialog::doShowMaskLayer();
        playOnce(kAniShow, [this] { onDialogShown(); });
    });
}

void KXSnapshotLayerJson::doCloseAnimation(int) {
    if (!_layout) return;
    playOnce(kAniClose, [this] {
        // A dialog that is kept is merely hidden; doShowAnimation makes the layout visible again.
        if (!isRemoveOnClose()) {
            _layout->setVisible(false);
            return;
        }
        engine::Action* removal = runAction(
            engine::Sequence::create(engine::DelayTime::create(kRemoveDelay), engine::RemoveSelf::create(true)));
        removal->setTag(kTagCloseHide);
    });
}

void KXSnapshotLayerJson::doHideMaskLayer() {
    if (_layout) setMaskDuration(_layout->getAnimationDuration(kAniClose));
    KXModalDialog::doHideMaskLayer();
}

void KXSnapshotLayerJson::doEventClosed() {
    KXModalDialog::doEventClosed();
    Node* close = _layout ? _layout->getSubNode(kCloseName) : nullptr;
    // The null event tells the callback that this is a close and not a touch. A layout without a
    // "close" node reports nothing here.
    if (close && _onButtonClick) _onButtonClick(close, nullptr);
}
