/*
 * Lays a captured picture out inside a frame, with a close button and a row of further buttons,
 * and switches the whole between hidden and shown. The snapShow overloads obtain a texture and
 * hand it to show, which sizes the frame first, because the close button, picture and row are
 * placed from its box. Controls then appear at once or when the flash of playCameraEffect ends.
 * setControlVisibleEnabled is the common switch for both paths and for hide.
 */
#include "kit/KXSnapshotLayer.h"

#include "framework/widgets/ZQButton.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/ZQUtils.h"
#include "kit/KXToolbar.h"
#include "framework/utils/GameLog.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/RefPtr.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Director.h"

using engine::Rect;
using engine::Size;
using engine::Vec2;

namespace {

constexpr int kFrameZOrder = 0;
constexpr int kSnapshotZOrder = 1;
constexpr int kButtonZOrder = 2;

// Positions are centred on the window size, while scales are taken from the visible size; the two
// can differ, so they are not interchangeable.
Size winSize() { return engine::Director::getInstance()->getWinSize(); }
Size visibleSize() { return engine::Director::getInstance()->getVisibleSize(); }

}  // namespace

KXSnapshotLayer* KXSnapshotLayer::create(const ButtonCallback& callback) {
    return engine::createWith<KXSnapshotLayer>(callback);
}

bool KXSnapshotLayer::init(const ButtonCallback& callback) {
    if (!ZQLayer::init()) return false;
    _frame = ZQSprite::create(kFrameFile);
    // The layout code uses the frame without a null check, so init must fail here when it is
    // absent.
    if (!_frame) {
        game_log::error(__func__, std::string("cannot load the frame ") + kFrameFile);
        return false;
    }
    _callback = callback;
    const Size win = winSize();
    setClickAble(true);
    noClickMoveEffect();
    setTouchSwallowsTouches(true);
    setCustomizeTouchRect(Rect(0, 0, win.width, win.height), false);
    setVisible(false);
    setEnabled(false);
    addChild(_frame, kFrameZOrder);
    const Size frame = _frame->getContentSize();
    const Size visible = visibleSize();
    // A frame 800 wide on a visible width of 640 gives 0.8. An empty frame falls back to 1 to
    // avoid dividing by zero.
    _scaleToWidth = frame.width > 0 ? visible.width / frame.width : 1.0f;
    _scaleToHeight = frame.height > 0 ? visible.height / frame.height : 1.0f;
    if (KXToolbar* backKey = KXToolbar::createBackKey([this] { hide(true); })) addChild(backKey);
    return true;
}

void KXSnapshotLayer::onEnter() {
    ZQLayer::onEnter();
    // Later entries may find the buttons hidden by hide. Saving again would record that state, and
    // setControlVisibleEnabled would then keep them hidden.
    if (!_firstEnter) return;
    _firstEnter = false;
    for (ZQButton* button : _buttons) button->saveCurrentVisible();
}

ZQButton* KXSnapshotLayer::addButton(const char* file, int tag, float scale, float x, float y,
                                     const char* selectedSuffix, const char* selectedAlternative, int touchPriority) {
    ZQButton* button = ZQButton::create(file);
    if (!button) {
        game_log::error(__func__, std::string("cannot load the button ") + (file ? file : ""));
        return nullptr;
    }
    button->setGlobalZOrder(getGlobalZOrder());
    button->setTag(tag);
    button->setScale(scale);
    button->setSelectedSpriteSuffix(selectedSuffix, selectedAlternative, false);
    if (selectedSuffix && selectedAlternative) button->noClickMoveEffect();
    button->setTouchPriority(touchPriority);
    button->setTouchSwallowsTouches(true);
    button->setOnClick([this](engine::Node* node, ZQTouchEvent* event) { onButtonClick(node, event); });
    button->setEnabled(false);
    // The close button stays out of _buttons, so it is neither spaced in the row nor subject to
    // the saved visibility.
    if (tag == kTagClose) {
        _closeButton = button;
    } else {
        _buttons.push_back(button);
    }
    // This position holds until show, which places the close button and the row anew.
    if (x != 0 || y != 0) button->setPosition(x, y);
    addChild(button, kButtonZOrder);
    return button;
}

void KXSnapshotLayer::onButtonClick(engine::Node* node, ZQTouchEvent* event) {
    // The callback may remove the layer from its parent; this reference keeps it alive until the
    // method returns.
    engine::RefPtr<KXSnapshotLayer> keep(this);
    // No report is asked of hide, since the callback is called right below with the real event and
    // would otherwise hear of the close twice.
    if (node && node->getTag() == kTagClose) hide(false);
    if (_callback) _callback(node, event);
}

// ---------------------------------------------------------------- showing

void KXSnapshotLayer::snapShow(engine::Node* node, const Rect& rect, bool flash, bool frameSize) {
    // When the capture yields no texture, show is not called and the layer stays as it was.
    if (engine::Texture2D* texture = ZQUtils::captureScreen(node, rect, frameSize)) show(texture, flash);
}

void KXSnapshotLayer::snapShow(engine::Node* node, bool flash, bool frameSize) {
    snapShow(node, Rect(), flash, frameSize);
}

void KXSnapshotLayer::snapShow(const char* imageFile, bool flash) {
    if (engine::Texture2D* texture = ZQUtils::captureScreenFromFile(imageFile)) show(texture, flash);
}

void KXSnapshotLayer::show(engine::Texture2D* texture, bool flash) {
    // Both pixel sizes are divisors in the layout below, so an empty texture is turned away before
    // the old picture is removed.
    if (!texture || texture->getPixelsWide() <= 0 || texture->getPixelsHigh() <= 0) {
        game_log::error(__func__, "no picture to show");
        return;
    }
    const Size win = winSize();
    const Size visible = visibleSize();
    const float tw = static_cast<float>(texture->getPixelsWide());
    const float th = static_cast<float>(texture->getPixelsHigh());
    const Size frameSize = _frame->getContentSize();
    const bool portrait = win.height > win.width;

    if (_snapshot) _snapshot->removeFromParentAndCleanup(true);
    _snapshot = ZQSprite::createWithTexture(texture);
    addChild(_snapshot, kSnapshotZOrder);

    if (portrait) {
        // The frame fills the width and its height follows the picture's proportions, less 15. A
        // frame 800 by 1000 at 0.8 is 640 wide; a 640 by 960 picture makes it 945 high, so the
        // vertical scale is 0.945.
        _frame->setScale(_scaleToWidth, (frameSize.width * _scaleToWidth * th / tw - 15) / frameSize.height);
    } else {
        _frame->setScale((frameSize.height * _scaleToHeight * tw / th - 20) / frameSize.width, _scaleToHeight);
    }
    _frame->setPosition(win.width / 2, win.height / 2);
    // The box is read after scaling and positioning, as all later placement is measured from it.
    const Rect frame = _frame->getBoundingBox();
    placeCloseButton(frame, portrait);

    _snapshot->setScale(portrait ? visible.width / tw * 0.8f : visible.height / th * 0.775f);
    // With the anchor at the top centre, the y set below is the picture's upper edge.
    _snapshot->setAnchorPoint(Vec2(0.5f, 1.0f));
    const Size picture = _snapshot->getBoundingBox().size;
    if (portrait) {
        // The gap above the picture equals the one at its sides, after taking off 16 scaled units
        // of frame width: (640 - 12.8 - 512) / 2 = 57.6.
        _snapshot->setPosition(win.width / 2,
                               frame.getMaxY() - (frame.size.width - 16 * _frame->getScaleX() - picture.width) / 2);
    } else {
        // Of the spare height, 40 percent goes above the picture and 60 below, where the button
        // row sits: 144 splits into 57.6 and 86.4.
        _snapshot->setPosition(win.width / 2, frame.getMaxY() - 0.4f * (frame.size.height - picture.height));
    }
    placeButtonRow(frame, _snapshot->getBoundingBox());

    // A very wide or tall picture can stretch the frame past the screen. Scaling the whole layer
    // keeps the parts aligned: a frame 1580 wide on 1136 gives about 0.72.
    if (frame.size.width > visible.width) {
        setScale(visible.width / frame.size.width);
    } else if (frame.size.height > visible.height) {
        setScale(visible.height / frame.size.height);
    }
    setVisible(true);
    if (flash) {
        playCameraEffect();
    } else {
        setControlVisibleEnabled(true);
    }
}

void KXSnapshotLayer::placeCloseButton(const Rect& frame, bool portrait) {
    if (!_closeButton) return;
    if (portrait) {
        _closeButton->setAnchorPoint(Vec2(1, 1));
        _closeButton->setPosition(frame.getMaxX() - 5, frame.getMaxY());
    } else {
        // The offsets are in the frame picture's own units, so they are multiplied by its scale to
        // stay on the same spot of the artwork.
        _closeButton->setAnchorPoint(Vec2(0.5f, 0.5f));
        _closeButton->setPosition(frame.getMaxX() - 66 * _frame->getScaleX(),
                                  frame.getMaxY() - 42 * _frame->getScaleY());
    }
}

// The row shares the y halfway between the picture's bottom and the frame's lower border; a
// single button sits at the picture's right, several share the picture's width evenly.
void KXSnapshotLayer::placeButtonRow(const Rect& frame, const Rect& picture) {
    if (_buttons.empty()) return;
    const float y = (picture.getMinY() + frame.getMinY() + 34 * _frame->getScaleY()) / 2;
    if (_buttons.size() == 1) {
        ZQButton* button = _buttons.front();
        button->setPosition(picture.getMaxX() - button->getBoundingBox().size.width / 2 - 20, y);
        return;
    }
    float widths = 0;
    for (ZQButton* button : _buttons) widths += button->getBoundingBox().size.width;
    // There is one more gap than buttons. Three buttons of 80 in a width of 512 leave gaps of 68
    // and centres at 108, 256 and 404 from the picture's left. Buttons wider than the picture in
    // total make the gap negative and overlap.
    const float gap = (picture.size.width - widths) / static_cast<float>(_buttons.size() + 1);
    float x = frame.origin.x + (frame.size.width - picture.size.width) / 2;
    for (ZQButton* button : _buttons) {
        const float width = button->getBoundingBox().size.width;
        button->setPosition(x + gap + width / 2, y);
        x += gap + width;
    }
}

// ---------------------------------------------------------------- controls and flash

void KXSnapshotLayer::hide(bool report) {
    engine::RefPtr<KXSnapshotLayer> keep(this);
    setVisible(false);
    setControlVisibleEnabled(false);
    // The close button is the node passed on, so without one nothing is reported. The null event
    // tells the callback that no touch was involved.
    if (report && _callback && _closeButton) _callback(_closeButton, nullptr);
}

void KXSnapshotLayer::setControlVisibleEnabled(bool on) {
    setEnabled(on, true);
    if (_closeButton) {
        _closeButton->setEnabled(on);
        _closeButton->setVisible(on);
    }
    for (ZQButton* button : _buttons) {
        button->setEnabled(on);
        // A button that was invisible at the first entry stays so when the controls return.
        button->setVisible(on && button->getSavedVisible());
    }
    _frame->setVisible(on);
    if (_snapshot) _snapshot->setVisible(on);
}

void KXSnapshotLayer::playCameraEffect() {
    if (!_flash) {
        _flash = ZQSprite::create(kFlashFile);
        if (_flash) addChild(_flash, kFlashZOrder);
    }
    // Without the flash picture the controls are shown directly; otherwise nothing would ever
    // enable them.
    if (!_flash) {
        setControlVisibleEnabled(true);
        return;
    }
    const Size win = winSize();
    _flash->setScale(kFlashScale);
    _flash->setPosition(win.width / 2, win.height / 2);
    setControlVisibleEnabled(false);
    // A flash still running is stopped first, so its pending callback cannot show the controls
    // early. Visibility and opacity are then restored, because the previous run left the sprite
    // hidden and faded out.
    _flash->stopAllActions();
    _flash->setVisible(true);
    _flash->setOpacity(255);
    // The controls come back after the fade and the rest, 0.55 seconds in total.
    _flash->runAction(engine::Sequence::create(engine::FadeOut::create(kFlashFade), engine::Hide::create(),
                                               engine::DelayTime::create(kFlashRest),
                                               engine::CallFunc::create([this] { setControlVisibleEnabled(true); })));
}
