#pragma once
// Actions made of actions: Sequence, Spawn, Repeat, RepeatForever. Every create() answers an
// autoreleased action; null parts are skipped, so the list may end in nullptr.
//
// Time is split exactly: a frame that crosses the end of one part of a sequence finishes that
// part and gives the rest of the frame to the next; parts of length 0 (instant actions,
// DelayTime(0)) run in the frame that reaches them. A part's length is read when it starts,
// so a delay that picks a new length at every start is honoured. A repetition that a big frame crosses
// several times runs each crossed repetition once, never more than its count. An action that
// stops its own node's actions (from a CallFunc) ends the composite there.
#include "engine/actions/Action.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace engine {

namespace detail {
inline FiniteTimeAction* asAction(FiniteTimeAction* action) { return action; }
inline FiniteTimeAction* asAction(std::nullptr_t) { return nullptr; }
}  // namespace detail

// Base of Sequence and Spawn: the parts (retained) and their total length.
class ActionGroup : public ActionInterval {
public:
    ~ActionGroup() override;

    size_t getPartCount() const { return _parts.size(); }
    FiniteTimeAction* getPart(size_t index) const { return _parts[index]; }
    void update(float t) override;

protected:
    // Keeps the parts (null ones skipped); the length is their sum, or the longest one.
    bool initWithParts(const std::vector<FiniteTimeAction*>& parts, bool sumLengths);
    // Clones (or reverses) of every part; false when one of them cannot be.
    bool mapParts(bool reversed, std::vector<FiniteTimeAction*>& out) const;

    std::vector<FiniteTimeAction*> _parts;
};

class Sequence : public ActionGroup {
public:
    template <typename... Actions>
    static Sequence* create(Actions... actions) {
        return createWithVector({detail::asAction(actions)...});
    }
    static Sequence* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    // The parts that ran so far, as they ran, and the rest as they are now.
    int64_t getDurationUs() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void updateElapsed(int64_t elapsedUs) override;
    Sequence* clone() const override;
    Sequence* reverse() const override;

private:
    size_t _current = 0;
    int64_t _partStartUs = 0;  // when the current part started
    bool _currentStarted = false;
};

class Spawn : public ActionGroup {
public:
    template <typename... Actions>
    static Spawn* create(Actions... actions) {
        return createWithVector({detail::asAction(actions)...});
    }
    static Spawn* createWithVector(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);

    int64_t getDurationUs() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void updateElapsed(int64_t elapsedUs) override;
    Spawn* clone() const override;
    Spawn* reverse() const override;

private:
    std::vector<bool> _finished;
};

// Runs an action a number of times (negative counts as 0).
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, int times);
    bool init(FiniteTimeAction* action, int times);
    ~Repeat() override;

    FiniteTimeAction* getInnerAction() const { return _inner; }
    int64_t getDurationUs() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    void updateElapsed(int64_t elapsedUs) override;
    Repeat* clone() const override;
    Repeat* reverse() const override;

private:
    FiniteTimeAction* _inner = nullptr;
    unsigned int _times = 0;
    unsigned int _runsDone = 0;
    int64_t _runStartUs = 0;  // when the current repetition started
    bool _innerStarted = false;
};

// Runs an interval action again and again; never done.
class RepeatForever : public ActionInterval {
public:
    // At most this many repetitions are finished in one step; a longer step skips the rest.
    static constexpr int kMaxRunsPerStep = 1000;

    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    ~RepeatForever() override;

    ActionInterval* getInnerAction() const { return _inner; }
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;

private:
    ActionInterval* _inner = nullptr;
    int64_t _innerElapsedUs = 0;
};

}  // namespace engine
