/*
 * Pairs nodes with actions in two lists of equal length, so one index names both halves of a pair.
 * Nodes are held weakly and tested before use; the actions are held strongly, so the same objects
 * can be stopped and run again.
 */
#include "framework/layout/ZQJsonAnimation.h"

void ZQJsonAnimation::addNode(engine::Node* node, engine::Action* action) {
    if (!node || !action) return;
    _nodes.emplace_back(node);
    _actions.emplace_back(action);
}

void ZQJsonAnimation::playAnimation(bool stopAll) {
    for (size_t i = 0; i < _nodes.size(); ++i) {
        engine::Node* node = _nodes[i].get();
        if (!node) continue;
        engine::Action* action = _actions[i].get();
        if (stopAll) {
            node->stopAllActions();
        } else {
            node->stopActionByTag(action->getTag());
            // The held action must be off the node before runAction takes it again.
            node->stopAction(action);
        }
        node->runAction(action);
    }
}

void ZQJsonAnimation::stopAnimation() {
    for (size_t i = 0; i < _nodes.size(); ++i) {
        if (engine::Node* node = _nodes[i].get()) node->stopActionByTag(_actions[i]->getTag());
    }
}

bool ZQJsonAnimation::isAnimationPlaying() const {
    for (size_t i = 0; i < _nodes.size(); ++i) {
        engine::Node* node = _nodes[i].get();
        if (node && node->getActionByTag(_actions[i]->getTag())) return true;
    }
    return false;
}
