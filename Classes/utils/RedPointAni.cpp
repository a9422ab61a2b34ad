/*
 * Starts an endless pulse on a node, with both target scales fixed from the scale the node has at
 * the call.
 */
#include "utils/RedPointAni.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Node.h"

void RedPointAni::playRedPointAni(engine::Node* node) {
    if (!node) return;
    // The targets are absolute: a scale of 2 swings between 2.2 and 1.8. A call in mid-pulse would
    // take the momentary scale as its base.
    const float scaleX = node->getScaleX();
    const float scaleY = node->getScaleY();
    node->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(1.0f, scaleX * 1.1f, scaleY * 1.1f),
                                 engine::ScaleTo::create(1.0f, scaleX * 0.9f, scaleY * 0.9f))));
}
