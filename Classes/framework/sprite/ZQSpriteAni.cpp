/*
 * Plays either the frame animation built by initAni or an action of the caller's under one shared
 * tag. Both playAni overloads go through stopAni first, which can also reload the sprite's own
 * picture, so two tagged plays do not overlap.
 */
#include "framework/sprite/ZQSpriteAni.h"

#include "framework/utils/GameLog.h"
#include "framework/utils/ZQUtils.h"

#include "engine/actions/ActionComposite.h"
#include "engine/nodes/Animate.h"
#include "engine/nodes/Animation.h"

#include <string>

ZQSpriteAni* ZQSpriteAni::create(const char* file) {
    return engine::createWithInit<ZQSpriteAni>([file](ZQSpriteAni* s) { return s->initWithFile(file, true); });
}

ZQSpriteAni::~ZQSpriteAni() = default;

void ZQSpriteAni::initAni(const char* prefix, int count, float delay, unsigned loops, bool restoreOriginalFrame,
                          int start, int digits) {
    stopAllActions();
    _animation = engine::Animation::create();
    for (const std::string& file : ZQUtils::createFileList(prefix, count, start, digits)) {
        if (!_animation->addSpriteFrameWithFile(file)) game_log::error(__func__, "cannot load the frame " + file);
    }
    _animation->setDelayPerUnit(delay);
    _animation->setLoops(loops);
    _animation->setRestoreOriginalFrame(restoreOriginalFrame);
}

void ZQSpriteAni::playAni(bool loop, bool restoreFirst, bool reverse) {
    stopAni(restoreFirst);
    if (!_animation) return;
    engine::ActionInterval* animate = engine::Animate::create(_animation.get());
    // Reversed before the endless wrapper goes on, so the loop repeats the backward run.
    if (reverse) animate = animate->reverse();
    engine::Action* action = loop ? static_cast<engine::Action*>(engine::RepeatForever::create(animate)) : animate;
    action->setTag(kAnimationTag);
    runAction(action);
}

void ZQSpriteAni::playAni(engine::Action* action, bool restoreFirst) {
    stopAni(restoreFirst);
    // A null action still stops the running animation and, if asked, restores the picture.
    if (!action) return;
    action->setTag(kAnimationTag);
    runAction(action);
}

void ZQSpriteAni::stopAni(bool restore) {
    stopActionByTag(kAnimationTag);
    if (restore) restoreToOriginalFrame();
}

void ZQSpriteAni::restoreToOriginalFrame() {
    // Name and look are both taken before initWithFile sets the sprite up anew; the local copy
    // keeps the pointer passed to it valid throughout.
    const std::string file = getSpriteFileName();
    const Look look = currentLook();
    if (initWithFile(file.c_str(), true)) restoreLook(look);
}
