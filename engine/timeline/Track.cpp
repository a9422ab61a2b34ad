/*
 * Keeps keyframes sorted by frame index and plays them on a node. stepToFrame finds the keyframe
 * in force by binary search, enters it once, then tweens towards the next one; collectEvents walks
 * the same order to list the event keyframes in a range. _active remembers what was entered, so
 * edits and a new node clear it to force a fresh entry.
 */
#include "engine/timeline/Track.h"

#include <algorithm>

namespace engine {

Track* Track::create() { return createWith<Track>(); }

Track::~Track() {
    // Keyframes may outlive the track through other references, so their raw back pointers are
    // cleared.
    for (Keyframe* keyframe : _keyframes) keyframe->_track = nullptr;
}

void Track::addKeyframe(Keyframe* keyframe) {
    // A keyframe belongs to one track at a time; one that already has a track is ignored until it
    // is removed there.
    if (!keyframe || keyframe->_track) return;
    auto position = std::upper_bound(_keyframes.begin(), _keyframes.end(), keyframe->getFrameIndex(),
                                     [](int index, Keyframe* k) { return index < k->getFrameIndex(); });
    _keyframes.insert(static_cast<size_t>(position - _keyframes.begin()), keyframe);
    keyframe->_track = this;
    if (dynamic_cast<EventFrame*>(keyframe)) ++_eventCount;
    _active = nullptr;
}

void Track::removeKeyframe(Keyframe* keyframe) {
    if (!keyframe || keyframe->_track != this) return;
    keyframe->_track = nullptr;
    if (dynamic_cast<EventFrame*>(keyframe)) --_eventCount;
    _active = nullptr;
    _keyframes.eraseObject(keyframe);  // may free it
}

void Track::removeAllKeyframes() {
    for (Keyframe* keyframe : _keyframes) keyframe->_track = nullptr;
    _keyframes.clear();
    _eventCount = 0;
    _active = nullptr;
}

void Track::setNode(Node* node) {
    _node.reset(node);
    _active = nullptr;
}

Track* Track::clone() const {
    Track* copy = create();
    copy->_actionTag = _actionTag;
    for (Keyframe* keyframe : _keyframes) copy->addKeyframe(keyframe->clone());
    return copy;
}

void Track::stepToFrame(int frame) {
    if (_keyframes.empty()) return;
    auto after = std::upper_bound(_keyframes.begin(), _keyframes.end(), frame,
                                  [](int index, Keyframe* k) { return index < k->getFrameIndex(); });
    if (after == _keyframes.begin()) {
        _active = nullptr;  // before the first keyframe: nothing is set
        return;
    }
    Keyframe* active = *(after - 1);
    Keyframe* next = after == _keyframes.end() ? nullptr : *after;
    if (active != _active) {
        _active = active;
        active->_nextFrame = next;
        active->onEnter(next, frame);
    }
    // onEnter may have changed the track (a callback of the game); tween only what still holds.
    if (_active != active || active->_track != this || !next || !active->isTween()) return;
    // The search puts active at or before frame and next after it, so keyframes at 10 and 20 give
    // 0.4 at frame 14.
    const float span = static_cast<float>(next->getFrameIndex() - active->getFrameIndex());
    if (span <= 0) return;
    active->apply(active->easedPercent(static_cast<float>(frame - active->getFrameIndex()) / span));
}

void Track::collectEvents(int after, int upTo, std::vector<EventFrame*>* out) const {
    if (_eventCount == 0) return;
    for (Keyframe* keyframe : _keyframes) {
        const int index = keyframe->getFrameIndex();
        // The range is open below: after a call for (0, 5], one for (5, 9] does not report an
        // event at 5 again.
        if (index <= after) continue;
        if (index > upTo) break;
        if (auto* event = dynamic_cast<EventFrame*>(keyframe)) out->push_back(event);
    }
}

}  // namespace engine
