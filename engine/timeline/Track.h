#pragma once
// One animated property of the nodes with one action tag: keyframes in frame order and the
// node they act on (a weak reference). Main thread only.
#include "engine/base/Ref.h"
#include "engine/base/Vector.h"
#include "engine/base/WeakRef.h"
#include "engine/scene/Node.h"
#include "engine/timeline/Keyframe.h"

#include <vector>

namespace engine {

class EventFrame;
class TimelineAction;

class Track : public Ref {
public:
    static Track* create();
    Track() = default;
    ~Track() override;
    bool init() { return true; }

    int getActionTag() const { return _actionTag; }
    void setActionTag(int tag) { _actionTag = tag; }

    const Vector<Keyframe*>& getKeyframes() const { return _keyframes; }
    // Inserted after the keyframes whose index is not larger.
    void addKeyframe(Keyframe* keyframe);
    void removeKeyframe(Keyframe* keyframe);
    void removeAllKeyframes();

    Node* getNode() const { return _node.get(); }
    void setNode(Node* node);
    // The timeline holding the track (null when none).
    TimelineAction* getTimeline() const { return _timeline; }

    // An autoreleased copy with copies of the keyframes, bound to nothing.
    Track* clone() const;

    // Enters the keyframe active at the frame when it changed, then tweens it.
    void stepToFrame(int frame);
    // The next step enters its keyframe again.
    void resetEntered() { _active = nullptr; }
    // Appends the event keyframes with after < index <= upTo.
    void collectEvents(int after, int upTo, std::vector<EventFrame*>* out) const;
    bool hasEvents() const { return _eventCount > 0; }

private:
    friend class TimelineAction;

    int _actionTag = 0;
    Vector<Keyframe*> _keyframes;
    WeakRef<Node> _node;
    TimelineAction* _timeline = nullptr;
    Keyframe* _active = nullptr;
    int _eventCount = 0;
};

}  // namespace engine
