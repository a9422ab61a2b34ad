/*
 * Plays the dialog's sounds and its show and close animations on the content node, and pops in
 * listed buttons. Both directions stop the node's running actions, then run one sequence whose
 * last step is a callback: onDialogShown after a show, onDialogClosedDone after a close. Bounce
 * and BackOut shows go to the base class and the other types to showSteps; a close is offered to
 * the base class first and comes to closeSteps only if that declines. Scales are multiples of the
 * content's saved scale, so a layout fitted to the screen keeps its size.
 */
#include "kit/KXModalDialogEx.h"

#include "Common.h"
#include "data/GameData.h"
#include "framework/layout/ZQLayerJson.h"
#include "framework/sprite/ZQSprite.h"
#include "framework/utils/ZQUtils.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/nodes/LayerColor.h"
#include "engine/scene/Director.h"

using engine::CallFunc;
using engine::EaseOut;
using engine::EaseSineIn;
using engine::EaseSineOut;
using engine::MoveBy;
using engine::MoveTo;
using engine::Node;
using engine::ScaleTo;
using engine::Sequence;
using engine::Show;
using engine::Vec2;

namespace {

bool soundOn() { return morvaxen::Singleton<GameData>::getInstance()->getSetting().isSoundOpen(); }

// Ends the key's play slot, if it has one, and stops its effect.
void stopSound(const char* key) {
    ConParam* slot = Common::sound.findConParam(key);
    if (!slot) return;
    // The slot stays in the table; only its loop flag and state are reset before the effect it
    // names is stopped.
    slot->loop = false;
    slot->state = ConParam::Started;
    ZQUtils::stopEffect(slot->id);
}

engine::ActionInterval* easeOut(engine::ActionInterval* action) { return EaseOut::create(action, 1.0f); }
engine::ActionInterval* easeIn(engine::ActionInterval* action) { return engine::EaseIn::create(action, 1.0f); }

// Just above the top edge of the window (above) or just below its bottom edge, for a node of
// height h at x.
Vec2 offScreen(float x, float h, bool above) {
    // Reckons with a node anchored at its middle. With a window 640 high and h 200, above gives
    // 640 + 100 + 10 = 750, so the lower edge stands at 650; below gives -110, so the upper edge
    // stands at -10.
    const float windowHeight = engine::Director::getInstance()->getWinSize().height;
    return Vec2(x, above ? windowHeight + h / 2 + 10 : -h / 2 - 10);
}

}  // namespace

KXModalDialogEx* KXModalDialogEx::create(ZQBase* content, bool removeOnClose) {
    KXModalDialogEx* dialog = engine::createWith<KXModalDialogEx>(content, removeOnClose);
    // A dialog built by other means than this function keeps the field's interval of 0 until it is
    // set, and all its listed buttons then pop in together after 0.2 s.
    if (dialog) dialog->setAddButtonInterval(0.2f);
    return dialog;
}

bool KXModalDialogEx::init(ZQBase* content, bool removeOnClose) {
    if (!KXModalDialog::init(content, removeOnClose)) return false;
    // Clears a callback set earlier, so setOnDialogCloseDone has to come after init.
    _onCloseDone = nullptr;
    return true;
}

void KXModalDialogEx::show(int type, bool withMask) {
    KXModalDialog::show(type);
    // Overrides what was set before, so a caller who wants the back key must turn it on after this
    // call.
    setKeyEscapeClose(false);
    if (withMask) {
        setMaskOpacity(kShowMaskOpacity);
        fadeMaskTo(kShowMaskOpacity);
    } else {
        getMaskLayer()->setVisible(false);
    }
}

// ---------------------------------------------------------------- show

void KXModalDialogEx::doShowAnimation(int type) {
    // Has to start before the steps run: the instant type stops this same sound in showSteps, and
    // in the other order it would play on.
    if (soundOn()) Common::sound.play(kOpenSound);
    if (Node* node = getContentNode()) {
        // A close from closeSteps that is still running ends here together with its callback, the
        // last step of the same sequence. Otherwise it could hide the dialog just shown.
        node->stopAllActions();
        if (type == KXModalDialogAnimationBounce || type == KXModalDialogAnimationBackOut)
            KXModalDialog::doShowAnimation(type);
        else
            showSteps(type);
    }
    // Runs for every type, including those the base class animates and those showSteps ignores.
    playButtonShowAni();
}

// Each case sets its starting pose before the sequence runs, because ScaleTo and MoveTo start from
// the state the node is in at that time.
void KXModalDialogEx::showSteps(int type) {
    ZQBase* content = getContent();
    Node* node = getContentNode();
    const float s = content->getSavedScale();
    auto* shown = CallFunc::create([this] { onDialogShown(); });
    // The fade is started apart from the node's sequence, so its duration is chosen to equal the
    // sum of the steps: 0.15 + 0.15 = 0.3 s for SoftPop, 0.23 + 0.17 = 0.4 s for Unfold.
    const auto fadeIn = [content](float duration) {
        content->runActionFadeInSavedOpacity(duration, 0, true, 0, false);
    };
    switch (type) {
        // Sets no starting scale: a node already at s swells to 1.1 times s and returns, whereas
        // Grow starts from 0.
        case KXModalDialogAnimationSoftPop:
            setMaskDuration(0.3f);
            fadeIn(0.3f);
            node->runAction(Sequence::create(Show::create(), easeOut(ScaleTo::create(0.15f, 1.1f * s)),
                                             easeOut(ScaleTo::create(0.15f, s)), shown));
            break;
        case KXModalDialogAnimationGrow:
            node->setScale(0);
            node->runAction(Sequence::create(Show::create(), easeOut(ScaleTo::create(0.25f, 1.1f * s)),
                                             easeOut(ScaleTo::create(0.25f, s)), shown));
            break;
        case KXModalDialogAnimationShrink:
            setMaskDuration(0.2f);
            node->setScale(1.5f * s);
            fadeIn(0.2f);
            node->runAction(Sequence::create(Show::create(), easeOut(ScaleTo::create(0.2f, s)), shown));
            break;
        case KXModalDialogAnimationFromTop:
        case KXModalDialogAnimationFromBottom: {
            const bool fromTop = type == KXModalDialogAnimationFromTop;
            // Read before the node is moved away, since it is where the animation ends; the node
            // must therefore be at its resting place now. From the top with y 320, it drops to 270
            // in 0.3 s and rises 50 back to 320 in 0.2 s.
            const Vec2 place = node->getPosition();
            const float overshoot = fromTop ? -50.0f : 50.0f;
            node->setPosition(offScreen(place.x, node->getContentSize().height, fromTop));
            node->setScale(s);
            node->runAction(Sequence::create(Show::create(),
                                             EaseSineOut::create(MoveTo::create(0.3f, place + Vec2(0, overshoot))),
                                             EaseSineOut::create(MoveBy::create(0.2f, Vec2(0, -overshoot))), shown));
            break;
        }
        // Opens in two stages: a low strip widens from 0.3 to 0.9 of the width, then the height
        // opens from 0.2 to full.
        case KXModalDialogAnimationUnfold:
            setMaskDuration(0.4f);
            node->setScaleX(0.3f * s);
            node->setScaleY(0.05f * s);
            fadeIn(0.4f);
            node->runAction(Sequence::create(Show::create(),
                                             EaseSineIn::create(ScaleTo::create(0.23f, 0.9f * s, 0.2f * s)),
                                             EaseSineOut::create(ScaleTo::create(0.17f, s, s)), shown));
            break;
        case KXModalDialogAnimationFade:
            setMaskDuration(0.5f);
            fadeIn(0.5f);
            // The delay only spans the fade, so that onDialogShown comes when the fade is over.
            node->runAction(Sequence::create(Show::create(), engine::DelayTime::create(0.5f), shown));
            break;
        case KXModalDialogAnimationInstant:
            stopSound(kOpenSound);
            node->runAction(Sequence::create(Show::create(), shown));
            break;
        default:
            break;
    }
}

void KXModalDialogEx::playButtonShowAni() {
    // Sprites are looked up by name in a ZQLayerJson; other content gets no pop-in, whatever names
    // were added.
    auto* layout = dynamic_cast<ZQLayerJson*>(getContent());
    if (!layout) return;
    for (size_t i = 0; i < _aniButtons.size(); ++i) {
        ZQSprite* sprite = layout->getSubSprite(_aniButtons[i].c_str());
        // A skipped name still uses up its index. At an interval of 0.2 s the third name starts at
        // 0.2 + 2 * 0.2 = 0.6 s whether or not the second was found.
        if (!sprite) continue;
        const float s = sprite->getSavedScale();
        // Set at once, not in the sequence, so the button is not seen during its delay.
        sprite->setScale(0);
        sprite->runAction(Sequence::create(engine::DelayTime::create(0.2f + static_cast<float>(i) * _buttonInterval),
                                           easeOut(ScaleTo::create(0.15f, 1.1f * s)),
                                           easeOut(ScaleTo::create(0.15f, s))));
    }
}

void KXModalDialogEx::onDialogClosedDone() {
    if (_onCloseDone) _onCloseDone(this);
}

// ---------------------------------------------------------------- close

void KXModalDialogEx::doCloseAnimation(int type) {
    if (soundOn()) Common::sound.play(kCloseSound);
    Node* node = getContentNode();
    if (!node) return;
    node->stopAllActions();
    auto* done = CallFunc::create([this] { onDialogClosedDone(); });
    if (!runCloseAnimation(type, done)) closeSteps(type, done);
}

// A show that was cut off may have left the node at an in-between scale, so the scaling and moving
// cases first set it back to s.
void KXModalDialogEx::closeSteps(int type, engine::FiniteTimeAction* done) {
    ZQBase* content = getContent();
    Node* node = getContentNode();
    const float s = content->getSavedScale();
    const auto fadeOut = [content](float duration) { content->runActionFadeOut(duration, 0, false, 0, false); };
    switch (type) {
        case KXModalDialogAnimationSoftPop:
        case KXModalDialogAnimationGrow: {
            // SoftPop swells and returns to s before it is hidden; Grow swells and shrinks to 0.
            // In both, done comes after 0.3 s.
            const bool grow = type == KXModalDialogAnimationGrow;
            fadeOut(grow ? 0.5f : 0.3f);
            node->setScale(s);
            node->runAction(Sequence::create(easeIn(ScaleTo::create(0.15f, 1.1f * s)),
                                             easeIn(ScaleTo::create(0.15f, grow ? 0.0f : s)), engine::Hide::create(),
                                             done));
            break;
        }
        case KXModalDialogAnimationShrink:
            fadeOut(0.2f);
            node->setScale(s);
            node->runAction(Sequence::create(easeIn(ScaleTo::create(0.2f, 1.5f * s)), engine::Hide::create(), done));
            break;
        case KXModalDialogAnimationFromTop:
        case KXModalDialogAnimationFromBottom: {
            const bool toTop = type == KXModalDialogAnimationFromTop;
            node->setScale(s);
            // An absolute goal, so the 50 point swing the other way that comes first does not
            // shift it. The node ends outside the window and is not hidden.
            const Vec2 away = offScreen(node->getPositionX(), node->getContentSize().height, toTop);
            node->runAction(Sequence::create(Show::create(),
                                             EaseSineOut::create(MoveBy::create(0.2f, Vec2(0, toTop ? -50.0f : 50.0f))),
                                             EaseSineOut::create(MoveTo::create(0.3f, away)), done));
            break;
        }
        // The show's stages in reverse with their times swapped: 0.17 s to a low strip, then 0.23
        // s to narrow it.
        case KXModalDialogAnimationUnfold:
            fadeOut(0.4f);
            node->setScale(s);
            node->runAction(Sequence::create(Show::create(),
                                             EaseSineIn::create(ScaleTo::create(0.17f, 0.9f * s, 0.2f * s)),
                                             EaseSineOut::create(ScaleTo::create(0.23f, 0.3f * s, 0.05f * s)), done));
            break;
        case KXModalDialogAnimationFade:
            fadeOut(0.5f);
            node->setScale(s);
            node->runAction(Sequence::create(engine::DelayTime::create(0.5f), engine::Hide::create(), done));
            break;
        case KXModalDialogAnimationInstant:
            stopSound(kInstantCloseStopSound);
            node->runAction(Sequence::create(engine::Hide::create(), done));
            break;
        // Does not run done, so an unknown type brings no onDialogClosedDone.
        default:
            break;
    }
}
